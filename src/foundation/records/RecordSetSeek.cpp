// Seeking in RecordSet: a page of a long list read from a row whose values in
// the list's order are known (the page next to it, an anchor, a row found by
// its key) rather than by an offset, which costs every row it skips.
#include "foundation/records/RecordSet.h"

#include "foundation/schema/SchemaModel.h"

#include <algorithm>

namespace tarvex {

namespace {

// Values that come back from either engine exactly as stored, so that a
// comparison with them finds the row they were read from.
bool exactValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return false;
    switch (v.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QDate:
        return true;
    default:
        return false;
    }
}

// A column of the order as the table names it, without SQLite's unary plus and the list's "sub.".
QString bareColumn(QString column)
{
    if (column.startsWith(QLatin1Char('+')))
        column.remove(0, 1);
    if (column.startsWith(QLatin1String("sub."), Qt::CaseInsensitive))
        column.remove(0, 4);
    return column;
}

// Whether the table's rows come in this column's order from an index (or the
// key). Numbering the rows in any other order sorts the whole list first:
// seconds at a million, which an offset, sorting too, costs no more.
bool ledByAnIndex(const QString& table, const QString& keyColumn, const QString& orderColumn)
{
    const QString column = bareColumn(orderColumn);
    if (column.compare(keyColumn, Qt::CaseInsensitive) == 0)
        return true;
    const TableDef* def = findTable(table);
    return def && std::any_of(def->indexes.cbegin(), def->indexes.cend(), [&](const IndexDef& ix) {
               return !ix.columns.isEmpty() && ix.columns.first().compare(column, Qt::CaseInsensitive) == 0;
           });
}

// Rows beyond a sought row some of whose order values are empty, in the
// direction being read, spelt column by column: empty values compare with
// nothing, so each column says on its own where they stand (`emptyAhead`: on
// the side being read).
QString conditionAcrossEmpty(const QStringList& columns, const QVariantList& values, bool greater, bool emptyAhead,
                             bool inclusive, QList<Binding>* params)
{
    const auto same = [&](int column, int alternative) {
        if (values[column].isNull())
            return columns[column] + QStringLiteral(" IS NULL");
        const QString mark = QStringLiteral(":rs_sn%1x%2").arg(alternative).arg(column); // once in a statement
        *params << Binding{mark, values[column]};
        return QStringLiteral("%1 = %2").arg(columns[column], mark);
    };
    QStringList alternatives;
    for (int i = 0; i < columns.size(); ++i) {
        QString beyond;
        if (values[i].isNull()) {
            if (emptyAhead)
                continue; // the other empty ones tie with it; nothing lies beyond in this column
            beyond = columns[i] + QStringLiteral(" IS NOT NULL");
        } else {
            const QString mark = QStringLiteral(":rs_sn%1x").arg(i);
            *params << Binding{mark, values[i]};
            beyond =
                QStringLiteral("%1 %2 %3").arg(columns[i], greater ? QStringLiteral(">") : QStringLiteral("<"), mark);
            if (emptyAhead)
                beyond = QStringLiteral("(%1 OR %2 IS NULL)").arg(beyond, columns[i]);
        }
        QStringList terms;
        for (int j = 0; j < i; ++j)
            terms << same(j, i);
        terms << beyond;
        alternatives << QStringLiteral("(%1)").arg(terms.join(QStringLiteral(" AND ")));
    }
    if (inclusive) {
        QStringList terms;
        for (int j = 0; j < columns.size(); ++j)
            terms << same(j, int(columns.size()));
        alternatives << QStringLiteral("(%1)").arg(terms.join(QStringLiteral(" AND ")));
    }
    return alternatives.isEmpty() ? QStringLiteral("1 = 0")
                                  : QStringLiteral("(%1)").arg(alternatives.join(QStringLiteral(" OR ")));
}

} // namespace

