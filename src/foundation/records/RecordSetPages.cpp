// The paging of RecordSet: keys and rows read a page at a time, pages let go
// when far from what was last asked for, rows appended since open kept apart.
#include "foundation/records/RecordSet.h"

#include <QRegularExpression>
#include <QSqlRecord>

#include <algorithm>

namespace tarvex {

namespace {

// The terms of an ORDER BY, split at the commas outside brackets and quotes.
QStringList orderTerms(const QString& orderBy)
{
    // Quotes and bracket depth are tracked so that only top-level commas split: "COALESCE(a, b)
    // DESC, c" gives two terms. A doubled quote inside a literal closes it and opens it again at
    // once, which changes nothing.
    QStringList terms;
    int depth = 0;
    QChar quote;
    QString term;
    for (const QChar c : orderBy) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            terms << term.trimmed();
            term.clear();
            continue;
        }
        term += c;
    }
    if (!term.trimmed().isEmpty())
        terms << term.trimmed();
    return terms;
}

// The word counts as a direction only after white space and with something before it, so a column
// called "sort_desc" is not taken for a descending term.
bool endsWithWord(const QString& term, QLatin1StringView word)
{
    return term.size() > word.size() && term.endsWith(word, Qt::CaseInsensitive) &&
           term[term.size() - word.size() - 1].isSpace();
}

} // namespace

// An empty key equals nothing, not even another empty key, so places left blank by vanished rows
// and unsaved rows are not found by a key search.
bool RecordSet::sameKey(const QVariant& a, const QVariant& b)
{
    // Keys as the engines hand them back (int, qlonglong, text) compare by value.
    if (!a.isValid() || !b.isValid() || a.isNull() || b.isNull())
        return false;
    if (a.metaType() == b.metaType())
        return a == b;
    // The two types differ here: text "42" and integer 42 are the same key because both convert to
    // a number. If either does not convert, QVariant's own comparison decides.
    bool okA = false;
    bool okB = false;
    const qlonglong x = a.toLongLong(&okA);
    const qlonglong y = b.toLongLong(&okB);
    return okA && okB ? x == y : a == b;
}

QString RecordSet::keySource() const
{
    return m_keySelect.isEmpty() ? m_select : m_keySelect;
}

// Tests the same condition as keySource(), so the bindings match the statement it returns. The two
// must change together.
QList<Binding> RecordSet::keyParams() const
{
    return m_keySelect.isEmpty() ? m_params : m_keyParams;
}

// Adds its bindings to `params` and returns the condition to go with them, or nothing when the
// tail holds no saved row. Each statement over keySource() that numbers rows needs it; otherwise a
// saved tail row could be listed twice and shift the places after it.
QString RecordSet::tailFilter(QList<Binding>* params) const
{
    // Rows appended and saved since open stay at the end where they were typed.
    QStringList marks;
    for (const Row& r : std::as_const(m_tail)) {
        // An unsaved row has no key yet, and a NULL inside NOT IN would let no row pass.
        if (r.key.isNull())
            continue;
        const QString mark = QStringLiteral(":rs_t%1").arg(marks.size());
        marks << mark;
        *params << Binding{mark, r.key};
    }
    if (marks.isEmpty())
        return {};
    return QStringLiteral("sub.%1 NOT IN (%2)").arg(m_keyColumn, marks.join(QStringLiteral(", ")));
}

