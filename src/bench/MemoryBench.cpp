/*
 * Measures the resident memory of the process as lists are opened and scrolled on one fresh
 * connection. RunMemoryBench opens the ledger list, the query list and the reminder lists in turn
 * and keeps each alive while the next opens, so the steps add up. A last step is taken once all
 * are destroyed. When a list fails, the steps measured before it stay in the caller's list.
 * FormatMemoryTable sets each step against the goal.
 */
#include "bench/MemoryBench.h"

#include "documents/CatalogTree.h"
#include "foundation/records/RecordSet.h"
#include "ledger/InstrumentQuery.h"
#include "ledger/InstrumentRules.h"
#include "ledger/LedgerStore.h"
#include "reminders/ReminderQueries.h"

#include <QElapsedTimer>
#include <memory>
#include <vector>

namespace tarvex {

namespace {

// Screens read on the way from the first row to the last.
constexpr int kScrollStops = 200;

// As a user drags the scroll bar from top to bottom: the screen at each of a
// number of positions spread over the list, the last one included.
void scroll(const QAbstractItemModel& model, int screenRows)
{
    // With 10000 rows and screens of 40, the last top row is 9960 and the 200 stops lie about 50
    // rows apart: 0, 50, 100 and so on to 9960. A list of 100 rows has just 61 possible tops, and
    // each is read.
    const int rows = model.rowCount();
    const int lastTop = std::max(0, rows - screenRows);
    const int stops = std::min(kScrollStops, lastTop + 1);
    // A list that fits on one screen has a single stop, which would make the divisor zero. The
    // product is taken in 64 bits because a long list times the stop number can pass the range of
    // int.
    for (int i = 0; i < stops; ++i)
        ReadBenchScreen(model, screenRows, stops == 1 ? 0 : int(qint64(lastTop) * i / (stops - 1)));
}

// Megabytes of a million bytes, as the goal is given.
QString mb(qint64 kib)
{
    // 100000 KiB give 102.4.
    return QString::number(kib * 1024 / 1e6, 'f', 1);
}

} // namespace

// Can be called again on the same record set with other days, as RunMemoryBench does for the two
// tabs of a page. The error is written only on failure and must not be null.
bool OpenBenchReminderList(RecordSet& rs, const ReminderListDef& list, int days, QString* error)
{
    rs.setTable(list.source, list.keyColumn, RecordSet::KeyMode::Database);
    rs.setReadOnly(true);
    rs.setColumns(list.columns);
    SetReminderQuery(rs, list, days, {});
    if (rs.open())
        return true;
    *error = rs.lastError();
    return false;
}

bool RunMemoryBench(const QSqlDatabase& like, int screenRows, QList<MemoryStep>* steps, QString* error)
{
    // Declared first so that it is destroyed last, after the copy in db and all the lists.
    FreshConnection connection(like);
    if (!connection.isOpen()) {
        *error = connection.error();
        return false;
    }
    const QSqlDatabase db = connection.db();
    steps->clear();
    // The baseline: the connection is already open, so its cost is not charged to the first list.
    steps->append({QStringLiteral("before any list"), 0, ResidentKiB(), 0});
    QElapsedTimer timer;

    {
        // Everything that reads through the connection is gone before it closes.
        LedgerStore store(db);
        InstrumentRules rules(db);
        LedgerListModel ledger(db);
        rules.setAccount(QStringLiteral("Admin"));
        rules.configure(ledger);
        CatalogTree tree(CatalogInstances::InstrumentCategories(), db);
        timer.start();
        // The list is not opened when the tree fails to load; its error is then empty and the
        // tree's text is reported instead.
        if (!tree.LoadTree() || !store.showCategory(ledger, tree, CatalogTree::RootID)) {
            *error = QStringLiteral("ledger list: ") +
                     (ledger.lastError().isEmpty() ? tree.resultText() : ledger.lastError());
            return false;
        }
        scroll(ledger, screenRows);
        steps->append({QStringLiteral("ledger list, root selected, scrolled"), ledger.rowCount(), ResidentKiB(),
                       timer.nsecsElapsed() / 1e6});

        InstrumentQueryList query(db);
        timer.start();
        if (!query.run(InstrumentQueryCriteria())) {
            *error = QStringLiteral("query: ") + query.queryError();
            return false;
        }
        scroll(query, screenRows);
        steps->append({QStringLiteral("+ query window, no criterion, scrolled"), query.rowCount(), ResidentKiB(),
                       timer.nsecsElapsed() / 1e6});

        // The reminder window keeps one list per page; each page is looked at
        // on both of its tabs, the overdue one last.
        QString why;
        // A setting without a value counts as 0 days; only a reported error ends the run.
        const int wakeDays = ReadWakeDays(db, kInstrumentWakeTable, &why).value_or(0);
        if (!why.isEmpty()) {
            *error = QStringLiteral("reminder settings: ") + why;
            return false;
        }
        // Holds every page's list until the block ends, so that the step below measures them all
        // together.
        std::vector<std::unique_ptr<RecordSet>> pages;
        qint64 reminderRows = 0;
        timer.start();
        for (const ReminderKind kind : ReminderKinds()) {
            pages.push_back(std::make_unique<RecordSet>(db));
            RecordSet& rs = *pages.back();
            // The second pass reopens the same record set, yet both passes add to the row count:
            // 30 and 12 rows show as 42.
            for (const int days : {wakeDays, 0}) {
                if (!OpenBenchReminderList(rs, ReminderListOf(kind), days, &why)) {
                    *error = QStringLiteral("reminder list: ") + why;
                    return false;
                }
                scroll(rs, screenRows);
                reminderRows += rs.rowCount();
            }
        }
        steps->append({QStringLiteral("+ reminder window, every page and tab, scrolled"), reminderRows, ResidentKiB(),
                       timer.nsecsElapsed() / 1e6});
    }
    // The lists are gone but the connection is still open, so this shows what the process keeps
    // after closing them.
    steps->append({QStringLiteral("lists closed"), 0, ResidentKiB(), 0});
    return true;
}

QString FormatMemoryTable(const QList<MemoryStep>& steps, qint64 goalKiB)
{
    // The first column fits the longest step name, with at least 20 characters and a gap of two.
    int width = 20;
    for (const MemoryStep& s : steps)
        width = std::max(width, int(s.what.size()));
    QString out = QStringLiteral("%1%2%3%4  %5  met\n")
                      .arg(QStringLiteral("resident memory").leftJustified(width + 2))
                      .arg(QStringLiteral("rows"), 10)
                      .arg(QStringLiteral("ms"), 10)
                      .arg(QStringLiteral("RSS MB"), 10)
                      .arg(QStringLiteral("goal MB"), 8);
    // The goal is compared in KiB, before rounding: 200010 against 200000 KiB prints 204.8 on both
    // sides and still NO.
    for (const MemoryStep& s : steps)
        out += QStringLiteral("%1%2%3%4  %5  %6\n")
                   .arg(s.what.leftJustified(width + 2))
                   .arg(s.rows, 10)
                   .arg(QString::number(s.scrollMs, 'f', 1), 10)
                   .arg(mb(s.residentKiB), 10)
                   .arg(mb(goalKiB), 8)
                   .arg(s.residentKiB <= goalKiB ? QStringLiteral("yes") : QStringLiteral("NO"));
    // The peak belongs to the process, so work done before this benchmark counts in it as well.
    out += QStringLiteral("peak resident memory (VmHWM) of the whole run: %1 MB\n").arg(mb(PeakResidentKiB()));
    return out;
}

} // namespace tarvex
