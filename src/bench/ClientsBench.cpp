/*
 * Measures how saves and reads hold up when several threads work on one database at once. For each
 * client count, RunClientsBench starts that many threads on runClient, lets them go together
 * through a latch, waits for them and merges their results into one round. Its own admin
 * connection counts the instruments before and after and deletes the added ones. A refused save
 * only shows in the round's figures; the run returns false when the admin connection does not open
 * or a clean-up fails.
 */
#include "bench/ClientsBench.h"

#include "foundation/records/RecordSet.h"
#include "foundation/records/RecordWriter.h"
#include "ledger/InstrumentRules.h"
#include "ledger/LedgerStore.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QThread>
#include <algorithm>
#include <latch>
#include <memory>
#include <random>

namespace tarvex {

namespace {

// The clean-up deletes every instrument whose code starts with this, so no instrument worth
// keeping may use it.
const QString kCodePrefix = QStringLiteral("BENCH-");

// Written by one client's thread without a lock and read by RunClientsBench only after that thread
// has ended.
struct ClientResult
{
    QList<double> saves;
    QList<double> reads;
    int failures = 0;
    QString firstError;
};

// Takes the list by value because it sorts it. An even count gives the upper of the two middle
// values: 1, 2, 3, 4 gives 3.
double median(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs on the client's own thread and opens the connection there, since Qt wants a connection used
// only in the thread that created it. The inner block destroys everything that holds the
// connection before it is closed by name.
void runClient(const ConnectionParams& params, int client, int saves, int maxKey, std::latch& start,
               ClientResult* result)
{
    const QString name = QStringLiteral("bench_client_%1").arg(client);
    QString error;
    if (!OpenDatabase(params, name, &error)) {
        result->failures = saves;
        result->firstError = error;
        // A client without a connection must still arrive: the latch counts it, and the others
        // would wait forever.
        start.arrive_and_wait();
        return;
    }
    {
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        InstrumentRules rules(db);
        rules.setAccount(QStringLiteral("bench"));
        RecordSet rs(db);
        // The dash after the client number keeps client 1 from also listing the rows of client 10.
        rules.configure(rs);
        // The list a window shows after adding: its own new rows.
        rs.setQuery(QStringLiteral("SELECT * FROM D_YiQiSheBei WHERE SheBeiBianHao LIKE '%1%2-%%'")
                        .arg(kCodePrefix)
                        .arg(client));
        rs.open();
        LedgerStore store(db);
        // A fixed seed per client, so that each round asks for the same sequence of keys.
        std::mt19937 random(quint32(client + 1));
        start.arrive_and_wait();
        for (int i = 0; i < saves; ++i) {
            QElapsedTimer timer;
            timer.start();
            bool ok = rs.append();
            if (ok) {
                rs.setValue(QStringLiteral("SheBeiMingCheng"), QStringLiteral("并发测试仪器"));
                rs.setValue(QStringLiteral("SheBeiBianHao"),
                            QStringLiteral("%1%2-%3").arg(kCodePrefix).arg(client).arg(i));
                ok = rs.post();
            }
            result->saves << timer.nsecsElapsed() / 1e6;
            if (!ok) {
                ++result->failures;
                // Keeps the first failure only, and prefers a rule's refusal to the record set's
                // own error.
                if (result->firstError.isEmpty())
                    result->firstError = rs.lastRefusal() ? rs.lastRefusal()->message : rs.lastError();
                rs.cancel();
            }
            timer.restart();
            QString readError;
            // A key from 1 to maxKey; the max() keeps the remainder from dividing by zero on an
            // empty table.
            store.linkedInfo(int(random() % quint32(std::max(1, maxKey))) + 1, &readError);
            result->reads << timer.nsecsElapsed() / 1e6;
        }
    }
    CloseDatabase(name);
}

} // namespace

bool RunClientsBench(const ConnectionParams& params, const ClientsBenchOptions& options,
                     QList<ClientsBenchRound>* rounds, QString* error)
{
    const QString admin = QStringLiteral("bench_clients_admin");
    if (!OpenDatabase(params, admin, error))
        return false;
    bool ok = true;
    {
        const QSqlDatabase db = QSqlDatabase::database(admin, false);
        // The rows the clients added, by their code's prefix.
        const auto cleanup = [&] {
            const WriteOutcome removed =
                RecordWriter(db, QStringLiteral("D_YiQiSheBei"))
                    .removeWhere(QStringLiteral("SheBeiBianHao LIKE :p"),
                                 {{QStringLiteral(":p"), QString(kCodePrefix) + QLatin1Char('%')}});
            if (!removed.ok && error)
                *error = removed.message();
            return removed.ok;
        };
        const auto rows = [&] { return ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")).toInt(); };
        // Rows left by a run that stopped early would have the same codes as the new ones.
        ok = cleanup();
        const int maxKey = ScalarValue(db, QStringLiteral("SELECT MAX(BianHao) FROM D_YiQiSheBei")).toInt();
        for (int clients : options.clients) {
            if (!ok)
                break;
            const int before = rows();
            // Sized before the threads start, as each keeps a pointer to its element.
            std::vector<ClientResult> results(clients);
            std::vector<std::unique_ptr<QThread>> threads;
            // One place per client and one for this thread, so that the wall clock starts once all
            // connections are open.
            std::latch start(clients + 1);
            for (int c = 0; c < clients; ++c) {
                threads.emplace_back(
                    QThread::create(runClient, params, c, options.saves, maxKey, std::ref(start), &results[c]));
                threads.back()->start();
            }
            QElapsedTimer wall;
            start.arrive_and_wait();
            wall.start();
            for (auto& t : threads)
                t->wait();
            ClientsBenchRound round;
            round.clients = clients;
            round.seconds = wall.nsecsElapsed() / 1e9;
            QList<double> saves, reads;
            for (const ClientResult& r : results) {
                saves += r.saves;
                reads += r.reads;
                round.failures += r.failures;
                if (round.firstError.isEmpty())
                    round.firstError = r.firstError;
            }
            round.saves = int(saves.size()) - round.failures;
            round.slowestMs = saves.isEmpty() ? 0 : *std::max_element(saves.cbegin(), saves.cend());
            round.medianMs = median(saves);
            round.readMedianMs = median(reads);
            // Counted before the clean-up below, which removes these rows.
            round.rowsAdded = rows() - before;
            rounds->append(round);
            // The next round uses the same codes again, so a failed clean-up ends the loop.
            ok = cleanup();
        }
    }
    CloseDatabase(admin);
    return ok;
}

QString FormatClientsBench(const QString& title, const QList<ClientsBenchRound>& rounds)
{
    QString out = title + QLatin1Char('\n');
    out += QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8\n")
               .arg(QStringLiteral("clients"), 7)
               .arg(QStringLiteral("saves"), 7)
               .arg(QStringLiteral("errors"), 7)
               .arg(QStringLiteral("rows"), 7)
               .arg(QStringLiteral("saves/s"), 9)
               .arg(QStringLiteral("median ms"), 10)
               .arg(QStringLiteral("slowest ms"), 11)
               .arg(QStringLiteral("read ms"), 8);
    for (const ClientsBenchRound& r : rounds) {
        // Saves per second are over the round's wall time, which includes the reads: 4000 saves in
        // 8 s print as 500.
        out += QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8\n")
                   .arg(r.clients, 7)
                   .arg(r.saves, 7)
                   .arg(r.failures, 7)
                   .arg(r.rowsAdded, 7)
                   .arg(r.seconds > 0 ? r.saves / r.seconds : 0, 9, 'f', 0)
                   .arg(r.medianMs, 10, 'f', 1)
                   .arg(r.slowestMs, 11, 'f', 1)
                   .arg(r.readMedianMs, 8, 'f', 1);
        if (!r.firstError.isEmpty())
            out += QStringLiteral("        first error: %1\n").arg(r.firstError);
    }
    return out;
}

} // namespace tarvex