QString RecordSet::totalOrder() const
{
    if (m_orderBy.isEmpty())
        return {};
    // Ties broken by the key, so that a page read from either end meets the others.
    for (QString term : orderTerms(m_orderBy)) {
        // The direction is cut off before comparing, so "sub.id DESC" is recognised as the key
        // "id" and the order is returned as it stands.
        if (endsWithWord(term, QLatin1StringView("DESC")) || endsWithWord(term, QLatin1StringView("ASC")))
            term = term.left(term.lastIndexOf(QLatin1Char(' '))).trimmed();
        if (term.compare(m_keyColumn, Qt::CaseInsensitive) == 0 ||
            term.compare(QStringLiteral("sub.") + m_keyColumn, Qt::CaseInsensitive) == 0)
            return m_orderBy;
    }
    // The tie-break runs the way the last term does, so that an order of one direction can be sought.
    const QStringList terms = orderTerms(m_orderBy);
    const bool descending = !terms.isEmpty() && endsWithWord(terms.last(), QLatin1StringView("DESC"));
    // With the key "id", "name" becomes "name, id" and "city, name DESC" becomes "city, name DESC,
    // id DESC".
    return m_orderBy + QStringLiteral(", ") + m_keyColumn + (descending ? QStringLiteral(" DESC") : QString());
}

// Turns each direction round: "name, id DESC" becomes "name DESC, id". An empty result means that
// the list cannot be read from its end, and page() then keeps to offsets from the start.
QString RecordSet::reversedOrder() const
{
    QStringList out;
    for (QString term : orderTerms(totalOrder())) {
        // Swapping ASC and DESC alone would not move the empty values that such a term places
        // explicitly.
        if (term.contains(QLatin1String("NULLS"), Qt::CaseInsensitive))
            return {};
        if (endsWithWord(term, QLatin1StringView("DESC")))
            out << term.left(term.size() - 4).trimmed();
        else if (endsWithWord(term, QLatin1StringView("ASC")))
            out << term.left(term.size() - 3).trimmed() + QStringLiteral(" DESC");
        else
            out << term + QStringLiteral(" DESC");
    }
    return out.join(QStringLiteral(", "));
}

// Gives the order as bare columns of one direction, or no columns when it cannot be sought: an
// expression, a NULLS clause or mixed directions. "+name DESC, id DESC" gives "+sub.name" and
// "sub.id", descending.
RecordSet::SeekOrder RecordSet::seekOrder() const
{
    // A column, or SQLite's unary plus on one (which only keeps an index from being chosen).
    static const QRegularExpression plain(
        QStringLiteral("^(\\+?)(?:sub\\.)?([A-Za-z_][A-Za-z0-9_]*)(?:\\s+(ASC|DESC))?$"),
        QRegularExpression::CaseInsensitiveOption);
    SeekOrder out;
    for (const QString& term : orderTerms(totalOrder())) {
        const QRegularExpressionMatch m = plain.match(term);
        if (!m.hasMatch())
            return {};
        const bool descending = m.captured(3).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        // Seeking compares all columns at once, as in (a, b) > (x, y), which only matches an order
        // whose terms all run the same way.
        if (!out.columns.isEmpty() && descending != out.descending)
            return {};
        out.descending = descending;
        out.columns << m.captured(1) + QStringLiteral("sub.") + m.captured(2);
    }
    return out;
}

// Reads up to `limit` keys in list order. With `fromEnd`, `offset` counts from the last row, or
// back from the sought row. Success does not promise a full page, so callers compare the number of
// keys with what they asked for.
bool RecordSet::readKeys(int offset, int limit, bool fromEnd, Page* into, const Seek* seek) const
{
    QList<Binding> params = keyParams();
    QStringList where;
    if (const QString filter = tailFilter(&params); !filter.isEmpty())
        where << filter;
    if (seek) {
        const QString condition = seekCondition(*seek, fromEnd, &params);
        // The order or the values cannot be sought. No query has run, so m_error is left alone.
        if (condition.isEmpty())
            return false;
        where << condition;
    }
    // The order's values come along, so that the pages next to this one can be sought from it.
    const QStringList orderColumns = seekOrder().columns;
    QString columns = QStringLiteral("sub.") + m_keyColumn;
    for (const QString& c : orderColumns)
        columns += QStringLiteral(", ") + c;
    QString sql = QStringLiteral("SELECT %1 FROM (%2) sub").arg(columns, keySource());
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    const QString order = fromEnd ? reversedOrder() : totalOrder();
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order;
    sql += QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit).arg(offset);
    QSqlQuery q = Exec(m_db, sql, params);
    if (q.lastError().isValid()) {
        m_error = ErrorText(q.lastError());
        return false;
    }
    into->keys.clear();
    into->keys.reserve(limit);
    into->firstOrder.clear();
    into->lastOrder.clear();
    while (q.next()) {
        into->keys.append(q.value(0));
        if (orderColumns.isEmpty())
            continue;
        // The first row fills firstOrder and each later one overwrites lastOrder, which ends up
        // holding the values of the last row read.
        QVariantList& values = into->keys.size() == 1 ? into->firstOrder : into->lastOrder;
        values.clear();
        for (int i = 1; i <= orderColumns.size(); ++i)
            values << q.value(i);
    }
    // A single row is both ends of its page.
    if (into->keys.size() == 1)
        into->lastOrder = into->firstOrder;
    // The rows came last to first; they are turned back into list order, and the two end values
    // change places with them.
    if (fromEnd) {
        std::reverse(into->keys.begin(), into->keys.end());
        std::swap(into->firstOrder, into->lastOrder);
    }
    return true;
}