QString RecordSet::seekCondition(const Seek& seek, bool backwards, QList<Binding>* params) const
{
    const SeekOrder order = seekOrder();
    if (order.columns.isEmpty() || seek.order.size() != order.columns.size())
        return {};
    // Empty values lie after the others on PostgreSQL, before them on SQLite (in ascending order).
    const bool emptyAfter = (EngineOf(m_db) == Engine::PostgreSQL) != order.descending;
    if (!std::all_of(seek.order.cbegin(), seek.order.cend(), exactValue)) {
        const bool emptyOrExact = std::all_of(seek.order.cbegin(), seek.order.cend(), [](const QVariant& v) {
            return v.isValid() && (v.isNull() || exactValue(v));
        });
        if (!emptyOrExact)
            return {};
        return conditionAcrossEmpty(order.columns, seek.order, order.descending == backwards, emptyAfter != backwards,
                                    seek.inclusive, params);
    }
    QStringList columns;
    QStringList marks;
    for (int i = 0; i < order.columns.size(); ++i) {
        columns << order.columns[i];
        marks << QStringLiteral(":rs_s%1").arg(i);
        *params << Binding{marks.last(), seek.order[i]};
    }
    // Rows after the sought one in the list's order (before it when reading backwards).
    QString op = order.descending == backwards ? QStringLiteral(">") : QStringLiteral("<");
    if (seek.inclusive)
        op += QLatin1Char('=');
    const QString compared =
        QStringLiteral("(%1) %2 (%3)").arg(columns.join(QStringLiteral(", ")), op, marks.join(QStringLiteral(", ")));
    // A row empty in a later column compares with nothing. Those equal to the
    // sought row up to that column stand where the engine puts empty values,
    // so they are named apart.
    if (emptyAfter == backwards)
        return compared;
    QStringList alternatives{compared};
    for (int i = 1; i < columns.size(); ++i) {
        if (bareColumn(columns[i]).compare(m_keyColumn, Qt::CaseInsensitive) == 0)
            continue; // never empty
        QStringList terms;
        for (int j = 0; j < i; ++j) {
            const QString mark = QStringLiteral(":rs_s%1e%2").arg(i).arg(j); // each mark once in a statement
            terms << QStringLiteral("%1 = %2").arg(columns[j], mark);
            *params << Binding{mark, seek.order[j]};
        }
        terms << columns[i] + QStringLiteral(" IS NULL");
        alternatives << QStringLiteral("(%1)").arg(terms.join(QStringLiteral(" AND ")));
    }
    if (alternatives.size() == 1)
        return compared;
    // The first column's bound, which every alternative keeps, lets an index on it be read from there.
    *params << Binding{QStringLiteral(":rs_sb"), seek.order[0]};
    return QStringLiteral("(%1 %2= :rs_sb AND (%3))")
        .arg(columns[0], op.left(1), alternatives.join(QStringLiteral(" OR ")));
}

bool RecordSet::readPageFrom(const Seek& seek, int skip, int size, bool backwards, Page* p) const
{
    // A short read means rows without a value in the order (they compare with
    // nothing) or rows gone since open: the caller reads by offset then.
    const QString error = m_error;
    if (!readKeys(skip, size, backwards, p, &seek) || p->keys.size() != size) {
        m_error = error;
        return false;
    }
    return true;
}

bool RecordSet::seekPage(int number, int from, int size, Page* p) const
{
    if (seekOrder().columns.isEmpty())
        return false;
    // Scrolling reads the page after (or before) one that is held.
    if (const auto before = m_pages.find(number - 1);
        before != m_pages.end() && !before->second.lastOrder.isEmpty() &&
        readPageFrom(Seek{before->second.lastOrder, false}, 0, size, false, p))
        return true;
    if (const auto after = m_pages.find(number + 1);
        after != m_pages.end() && !after->second.firstOrder.isEmpty() &&
        readPageFrom(Seek{after->second.firstOrder, false}, 0, size, true, p))
        return true;
    // A page this far from both ends reads the anchors first, unless the window did already.
    const int skip = std::min(from, m_dbCount - from - size);
    if (skip > m_anchoredFrom / 4 && !readAnchors())
        return false;
    const auto next = std::upper_bound(m_anchors.cbegin(), m_anchors.cend(), from,
                                       [](int row, const Anchor& a) { return row < a.row; });
    if (next == m_anchors.cbegin())
        return false;
    const Anchor& anchor = *std::prev(next);
    return from - anchor.row < skip && readPageFrom(Seek{anchor.order, true}, from - anchor.row, size, false, p);
}

