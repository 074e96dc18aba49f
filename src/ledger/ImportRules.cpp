/*
 * Holds the table of sheet columns that the import reads and turns single cells into values to
 * store. ImportColumns() ties each column to a kind and to the database fields it fills, with text
 * limits taken from the schema by def(). ReadImportCell() follows that kind and gives back either
 * a value or a message for the user, using ParseImportDate() for written dates and
 * ReadInstrumentInput() for numbers. The position of a column in the table is also the index of
 * its value in an import row, so both sides must go through ImportColumnIndex().
 */
#include "ledger/ImportRules.h"

#include "foundation/schema/SchemaModel.h"
#include "ledger/InstrumentRules.h"

#include <QRegularExpression>

#include <algorithm>

namespace tarvex {

QString ImportText::BadDate(const QString& text)
{
    return QStringLiteral("“%1”不是日期(可写作 2024-01-31、2024/1/31、2024.1.31 或 2024年1月31日)").arg(text);
}

QString ImportText::TooLong(int length, int limit)
{
    return QStringLiteral("有%1个字符，最多%2个").arg(length).arg(limit);
}

QString ImportText::DuplicateInDatabase(const QString& code)
{
    return QStringLiteral("统一编号“%1”在数据库中已存在").arg(code);
}

QString ImportText::DuplicateInFile(const QString& code, const QString& sheet, int row)
{
    return QStringLiteral("统一编号“%1”与工作表“%2”第%3行重复").arg(code, sheet).arg(row);
}

QString ImportText::MoreProblems(int omitted)
{
    return QStringLiteral("另有%1个问题没有列出，请先改正以上问题").arg(omitted);
}

QString ImportText::SheetEndsEarly(int laterRow)
{
    return QStringLiteral("统一编号或仪器名称为空，本工作表读到此行为止；其下第%1行起的仪器不会导入").arg(laterRow);
}

namespace {

using K = ImportColumn::Kind;
using T = ImportTable;

// Builds one column. The table of each text target must be in the schema model, since its columns
// are looked up there.
ImportColumn def(int column, const char* caption, K kind, QList<ImportTarget> targets)
{
    ImportColumn c;
    c.column = column;
    c.caption = QString::fromUtf8(caption);
    c.kind = kind;
    c.targets = std::move(targets);
    if (kind == K::Text) {
        // The text must fit every target, so the smallest size counts: sizes 50 and 30 give 30. A
        // `maxLength` of 0 means no limit yet, so the first size found replaces it. The loop goes
        // over `c.targets` because the argument has been moved from.
        for (const ImportTarget& t : c.targets) {
            const ColumnDef* col = findTable(ImportTableName(t.table))->column(t.field);
            if (col && col->size > 0)
                c.maxLength = c.maxLength ? std::min(c.maxLength, col->size) : col->size;
        }
    }
    return c;
}

ImportTarget inst(const char* field)
{
    return {T::Instrument, QString::fromLatin1(field)};
}
ImportTarget cal(const char* field)
{
    return {T::Calibration, QString::fromLatin1(field)};
}
ImportTarget borrow(const char* field)
{
    return {T::Borrowing, QString::fromLatin1(field)};
}

// Tabs and line breaks count as well. ReadImportCell() passes trimmed text, so a line break at
// either end of a cell is no problem.
bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20; });
}

} // namespace

QString ImportTableName(ImportTable table)
{
    switch (table) {
    case ImportTable::Instrument:
        return QStringLiteral("D_YiQiSheBei");
    case ImportTable::Calibration:
        return QStringLiteral("C_JianDingRiQi");
    case ImportTable::Borrowing:
        return QStringLiteral("C_JieYongJiLv");
    }
    return {};
}