// Sets m_dbCount and leaves the first page in m_pages, so that showing the top of the list needs
// no second key query.
bool RecordSet::countRows()
{
    m_countValues.clear();
    if (!m_countSelect.isEmpty()) {
        QSqlQuery q = Exec(m_db, m_countSelect, m_countParams);
        if (q.lastError().isValid() || !q.next()) {
            m_error = ErrorText(q.lastError());
            return false;
        }
        for (int i = 0; i < q.record().count(); ++i)
            m_countValues << q.value(i);
    }
    // A short list is counted by reading its first page.
    Page first;
    if (!readKeys(0, m_openPageSize, false, &first))
        return false;
    // The caller's count select comes first and its first column is the count. Otherwise a first
    // page that is not full gives it: with pages of 100, 37 keys mean 37 rows. Only a full page
    // needs COUNT(*).
    if (!m_countValues.isEmpty()) {
        m_dbCount = m_countValues.first().toInt();
    } else if (first.keys.size() < m_openPageSize) {
        m_dbCount = int(first.keys.size());
    } else {
        QSqlQuery q = Exec(m_db, QStringLiteral("SELECT COUNT(*) FROM (%1) sub").arg(keySource()), keyParams());
        if (q.lastError().isValid() || !q.next()) {
            m_error = ErrorText(q.lastError());
            return false;
        }
        m_dbCount = q.value(0).toInt();
    }
    if (m_dbCount > 0) {
        // Every held page has exactly the keys its place calls for. When the count and the rows
        // read disagree, the page is cut or padded with empty keys, and its lastOrder may not
        // serve as a start for page 1.
        const int size = std::min<int>(m_dbCount, m_openPageSize);
        if (first.keys.size() != size)
            first.lastOrder.clear(); // not the page's last row
        first.keys.resize(size);
        first.used = ++m_clock;
        m_pages[0] = std::move(first);
    }
    return true;
}

// Returns the held page or reads it, and null when the number is out of range or the read fails.
// The pointer is good only while the page is held, and reading another page may let it go.
RecordSet::Page* RecordSet::page(int number) const
{
    const auto it = m_pages.find(number);
    if (it != m_pages.end()) {
        it->second.used = ++m_clock;
        return &it->second;
    }
    const int from = number * m_openPageSize;
    if (number < 0 || from >= m_dbCount)
        return nullptr;
    // The last page may be short: 250 rows in pages of 100 give page 2 the rows 200 to 249.
    const int to = std::min(from + m_openPageSize, m_dbCount);
    Page p;
    if (!seekPage(number, from, to - from, &p)) {
        // Far down a long list the page is read from the end: an offset costs the rows it skips.
        const bool fromEnd = m_dbCount - to < from && !reversedOrder().isEmpty();
        // Of 1000 rows in pages of 100, page 8 has 800 rows before it and 100 after, so it is read
        // from the end with offset 100.
        if (!readKeys(fromEnd ? m_dbCount - to : from, to - from, fromEnd, &p))
            return nullptr;
        // The page no longer lines up with its places, so its end values are dropped and
        // neighbouring pages are not sought from it.
        if (p.keys.size() != to - from) {
            p.firstOrder.clear();
            p.lastOrder.clear();
            p.keys.resize(to - from); // rows deleted elsewhere since open show empty
        }
    }
    p.used = ++m_clock;
    Page* out = &m_pages.emplace(number, std::move(p)).first->second;
    letGo();
    return out;
}