bool RecordSet::readAnchors() const
{
    if (m_anchorsRead || !m_open || m_dbCount < m_anchoredFrom)
        return true;
    const SeekOrder order = seekOrder();
    if (order.columns.isEmpty() || !ledByAnIndex(m_table, m_keyColumn, order.columns.first()))
        return true;
    m_anchorsRead = true;
    QList<Binding> params = keyParams();
    const QString filter = tailFilter(&params);
    QStringList columns;
    QStringList picked;
    for (int i = 0; i < order.columns.size(); ++i) {
        columns << QStringLiteral("%1 AS rs_o%2").arg(order.columns[i]).arg(i);
        picked << QStringLiteral("a.rs_o%1").arg(i);
    }
    QString inner = QStringLiteral("SELECT %1, ROW_NUMBER() OVER (ORDER BY %2) AS rs_n FROM (%3) sub")
                        .arg(columns.join(QStringLiteral(", ")), totalOrder(), keySource());
    if (!filter.isEmpty())
        inner += QStringLiteral(" WHERE ") + filter;
    const QString sql = QStringLiteral("SELECT a.rs_n, %1 FROM (%2) a WHERE (a.rs_n - 1) % %3 = 0 ORDER BY a.rs_n")
                            .arg(picked.join(QStringLiteral(", ")), inner, QString::number(m_anchorSpacing));
    QSqlQuery q = Exec(m_db, sql, params);
    if (q.lastError().isValid()) {
        m_error = ErrorText(q.lastError());
        return false;
    }
    QVector<Anchor> anchors;
    while (q.next()) {
        Anchor a{q.value(0).toInt() - 1, {}};
        for (int i = 1; i <= order.columns.size(); ++i)
            a.order << q.value(i);
        if (a.row < m_dbCount && std::all_of(a.order.cbegin(), a.order.cend(), exactValue))
            anchors << std::move(a);
    }
    m_anchors = std::move(anchors);
    return true;
}

int RecordSet::rowOfKeyByCount(const QVariant& key, bool* decided) const
{
    // The row's place is the number of rows before it in the order; its page is
    // then read from it both ways. Anything unexpected leaves it to a scan.
    *decided = false;
    const SeekOrder order = seekOrder();
    if (order.columns.isEmpty())
        return -1;
    const QString error = m_error;
    const auto undecided = [&] {
        m_error = error;
        return -1;
    };
    const QStringList& columns = order.columns;
    QList<Binding> params = keyParams();
    params << Binding{QStringLiteral(":rs_key"), key};
    QString sql = QStringLiteral("SELECT %1 FROM (%2) sub WHERE sub.%3 = :rs_key")
                      .arg(columns.join(QStringLiteral(", ")), keySource(), m_keyColumn);
    if (const QString filter = tailFilter(&params); !filter.isEmpty())
        sql += QStringLiteral(" AND ") + filter;
    QSqlQuery q = Exec(m_db, sql, params);
    if (q.lastError().isValid())
        return undecided();
    if (!q.next()) {
        *decided = true; // not listed
        return -1;
    }
    Seek at{{}, true};
    for (int i = 0; i < columns.size(); ++i)
        at.order << q.value(i);
    // Rows without a value in the order compare with nothing: the rows before
    // and after it then fall short of the list, and the count means nothing.
    // Both are counted in one reading (an order without an index reads every row).
    params = keyParams();
    const QString before = seekCondition(Seek{at.order, false}, true, &params);
    QList<Binding> afterParams;
    QString after = seekCondition(Seek{at.order, false}, false, &afterParams);
    if (before.isEmpty() || after.isEmpty())
        return undecided();
    after.replace(QLatin1String(":rs_s"), QLatin1String(":rs_a")); // each mark once in a statement
    for (Binding& b : afterParams)
        b.first.replace(QLatin1String(":rs_s"), QLatin1String(":rs_a"));
    params += afterParams;
    sql =
        QStringLiteral("SELECT SUM(CASE WHEN %1 THEN 1 ELSE 0 END), SUM(CASE WHEN %2 THEN 1 ELSE 0 END) FROM (%3) sub")
            .arg(before, after, keySource());
    if (const QString filter = tailFilter(&params); !filter.isEmpty())
        sql += QStringLiteral(" WHERE ") + filter;
    q = Exec(m_db, sql, params);
    if (q.lastError().isValid() || !q.next())
        return undecided();
    const int counts[2] = {q.value(0).toInt(), q.value(1).toInt()};
    const int row = counts[0];
    if (counts[0] + counts[1] + 1 != m_dbCount)
        return undecided();
    const int number = row / m_openPageSize;
    if (const auto held = m_pages.find(number); held != m_pages.end()) {
        if (!sameKey(held->second.keys.value(row % m_openPageSize), key))
            return undecided();
        *decided = true;
        return row;
    }
    const int from = number * m_openPageSize;
    const int size = std::min(m_openPageSize, m_dbCount - from);
    Page head;
    Page tail;
    if (row > from && !readPageFrom(Seek{at.order, false}, 0, row - from, true, &head))
        return undecided();
    if (!readPageFrom(at, 0, from + size - row, false, &tail) || !sameKey(tail.keys.value(0), key))
        return undecided();
    Page p;
    p.keys = head.keys + tail.keys;
    p.firstOrder = row > from ? head.firstOrder : tail.firstOrder;
    p.lastOrder = tail.lastOrder;
    p.used = ++m_clock;
    m_pages.emplace(number, std::move(p));
    letGo();
    *decided = true;
    return row;
}

} // namespace tarvex
