#pragma once

#include "foundation/sheets/Spreadsheet.h"

#include <QList>
#include <QString>

class QAbstractItemModel;
class QMessageBox;
class QWidget;

namespace tarvex {

// The box captioned "输出错误" shown when the workbook could not be written, followed by the reason.
inline const QString kSpreadsheetErrorCaption = QStringLiteral("输出错误");
inline const QString kSpreadsheetOpenError = QStringLiteral("无法输出数据到Excel，可能是系统中未安装Excel。");
// The notice when the workbook was written but no program on the machine opens it; its button
// "打开文件夹" opens the folder that holds the file.
inline const QString kSpreadsheetSavedCaption = QStringLiteral("提示");
inline const QString kSpreadsheetOpenFolder = QStringLiteral("打开文件夹");
QString SpreadsheetSavedText(const QString& path);
// That notice, not yet shown: "打开文件夹" answers QMessageBox::Open, "确定" QMessageBox::Ok.
QMessageBox* MakeSpreadsheetSavedBox(QWidget* parent, const QString& path);

struct SpreadsheetExport
{
    SheetResult sheet;   // ok, cancelled, path, error, rows
    bool opened = false; // the desktop's program for .xlsx was started on it
};

// Writes the sheet into the program's "Excel" folder (file name from the title
// and the time) and opens it with the desktop's program for .xlsx. While it
// writes, a progress dialog with "取消" appears once the export takes a moment
// (`rowCountHint` rows expected; -1 unknown); cancelling leaves no file. When
// nothing opens the file, a notice says where it was saved (answering it with
// QMessageBox::Open opens its folder); a failed write shows the "输出错误" box
// with the reason.
SpreadsheetExport ExportToSpreadsheet(QWidget* parent, const SheetSettings& settings, const SheetRowSource& rows,
                                      qint64 rowCountHint = -1);

// The same for a grid's model: the given model columns in order (all when
// empty), rows as the grid shows them (ModelRowSource). Without columns in
// the settings the model's header captions become text columns.
SpreadsheetExport ExportModelToSpreadsheet(QWidget* parent, SheetSettings settings, const QAbstractItemModel* model,
                                           const QList<int>& modelColumns = {});

} // namespace tarvex