// Rows are numbered through: 0 to m_dbCount - 1 are in pages, and the tail follows. Null means
// that the row is not in the tail.
RecordSet::Row* RecordSet::tailRow(int row) const
{
    if (row < m_dbCount || row >= count())
        return nullptr;
    return &m_tail[row - m_dbCount];
}

const QVector<QVariant>* RecordSet::rowValues(int row) const
{
    if (Row* t = tailRow(row))
        return &t->values;
    Page* p = row >= 0 ? page(row / m_openPageSize) : nullptr;
    if (!p)
        return nullptr;
    const int at = row % m_openPageSize;
    // An empty inner vector means a row not read yet; a vector of m_fields.size() values means it
    // was read, even if all of them are empty. The test below and heldRows() rely on this
    // difference.
    if (p->values.isEmpty())
        p->values.resize(p->keys.size());
    if (p->values[at].isEmpty()) {
        // Rows are read a block at a time, about a screen: moving far down the
        // list reads the rows around the new one, not the whole page.
        const int block = std::max(1, m_openPageSize / 4);
        // With pages of 100 the block is 25, so position 60 reads positions 50 to 74.
        const int from = at / block * block;
        const int to = std::min<int>(from + block, p->keys.size());
        QStringList marks;
        // The rows come from the full select, so its own parameters are bound here, not
        // keyParams(), which may belong to a separate key select.
        QList<Binding> params = m_params;
        QHash<QString, int> wanted; // key text -> position in the page
        for (int i = from; i < to; ++i) {
            if (p->keys[i].isNull())
                continue;
            const QString mark = QStringLiteral(":rs_k%1").arg(i);
            marks << mark;
            params << Binding{mark, p->keys[i]};
            // IN returns rows in no set order, so each is put back by its key; as text, an int and
            // a qlonglong of the same value agree.
            wanted.insert(p->keys[i].toString(), i);
        }
        // Rows that vanished meanwhile show as empty rather than being read again and again.
        for (int i = from; i < to; ++i)
            p->values[i] = QVector<QVariant>(m_fields.size());
        if (!marks.isEmpty()) {
            QSqlQuery q = Exec(m_db,
                               QStringLiteral("SELECT * FROM %1 WHERE sub.%2 IN (%3)")
                                   .arg(wrapped(), m_keyColumn, marks.join(QStringLiteral(", "))),
                               params);
            // The block is set back to "not read", so a later call tries again instead of showing
            // blank rows.
            if (q.lastError().isValid()) {
                m_error = ErrorText(q.lastError());
                for (int i = from; i < to; ++i)
                    p->values[i].clear();
                return nullptr;
            }
            const int keyPos = m_fieldIndex.value(m_keyColumn.toLower(), -1);
            while (q.next()) {
                const auto it = wanted.constFind(q.value(keyPos).toString());
                if (it == wanted.cend())
                    continue;
                QVector<QVariant>& r = p->values[it.value()];
                for (int f = 0; f < m_fields.size(); ++f)
                    r[f] = normalized(q.value(f));
            }
        }
        // page() has just given this page the newest mark, so older pages lose their values before
        // it does.
        letGo();
    }
    return &p->values[at];
}

