#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

#include <functional>

namespace tarvex {

// A cell of a workbook as the import reads it, whatever the file's format.
struct WorkbookCell
{
    enum class Kind { Empty, Text, Number, Date };
    Kind kind = Kind::Empty;
    QString text;   // the text a spreadsheet shows for it
    QDateTime date; // Date: the value
};

// Called for each row holding a cell, in order: the row (from 1) and its cells
// from column 1 to the reader's last column (empty cells included). False stops reading.
using WorkbookRowHandler = std::function<bool(int row, const QVector<WorkbookCell>& cells)>;

} // namespace tarvex