// Built once, on first use. Positions and sheet columns drift apart where a column is left out:
// column 12 is at index 11, column 14 at 12 and column 24 at 21. A column with two targets puts
// the same value into both tables.
const QList<ImportColumn>& ImportColumns()
{
    // The query's list sheet: what it writes in a column is read back into the same fields.
    static const QList<ImportColumn> columns = {
        def(1, "统一编号", K::Text, {inst("SheBeiBianHao")}),
        def(2, "固资编号", K::Text, {inst("GuZiBianHao")}),
        def(3, "仪器名称", K::Text, {inst("SheBeiMingCheng")}),
        def(4, "仪器品牌", K::Text, {inst("SheBeiPinPai")}),
        def(5, "出厂编号", K::Text, {inst("ChuChangBianHao")}),
        def(6, "型号规格", K::Text, {inst("XingHaoGuiGe")}),
        def(7, "仪器精度", K::Text, {inst("JingDu")}),
        def(8, "仪器等级", K::Text, {inst("SheBeiDengJi")}),
        def(9, "出厂日期", K::Date, {inst("ShengChanRiQi")}),
        def(10, "原值(元)", K::Money, {inst("DanJia")}),
        def(11, "购买日期", K::Date, {inst("GouRuRiQi")}),
        def(12, "生产厂家", K::Text, {inst("ShengChanChangJia")}),
        def(14, "仪器状态", K::Text, {inst("SheBeiZhuangTai")}),
        def(15, "存放位置", K::Text, {inst("CunFanWeiZi")}),
        def(16, "管理部门", K::Text, {inst("PeiShuDanWei")}),
        def(17, "使用部门", K::Text, {inst("ShiYouBuMen"), borrow("JieYongBuMen")}),
        def(18, "借用人", K::Text, {inst("JieYongRen"), borrow("JieYongRen")}),
        def(19, "借用日期", K::Date, {inst("JieYongRiQi"), borrow("JieYongRiQi")}),
        def(20, "联系电话", K::Text, {borrow("JieYongLinkmanTel")}),
        def(21, "检定周期(月)", K::Integer, {inst("JianDingZhouQi")}),
        def(22, "检定日期", K::Date, {inst("JianDingRiQi"), cal("JianDingRiQi")}),
        def(24, "检定证书编号", K::Text, {inst("ZhengShuBianHao"), cal("ZhengShuBianHao")}),
        def(25, "检定单位", K::Text, {inst("JianDingDanWei"), cal("JianDingDanWei")}),
        def(26, "检定结果", K::Text, {inst("JianDingJieGuo"), cal("JianDingJieGuo")}),
        def(27, "检定结论", K::Text, {inst("JianDingJieLun"), cal("JianDingJieLun")}),
        def(28, "检定人", K::Text, {cal("JianDingRen")}),
    };
    return columns;
}

// For a column that is not read, such as 23, the -1 makes ImportRow::value() return an invalid
// value instead of failing.
int ImportColumnIndex(int sheetColumn)
{
    const QList<ImportColumn>& columns = ImportColumns();
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].column == sheetColumn)
            return i;
    return -1;
}

// The pattern only checks the shape; the separators, the calendar date and the time are checked
// after it, and a failure in one of them refuses the whole text. The result is in local time, at
// midnight when no time is written.
std::optional<QDateTime> ParseImportDate(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})\\s*([-/.年])\\s*(\\d{1,2})\\s*([-/.月])\\s*(\\d{1,2})\\s*日?"
                       "(?:(?:\\s+|T)(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // One style of separator: 2024-1-31, 2024/1/31, 2024.1.31 or 2024年1月31日.
    const QString first = m.captured(2);
    const QString second = m.captured(4);
    // 年 must be followed by 月, and the other separators must repeat: "2024-1/31" and "2024年1-31"
    // match the pattern but are refused here.
    if (first == QStringLiteral("年") ? second != QStringLiteral("月") : first != second)
        return std::nullopt;
    // QDate knows the length of months, so 2024-2-30 is refused and 2024-2-29 accepted.
    const QDate date(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(5).toInt());
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    // Missing seconds count as 0: "8:05" becomes 08:05:00. A time such as 25:00 is refused, not
    // dropped.
    if (m.hasCaptured(6)) {
        time = QTime(m.captured(6).toInt(), m.captured(7).toInt(), m.hasCaptured(8) ? m.captured(8).toInt() : 0);
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(date, time);
}

// Returns a null value without a problem for an empty cell, the value for a readable one, and a
// null value with a problem otherwise.
ImportValue ReadImportCell(const ImportColumn& column, const WorkbookCell& cell)
{
    const QString text = cell.text.trimmed();
    // A cell with only spaces counts as empty, whatever its kind.
    if (cell.kind == WorkbookCell::Kind::Empty || text.isEmpty())
        return {};
    switch (column.kind) {
    case K::Text: {
        if (hasControlCharacter(text))
            return {{}, ImportText::ControlCharacter};
        const int length = CharacterCount(text);
        if (column.maxLength > 0 && length > column.maxLength)
            return {{}, ImportText::TooLong(length, column.maxLength)};
        return {text, {}};
    }
    case K::Date: {
        // A real date cell is taken as it is. Text, or a date cell without a valid date, must be
        // readable in a written form.
        if (cell.kind == WorkbookCell::Kind::Date && cell.date.isValid())
            return {cell.date, {}};
        if (const std::optional<QDateTime> date = ParseImportDate(text))
            return {*date, {}};
        return {{}, ImportText::BadDate(text)};
    }
    case K::Money:
    case K::Integer: {
        // Thousands separators as a sheet shows them ("1,234.50").
        QString plain = text;
        // "1,234.50" is read as "1234.50", while a refusal quotes the text as the sheet has it.
        plain.remove(QLatin1Char(','));
        const QString field = column.targets.value(0).field;
        // The field decides which input rules apply, so Money and Integer share this branch. With
        // several targets, the first one's rules would count.
        const TypedValue typed = ReadInstrumentInput(field, plain);
        // Both parts go in with one arg() call, so a "%2" within the cell's text is left alone.
        if (!typed.refusal.isEmpty())
            return {{}, QStringLiteral("“%1”：%2").arg(text, typed.refusal)};
        return {typed.value, {}};
    }
    }
    return {};
}

} // namespace tarvex