void RecordSet::storeRow(int row, const QVariant& key, const QVector<QVariant>& values)
{
    if (Row* t = tailRow(row)) {
        t->key = key;
        t->values = values;
        t->fetched = true;
        return;
    }
    // Reading the row first makes sure that its page is held and its values have their full size,
    // which the indexing below needs. If it cannot be read, nothing is stored.
    if (!rowValues(row))
        return;
    Page& p = m_pages[row / m_openPageSize];
    p.keys[row % m_openPageSize] = key;
    p.values[row % m_openPageSize] = values;
}

// Keeps two limits, the least recently used going first: pages holding values (m_maxRowPages) and
// pages held at all (m_maxKeyPages).
void RecordSet::letGo() const
{
    // The current row's page stays: its values are the originals an edit is compared with.
    const int pinned = m_current >= 0 && m_current < m_dbCount ? m_current / m_openPageSize : -1;
    const auto oldest = [&](bool withValues) {
        auto found = m_pages.end();
        int n = 0;
        for (auto it = m_pages.begin(); it != m_pages.end(); ++it) {
            if (withValues && it->second.values.isEmpty())
                continue;
            ++n;
            // The pinned page is counted but not chosen. If no other qualifies, `found` stays at
            // the end and the loops below stop, even above the limit.
            if (it->first != pinned && (found == m_pages.end() || it->second.used < found->second.used))
                found = it;
        }
        return std::pair{found, n};
    };
    // Only the values go here. The keys stay, so the rows can be read again by key without finding
    // the page anew.
    for (auto [it, n] = oldest(true); n > m_maxRowPages && it != m_pages.end(); std::tie(it, n) = oldest(true))
        it->second.values = {};
    for (auto [it, n] = oldest(false); n > m_maxKeyPages && it != m_pages.end(); std::tie(it, n) = oldest(false))
        m_pages.erase(it);
}

void RecordSet::storedRowRemoved(int row)
{
    // The rows after it move up a place: their pages are read again, their anchors move with them.
    m_pages.erase(m_pages.lower_bound(row / m_openPageSize), m_pages.end());
    m_anchors.erase(std::remove_if(m_anchors.begin(), m_anchors.end(), [row](const Anchor& a) { return a.row == row; }),
                    m_anchors.end());
    // The anchors stay sorted by row, which the search in seekPage() depends on; their even
    // spacing is not needed.
    for (Anchor& a : m_anchors)
        if (a.row > row)
            --a.row;
}

int RecordSet::heldRows() const
{
    int n = int(m_tail.size());
    for (const auto& [number, p] : m_pages)
        n += int(std::count_if(p.values.cbegin(), p.values.cend(), [](const auto& r) { return !r.isEmpty(); }));
    return n;
}

// Looks only at what is in memory. -1 means that the key is not held, not that the list lacks it.
int RecordSet::heldRowOfKey(const QVariant& key) const
{
    for (const auto& [number, p] : m_pages)
        for (int i = 0; i < p.keys.size(); ++i)
            if (sameKey(p.keys[i], key))
                return number * m_openPageSize + i;
    for (int i = 0; i < m_tail.size(); ++i)
        if (sameKey(m_tail[i].key, key))
            return m_dbCount + i;
    return -1;
}

// An empty result can mean a row out of range, a failed read or a row that has vanished.
QVariant RecordSet::keyAt(int row) const
{
    if (const Row* t = tailRow(row))
        return t->key;
    const Page* p = row >= 0 ? page(row / m_openPageSize) : nullptr;
    return p ? p->keys.value(row % m_openPageSize) : QVariant();
}

QVariant RecordSet::currentKey() const
{
    return keyAt(m_current);
}

