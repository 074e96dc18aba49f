#pragma once

#include <QImage>

namespace tarvex {

class XlsxReader;

// A picture of the top-left part of a read sheet as a spreadsheet program
// shows it: column letters, row numbers, grid lines, cell borders, fonts,
// column widths and row heights. At most `maxRows` rows and `maxColumns`
// columns (0: all). For documentation and for looking at an export.
QImage RenderSheetImage(const XlsxReader& sheet, int maxRows, int maxColumns = 0);

} // namespace tarvex
