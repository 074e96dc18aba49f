#pragma once

#include "foundation/records/InputRules.h"
#include "foundation/sheets/WorkbookCell.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace tarvex {

// Messages of the instrument import.
namespace ImportText {
inline const QString Done = QStringLiteral("成功完成数据导入！");
inline const QString NothingImported = QStringLiteral("没有数据导入！");
inline const QString ControlCharacter = QStringLiteral("含有控制字符(如换行)，请删去");
inline const QString NoSuchCategory = QStringLiteral("所选的仪器类别已不存在，请刷新目录树后重试");
QString BadDate(const QString& text);
QString TooLong(int length, int limit);
QString DuplicateInDatabase(const QString& code);
QString DuplicateInFile(const QString& code, const QString& sheet, int row);
// A sheet ends at a row without code or name; rows below it that hold an instrument are not read.
QString SheetEndsEarly(int laterRow);
// After the most problems listed, how many more were found.
QString MoreProblems(int omitted);
} // namespace ImportText

// Where a column's value goes: the instrument, its calibration record, its borrowing record.
enum class ImportTable { Instrument, Calibration, Borrowing };

struct ImportTarget
{
    ImportTable table;
    QString field;
};

// One column of the import sheet (the query's list sheet).
struct ImportColumn
{
    enum class Kind { Text, Date, Money, Integer };
    int column = 0; // 1 = A
    QString caption;
    Kind kind = Kind::Text;
    QList<ImportTarget> targets;
    int maxLength = 0; // Text: the fewest characters among the target columns
};

// The columns read, in sheet order. Columns 13 (the category), 23 (the
// derived next due date) and those after 28 are not read.
const QList<ImportColumn>& ImportColumns();
// The index in ImportColumns() of a sheet column; -1 when the column is not read.
int ImportColumnIndex(int sheetColumn);
inline constexpr int kImportCodeColumn = 1;
inline constexpr int kImportNameColumn = 3;
inline constexpr int kImportFirstRow = 4;
inline constexpr int kImportLastColumn = 28;

// The database table of an import target.
QString ImportTableName(ImportTable table);

// A date in one of the common written forms: yyyy-m-d, yyyy/m/d, yyyy.m.d and
// yyyy年m月d日, each with or without a time (h:mm or h:mm:ss). Empty otherwise.
std::optional<QDateTime> ParseImportDate(const QString& text);

// A cell read for its column: the value to store (null when empty), or the
// reason it cannot be stored.
struct ImportValue
{
    QVariant value;
    QString problem;
};
ImportValue ReadImportCell(const ImportColumn& column, const WorkbookCell& cell);

} // namespace tarvex
