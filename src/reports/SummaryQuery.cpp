/*
 * Turns a summary descriptor and the criteria into SQL, and the results into an export sheet setup
 * and a printed table. BuildSummaryQuery supplies the statement that both OpenSummaryRows and
 * ReadSummaryTotals run, so the list and its totals filter alike when given the same criteria.
 * SummaryFooterTexts turns the totals into texts by list column, which the sheet and the report
 * both draw on, so totals have to be read before either is built. Nothing is kept between calls.
 */
#include "reports/SummaryQuery.h"

#include "foundation/base/DateRange.h"

#include <QSqlRecord>
#include <algorithm>

namespace tarvex {

SummaryCriteria SummaryCriteria::forYear(int year)
{
    SummaryCriteria c;
    c.from = QDate(year, 1, 1);
    c.to = QDate(year, 12, 31);
    return c;
}

// The key is added when the order does not name it yet, in whatever letter case: an order of Name
// with key ID sorts by Name, then ID, while an order of id alone stays as it is.
QString SummaryOrderBy(const SummaryDescriptor& d, const Dialect& dialect)
{
    QStringList parts;
    for (const QString& field : d.order)
        parts << dialect.sortTerm(field);
    if (!d.order.contains(d.keyColumn, Qt::CaseInsensitive))
        parts << dialect.sortTerm(d.keyColumn);
    return parts.join(QStringLiteral(", "));
}

SummaryStatement BuildSummaryQuery(const SummaryDescriptor& d, const SummaryCriteria& c, const Dialect& dialect)
{
    SummaryStatement st;
    QStringList conditions;
    // The brackets keep an OR inside the descriptor's condition from reaching over the ANDs that
    // join the other conditions.
    if (!d.condition.isEmpty())
        conditions << QLatin1Char('(') + d.condition + QLatin1Char(')');
    // Both ends are inclusive. The placeholders carry the column name, so BuyDate binds
    // :Time_BuyDate_Start and :Time_BuyDate_End; dateColumn must therefore be a plain identifier,
    // without dots or quotes.
    if (c.yearTicked && !d.dateColumn.isEmpty()) {
        const DateRange range = DateRange::days(c.from, c.to);
        const QString start = QStringLiteral(":Time_%1_Start").arg(d.dateColumn);
        const QString end = QStringLiteral(":Time_%1_End").arg(d.dateColumn);
        conditions << QStringLiteral("(%1 >= %2) AND (%1 <= %3)").arg(d.dateColumn, start, end);
        st.params << Binding{start, range.start} << Binding{end, range.end};
    }
    const QString text = c.text.trimmed();
    if (!text.isEmpty() && !d.text.column.isEmpty()) {
        const QString name = QLatin1Char(':') + d.text.column;
        // Character 33 is the exclamation mark. ContainsPattern has to escape wildcards in the
        // typed text with the same character, or a typed % would match anything.
        conditions << QStringLiteral("(%1 LIKE %2 ESCAPE %3)")
                          .arg(d.text.column, name,
                               dialect.engine() == Engine::PostgreSQL ? QStringLiteral("chr(33)")
                                                                      : QStringLiteral("char(33)"));
        st.params << Binding{name, ContainsPattern(text)};
    }
    // The row number follows the list's own order, so it reads 1, 2, 3... down the list.
    const QString fields = d.selectFields.isEmpty() ? QStringLiteral("v.*") : d.selectFields.join(QStringLiteral(", "));
    // Beside a row number the star is written v.*, since not every engine takes a bare * after
    // another expression; v is the alias given in the FROM below.
    const QString select = d.rowNumberField.isEmpty() ? (d.selectFields.isEmpty() ? QStringLiteral("*") : fields)
                                                      : QStringLiteral("ROW_NUMBER() OVER (ORDER BY %1) AS %2, %3")
                                                            .arg(SummaryOrderBy(d, dialect), d.rowNumberField, fields);
    // ORDER BY stays off because ReadSummaryTotals wraps the statement as a subquery. The
    // descriptor's names and condition go into the text as they stand, so they must not come from
    // user input.
    st.sql = QStringLiteral("SELECT %1 FROM %2 v").arg(select, d.view);
    if (!conditions.isEmpty())
        st.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return st;
}

bool OpenSummaryRows(const QSqlDatabase& db, const SummaryDescriptor& d, const SummaryCriteria& c, QSqlQuery* query,
                     QString* error)
{
    const Dialect dialect(db);
    const SummaryStatement st = BuildSummaryQuery(d, c, dialect);
    *query = QSqlQuery(db);
    // Has to precede exec to take effect; the caller can then step with next() but not go back.
    query->setForwardOnly(true);
    bool ok = query->prepare(st.sql + QStringLiteral(" ORDER BY ") + SummaryOrderBy(d, dialect));
    if (ok) {
        for (const auto& [name, value] : st.params)
            query->bindValue(name, ToDbValue(db, value));
        ok = query->exec();
    }
    if (!ok && error)
        *error = EngineErrorText(query->lastError());
    return ok;
}

bool HasSummarySums(const SummaryDescriptor& d)
{
    return std::any_of(d.footer.begin(), d.footer.end(),
                       [](const SummaryFooterCell& c) { return c.kind == SummaryFooterCell::Kind::Sum; });
}

bool ReadSummaryTotals(const QSqlDatabase& db, const SummaryDescriptor& d, const SummaryCriteria& c,
                       SummaryTotals* totals, QString* error)
{
    QStringList sumFields;
    // Two cells on the same field, even in different letter case, share one SUM, because the
    // results are looked up by lower-case field.
    for (const SummaryFooterCell& cell : d.footer)
        if (cell.kind == SummaryFooterCell::Kind::Sum && !sumFields.contains(cell.field, Qt::CaseInsensitive))
            sumFields << cell.field;
    QString select = QStringLiteral("COUNT(*)");
    for (const QString& field : sumFields)
        select += QStringLiteral(", SUM(%1)").arg(field);
    const SummaryStatement st = BuildSummaryQuery(d, c, Dialect(db));
    QSqlQuery q = Exec(db, QStringLiteral("SELECT %1 FROM (%2) s").arg(select, st.sql), st.params);
    // An aggregate without GROUP BY returns one row even when nothing matches, so a missing row
    // counts as failure. The caller's totals are untouched up to here.
    if (q.lastError().isValid() || !q.next()) {
        if (error)
            *error = EngineErrorText(q.lastError());
        return false;
    }
    totals->count = q.value(0).toInt();
    totals->sums.clear();
    // Results are read by position: column 0 is the count, so sum i stands in column i + 1.
    for (int i = 0; i < sumFields.size(); ++i)
        totals->sums.insert(sumFields[i].toLower(), q.value(i + 1));
    return true;
}

// Cells whose field is not a list column yield no text, so the hash can have gaps. When two cells
// name the same column, the later one wins.
QHash<int, QString> SummaryFooterTexts(const SummaryDescriptor& d, const SummaryTotals& totals)
{
    QHash<int, QString> texts;
    for (const SummaryFooterCell& cell : d.footer) {
        const int column = d.columnIndex(cell.field);
        if (column < 0)
            continue;
        switch (cell.kind) {
        case SummaryFooterCell::Kind::Text:
            texts.insert(column, cell.text);
            break;
        case SummaryFooterCell::Kind::Count:
            texts.insert(column, cell.text.arg(totals.count));
            break;
        case SummaryFooterCell::Kind::Sum: {
            const QVariant sum = totals.sums.value(cell.field.toLower());
            // No row with a value still sums to nothing, which reads as zero.
            const QVariant shown = sum.isNull() ? QVariant(0) : sum;
            texts.insert(column, RecordSet::displayText(shown, d.columns[column].kind));
            break;
        }
        }
    }
    return texts;
}

// An empty list can mean a text box, an empty table or a failed query; the failure shows in error,
// which is not cleared on success.
QStringList ReadCriterionChoices(const QSqlDatabase& db, const SummaryTextCriterion& criterion, QString* error)
{
    if (criterion.choicesTable.isEmpty())
        return {};
    QSqlQuery q =
        Exec(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(criterion.choicesColumn, criterion.choicesTable));
    if (q.lastError().isValid()) {
        if (error)
            *error = EngineErrorText(q.lastError());
        return {};
    }
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

SheetSettings SummarySheet(const SummaryDescriptor& d, const QString& account, const QDateTime& now,
                           const QDateTime& calculation, const SummaryTotals& totals)
{
    // Every amount is totalled under the data, with the footer's texts beside the sums.
    QList<SheetColumn> columns = SheetColumnsFor(d.columns);
    bool anySum = false;
    // Relies on SheetColumnsFor returning one column per list column in the same order, since one
    // index walks both lists.
    for (int i = 0; i < columns.size(); ++i) {
        columns[i].summed = d.columns[i].kind == GridColumn::Kind::Money;
        anySum = anySum || columns[i].summed;
    }
    SheetRow total;
    if (anySum) {
        const QHash<int, QString> texts = SummaryFooterTexts(d, totals);
        for (const SummaryFooterCell& cell : d.footer) {
            const int column = d.columnIndex(cell.field);
            // Sum cells are left out because the summed columns get their sums under the data
            // anyway.
            if (column >= 0 && cell.kind != SummaryFooterCell::Kind::Sum)
                total.cells << SheetCell{SheetColumnLetters(column + 1), texts.value(column)};
        }
    }
    SheetSettings s = ListSheet(d.caption, d.titleCell, 22, true, columns, d.borderLastColumn);
    s.headerBold = true;
    s.totalRow = total;
    // Lists without a year criterion show the calculation date, so their caller has to pass it.
    // Rows are padded until index 1, the sheet's second row, exists; what stood there is replaced.
    if (!d.yearCriterion) {
        SheetRow dateRow;
        dateRow.cells = {{QStringLiteral("A"), QStringLiteral("计算日期：") + SheetDate(calculation.date(), true)}};
        dateRow.fontSize = 10;
        while (s.topRows.size() < 2)
            s.topRows << SheetRow();
        s.topRows[1] = dateRow;
    }
    s.rowsAfterData = {
        SheetRow(), MakerRow(account, QStringLiteral("G"), QStringLiteral("打印时间："), SheetDate(now.date(), true))};
    return s;
}

TableContent SummaryReportContent(const SummaryDescriptor& d, const QList<QStringList>& rows,
                                  const SummaryTotals& totals, int year, const QDate& printed,
                                  const QString& organisation)
{
    const SummaryReportLayout& r = d.report;
    TableContent t;
    t.title = r.organisationFirst ? organisation + r.title : r.title;
    const QString yearText = QString::number(year) + QStringLiteral("年度");
    t.headerTexts = {yearText};
    // widths[0] belongs to the serial number and widths[i + 1] to list column i; a column past the
    // end of the widths gets 20.
    const auto width = [&](int i) { return i < r.widths.size() ? r.widths[i] : 20.0; };
    t.columns << ReportColumn{QStringLiteral("序号"), width(0), Qt::AlignCenter, {}};
    for (int i = 0; i < d.columns.size(); ++i) {
        const GridColumn& c = d.columns[i];
        const bool numeric = c.kind == GridColumn::Kind::Money || c.kind == GridColumn::Kind::Number;
        ReportColumn rc{c.caption, width(i + 1), numeric ? Qt::AlignRight : Qt::AlignLeft, {}};
        if (i > 0 && !r.columnGroup.isEmpty())
            rc.group = r.columnGroup;
        t.columns << rc;
    }
    for (int i = 0; i < rows.size(); ++i)
        t.rows << (QStringList{QString::number(i + 1)} + rows[i]);
    QStringList total(t.columns.size());
    total[0] = r.totalCaption;
    const QHash<int, QString> footer = SummaryFooterTexts(d, totals);
    // Sums are carried over, the footer's Text and Count cells are not. The serial number in front
    // shifts list column 2 to report column 3.
    for (const SummaryFooterCell& cell : d.footer) {
        const int column = d.columnIndex(cell.field);
        if (cell.kind == SummaryFooterCell::Kind::Sum && column >= 0)
            total[column + 1] = footer.value(column);
    }
    t.totalRow = total;
    t.footerTexts = {QStringLiteral("编制："), QStringLiteral("复核："),
                     QStringLiteral("日期：") + yearText + QLatin1Char(' ') + SheetDate(printed, true)};
    return t;
}

// The row with the lowest ID supplies the name. A failed query also returns an empty name, so
// check error to tell the two apart.
QString ReadOrganisationName(const QSqlDatabase& db, QString* error)
{
    QSqlQuery q = Exec(db, QStringLiteral("SELECT CompanyName FROM S_UIConfigure ORDER BY ID"));
    if (q.lastError().isValid()) {
        if (error)
            *error = EngineErrorText(q.lastError());
        return {};
    }
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

} // namespace tarvex
