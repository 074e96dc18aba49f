/*
 * Turns a registration and its lines into the content of a printed table. The template decides the
 * title, the labelled texts and the leading columns; two state columns are then added behind them.
 * Header and footer values come through the registration callback, the cells from the record set.
 */
#include "movements/MovementReport.h"

#include "movements/MovementRules.h"

namespace tarvex {

namespace {

// Missing values print as empty text. The date flag forces a conversion for values that are not of
// a date type; what cannot be converted prints unchanged.
QString text(const QVariant& value, bool date)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (date || value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
        const QDateTime dt = ToDateTime(value);
        return dt.isValid() ? dt.date().toString(QStringLiteral("yyyy-MM-dd")) : value.toString();
    }
    return value.toString();
}

// A registration field counts as a date by its name: DengJiRiQi ends in "RiQi" and prints as a
// day.
QString labelledText(const PrintedField& f, const std::function<QVariant(const QString&)>& registration)
{
    return f.label + text(registration(f.field), f.field.endsWith(QLatin1String("RiQi")));
}

} // namespace

TableContent MovementReportContent(const PrintTemplate& print,
                                   const std::function<QVariant(const QString& field)>& registration,
                                   const RecordSet& lines)
{
    TableContent content;
    content.title = print.title;
    for (const PrintedField& f : print.header)
        content.headerTexts << labelledText(f, registration);
    // An empty field name marks the running number column, which is centred and filled with row +
    // 1 below.
    for (const PrintedColumn& c : print.columns)
        content.columns << ReportColumn{c.caption, c.width, c.field.isEmpty() ? Qt::AlignCenter : Qt::AlignLeft, {}};
    const QString group = QStringLiteral("仪器状态");
    content.columns << ReportColumn{MovementText::Out, 12, Qt::AlignCenter, group}
                    << ReportColumn{MovementText::In, 12, Qt::AlignCenter, group};
    for (int row = 0; row < lines.count(); ++row) {
        QStringList cells;
        for (const PrintedColumn& c : print.columns) {
            if (c.field.isEmpty()) {
                cells << QString::number(row + 1);
                continue;
            }
            const QString t = text(lines.value(row, c.field), c.date);
            cells << (c.trimmed ? t.trimmed() : t);
        }
        // The state is worked out from the dates, not read from YiQiZhuangTai. A line without a
        // take-out date gives -1 and gets no mark. The two cells must follow the template's cells,
        // as their columns do: seven stock columns make nine cells per row.
        const int state = LineState(lines.value(row, QStringLiteral("LingYongRiQi")),
                                    lines.value(row, QStringLiteral("GuiHuanRiQi")));
        cells << (state == 0 ? MovementText::Mark : QString()) << (state == 1 ? MovementText::Mark : QString());
        content.rows << cells;
    }
    for (const PrintedField& f : print.footer)
        content.footerTexts << labelledText(f, registration);
    return content;
}

} // namespace tarvex