// Visits the stored rows and then the tail until `visit` returns false. Stopping early still
// returns true; false means that the query failed, and then the tail is not visited either.
bool RecordSet::scanKeys(const std::function<bool(int row, const QVariant& key)>& visit) const
{
    if (m_dbCount > 0) {
        QList<Binding> params = keyParams();
        const QString filter = tailFilter(&params);
        QString sql = QStringLiteral("SELECT sub.%1 FROM (%2) sub").arg(m_keyColumn, keySource());
        if (!filter.isEmpty())
            sql += QStringLiteral(" WHERE ") + filter;
        if (const QString order = totalOrder(); !order.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + order;
        QSqlQuery q = Exec(m_db, sql, params);
        if (q.lastError().isValid()) {
            m_error = ErrorText(q.lastError());
            return false;
        }
        // The keys of the page being read: where the scan stops is usually where
        // the list is shown next, and its page would cost a deep read again.
        QVector<QVariant> pageKeys;
        // Bounded by m_dbCount, so that rows added elsewhere since open do not take numbers
        // belonging to the tail.
        for (int row = 0; row < m_dbCount && q.next(); ++row) {
            if (row % m_openPageSize == 0)
                pageKeys.clear();
            pageKeys.append(q.value(0));
            if (!visit(row, pageKeys.last())) {
                const int number = row / m_openPageSize;
                const int size = std::min(m_openPageSize, m_dbCount - number * m_openPageSize);
                // Completes the page around the stop: stopping at row 250 with pages of 100 has 51
                // keys of page 2, and up to 49 more are read.
                while (pageKeys.size() < size && q.next())
                    pageKeys.append(q.value(0));
                if (!m_pages.count(number)) {
                    pageKeys.resize(size); // rows deleted elsewhere since open show empty
                    // The scan does not read the order's values, so both ends stay empty and no
                    // neighbour is sought from this page.
                    m_pages.emplace(number, Page{pageKeys, {}, ++m_clock, {}, {}});
                    letGo();
                }
                return true;
            }
        }
    }
    for (int i = 0; i < m_tail.size(); ++i)
        if (!visit(m_dbCount + i, m_tail[i].key))
            return true;
    return true;
}

int RecordSet::rowOfKey(const QVariant& key) const
{
    if (!key.isValid() || key.isNull())
        return -1;
    // Covers the whole tail as well, so the steps below need to look only at stored rows.
    if (const int held = heldRowOfKey(key); held >= 0)
        return held;
    // A short list is read page by page (and kept); a long one has its keys streamed.
    const int pages = (m_dbCount + m_openPageSize - 1) / m_openPageSize;
    if (pages <= m_maxRowPages) {
        for (int row = 0; row < m_dbCount; ++row)
            if (sameKey(keyAt(row), key))
                return row;
        return -1;
    }
    bool decided = false;
    // `decided` tells a definite -1, the key is not listed, from a count that could not settle it
    // and leaves the matter to the scan.
    if (const int counted = rowOfKeyByCount(key, &decided); decided)
        return counted;
    int found = -1;
    scanKeys([&](int row, const QVariant& k) {
        if (!sameKey(k, key))
            return true;
        found = row;
        return false;
    });
    return found;
}

// Finds the nearest match beyond `from` and wraps round. With matches at 3, 8 and 15, going
// forward from 8 gives 15 and from 15 gives 3; going backward from 3 gives 15. Row `from` itself
// comes back if it is the only match, and -1 if there is none.
int RecordSet::findRow(const std::function<bool(const QVariant& key)>& match, int from, bool forward) const
{
    int firstAfter = -1;
    int firstAny = -1;
    int lastBefore = -1;
    int lastAny = -1;
    scanKeys([&](int row, const QVariant& k) {
        if (k.isNull() || !match(k))
            return true;
        if (forward) {
            if (row > from) {
                firstAfter = row;
                return false;
            }
            if (firstAny < 0)
                firstAny = row;
        } else {
            // Going backward needs the whole scan: the nearest match before `from` is known only
            // once later rows are seen, and the wrap needs the very last match.
            if (row < from)
                lastBefore = row;
            lastAny = row;
        }
        return true;
    });
    if (forward)
        return firstAfter >= 0 ? firstAfter : firstAny;
    return lastBefore >= 0 ? lastBefore : lastAny;
}

bool RecordSet::ensureFetched(int row) const
{
    return rowValues(row) != nullptr;
}

} // namespace tarvex
