/*
 * Times on a given database what a user waits for and prints the figures as a table.
 * RunBenchProgram checks the arguments, opens the database and fills it if asked, then runs the
 * query timings and after them the ledger's, which delete instruments. Bench takes one list model
 * through opening, moving, saving and deleting; each step works on the rows the step before it
 * left, so their order matters. A timed run adds a sample to its BenchTiming, and the first
 * failure ends the whole run with its reason in m_error.
 */
#include "cli/LedgerBench.h"

#include "cli/QueryBench.h"

#include "documents/CatalogTree.h"
#include "foundation/Schema.h"
#include "foundation/Spreadsheet.h"
#include "ledger/DemoData.h"
#include "ledger/InstrumentRules.h"
#include "ledger/LedgerStore.h"
#include "ledger/Registers.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <memory>

namespace tarvex {

namespace {

// Works on a copy, so a timing's own samples keep the order they ran in, which first() depends on.
QList<double> sorted(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// The fields of the edit page (" 输入数据 "), read for the current instrument.
const QStringList kEditFields = {
    QStringLiteral("SheBeiBianHao"),     QStringLiteral("GuZiBianHao"),  QStringLiteral("SheBeiMingCheng"),
    QStringLiteral("SheBeiPinPai"),      QStringLiteral("ChuChangBianHao"), QStringLiteral("XingHaoGuiGe"),
    QStringLiteral("JingDu"),            QStringLiteral("SheBeiDengJi"), QStringLiteral("ShengChanRiQi"),
    QStringLiteral("DanJia"),            QStringLiteral("GouRuRiQi"),    QStringLiteral("ShengChanChangJia"),
    QStringLiteral("CatalogID"),         QStringLiteral("SheBeiZhuangTai"), QStringLiteral("PeiShuDanWei"),
    QStringLiteral("CunFanWeiZi"),       QStringLiteral("JianDingZhouQi"), QStringLiteral("ZheJiuNianXian"),
    QStringLiteral("BeiZhu")};

// One pass of the ledger timings. The steps share m_rs: its open rows and its current row carry
// over from one to the next. The generator starts from the seed in the options, so the same seed
// on the same data draws the same row numbers.
class Bench : public BenchRunner
{
public:
    Bench(QSqlDatabase db, const BenchOptions& options)
        : m_db(db), m_opt(options), m_rng(options.seed), m_store(db), m_rules(db), m_rs(db),
          m_tree(CatalogInstances::InstrumentCategories(), db)
    {
        // No window supplies an account or a selected category here, so both are fixed: Admin and
        // 0.
        m_rules.setAccount(QStringLiteral("Admin"));
        m_rules.setNewCatalogId([] { return 0; });
        m_rules.configure(m_rs);
        for (const RegisterDescriptor& d : RegisterDescriptors())
            m_registers.push_back(std::make_unique<RegisterList>(d, db));
    }

    bool run(QList<BenchTiming>* out, QString* error);

private:
    // bounded(n) gives 0 to n - 1, so 10 rows give 0 to 9. The list must not be empty: run tests
    // that before the first call, and the delete loop again before each of its own.
    int randomRow() { return int(m_rng.bounded(quint32(m_rs.count()))); }

    // Needs m_tree loaded, since the root's subtree is where the category IDs come from.
    bool openRoot() { return m_store.showCatalogs(m_rs, m_tree.SubtreeIDs(CatalogTree::RootID)); }
    bool moveTo(int row, bool everyRegister = true);

    QSqlDatabase m_db;
    BenchOptions m_opt;
    QRandomGenerator m_rng;
    LedgerStore m_store;
    InstrumentRules m_rules;
    LedgerListModel m_rs;
    CatalogTree m_tree;
    std::vector<std::unique_ptr<RegisterList>> m_registers;
};

// As the window does when the current instrument changes: the row for the
// edit page, the linked information, and every register reopened for it (the
// accessories' calibrations for the first accessory) with its first screen;
// or only the register of the tab shown first (the calibration records).
bool Bench::moveTo(int row, bool everyRegister)
{
    if (!m_rs.setCurrentRow(row))
        return fail(QStringLiteral("move"), m_rs.lastError());
    // The values are thrown away; fetching them is the cost to be measured.
    for (const QString& f : kEditFields)
        (void)m_rs.value(f);
    const QVariant key = m_rs.currentKey();
    QString error;
    (void)m_store.linkedInfo(key, &error);
    if (!error.isEmpty())
        return fail(QStringLiteral("linked information"), error);
    // Filled when the accessories register has been opened below, so the accessories' calibrations
    // get a key only if their register comes later in m_registers. For an instrument without
    // accessories it stays an invalid QVariant, and the calibrations are opened with that.
    QVariant accessory;
    for (const auto& list : m_registers) {
        const bool calibrations = list->descriptor().id == RegisterId::AccessoryCalibration;
        if (!list->open(calibrations ? accessory : key))
            return fail(list->descriptor().table, list->records()->lastError());
        ReadBenchScreen(*list->records(), m_opt.screenRows);
        if (list->descriptor().id == RegisterId::Accessories && !list->records()->isEmpty())
            accessory = list->records()->currentKey();
        if (!everyRegister)
            break;
    }
    return true;
}

// The timings are gathered in locals and *out is set only at the end, so a failed run leaves the
// caller's list as it was. Saves committed before the failure are not taken back.
bool Bench::run(QList<BenchTiming>* out, QString* error)
{
    // The steps leave their reason in m_error; this hands it to the caller, who may pass a null
    // error.
    const auto done = [&](bool ok) {
        if (!ok && error)
            *error = m_error;
        return ok;
    };
    if (!m_tree.LoadTree())
        return done(fail(QStringLiteral("category tree"), m_tree.resultText()));

    // The braces fill operation, samples and goalMs in turn: no samples yet, and a goal of 1000
    // ms.
    BenchTiming list{QStringLiteral("list, root selected: open + first screen"), {}, 1000};
    for (int i = 0; i < m_opt.runs; ++i)
        if (!time(list, [&] {
                if (!openRoot())
                    return fail(QStringLiteral("list"), m_rs.lastError());
                ReadBenchScreen(m_rs, m_opt.screenRows);
                return true;
            }))
            return done(false);
    // The steps below draw random rows, which needs at least one.
    if (m_rs.isEmpty())
        return done(fail(QStringLiteral("list"), QStringLiteral("the database holds no instruments")));

    BenchTiming category{QStringLiteral("select a category: reopen + first screen"), {}, 1000};
    // The runs go round the categories directly under the root: with 3 of them and 15 runs, each
    // is opened 5 times. If there are none, the timing keeps no samples and the table shows 0 runs
    // for it.
    const QList<int> tops = m_tree.childrenOf(CatalogTree::RootID);
    if (!tops.isEmpty())
        for (int i = 0; i < m_opt.runs; ++i)
            if (!time(category, [&] {
                    if (!m_store.showCatalogs(m_rs, m_tree.SubtreeIDs(tops[i % tops.size()])))
                        return fail(QStringLiteral("category"), m_rs.lastError());
                    ReadBenchScreen(m_rs, m_opt.screenRows);
                    return true;
                }))
                return done(false);

    // The category runs left the list narrowed to one branch. The moves are to draw from all
    // instruments, so the root is opened again, outside the timed work.
    if (!openRoot())
        return done(fail(QStringLiteral("list"), m_rs.lastError()));
    BenchTiming move{QStringLiteral("move to another instrument: row + linked info + every register"), {}, 50};
    for (int i = 0; i < m_opt.runs; ++i) {
        // Drawn before the clock starts, so the sample holds the move alone.
        const int row = randomRow();
        if (!time(move, [&] { return moveTo(row); }))
            return done(false);
    }
    BenchTiming moveShown{QStringLiteral("move to another instrument: row + linked info + shown register"), {}, 50};
    for (int i = 0; i < m_opt.runs; ++i) {
        const int row = randomRow();
        if (!time(moveShown, [&] { return moveTo(row, false); }))
            return done(false);
    }

    // Saves alternate between a changed code and the original one, so that the
    // database ends as it was; both run the duplicate query.
    BenchTiming save{QStringLiteral("save an edited instrument: checks + post"), {}, 50};
    for (int i = 0; i < m_opt.runs; ++i) {
        // Only an even run moves to another row; an odd one has to stay on the row that the run
        // before it changed. From the code A1 an even run saves A1-B, and the odd run after it
        // reads that and cuts two characters, giving A1 again.
        if (i % 2 == 0 && !moveTo(randomRow()))
            return done(false);
        const QString code = m_rs.value(QStringLiteral("SheBeiBianHao")).toString();
        const QString changed = i % 2 == 0 ? code + QStringLiteral("-B") : code.chopped(2);
        if (!time(save, [&] {
                m_rs.setValue(QStringLiteral("SheBeiBianHao"), changed);
                // Checked after the value is set, because the edited row is what the rules must
                // judge, and before the transaction begins, so a refused save has nothing to undo
                // there.
                if (const std::optional<Refusal> refusal = m_rules.checkSave(m_rs))
                    return fail(QStringLiteral("save"), refusal->message);
                Transaction t(m_db);
                if (!m_rs.post())
                    return fail(QStringLiteral("save"), m_rs.lastError());
                // The commit is part of the timed work, as a save is not finished without it.
                if (!t.commit())
                    return fail(QStringLiteral("save"), t.errorText());
                return true;
            }))
            return done(false);
    }

    BenchTiming remove{QStringLiteral("delete an instrument with its registers"), {}, 0};
    // Ends early if the list runs empty: with 10 instruments and 15 runs at most 10 are deleted,
    // and the table's runs column shows the smaller number.
    for (int i = 0; i < m_opt.runs && !m_rs.isEmpty(); ++i) {
        // Choosing the row stays outside the clock; only the deletion is timed.
        if (!m_rs.setCurrentRow(randomRow()))
            return done(fail(QStringLiteral("delete"), m_rs.lastError()));
        if (!time(remove, [&] {
                QString why;
                // fail returns false, so the right side stores the reason and the lambda still
                // reports failure.
                return m_store.deleteCurrentInstrument(m_rs, &why) || fail(QStringLiteral("delete"), why);
            }))
            return done(false);
    }
    *out = {list, category, move, moveShown, save, remove};
    return done(true);
}

// Drops the views and creates them as the program defines them now, so that a
// demo database made by an older build is measured with today's views.
bool recreateViews(const QSqlDatabase& db, QString* error)
{
    // SQLite and PostgreSQL both accept DDL inside a transaction, so the drops and the new
    // definitions take effect together at the commit.
    Transaction t(db);
    // DDL is run unprepared: PostgreSQL cannot prepare it.
    const auto run = [&](const QString& sql) {
        QSqlQuery q(db);
        if (q.exec(sql))
            return true;
        *error = q.lastError().text();
        return false;
    };
    // Dropped from the last name to the first, so that a view which reads from one listed before
    // it goes first. PostgreSQL refuses to drop a view that another still depends on.
    QStringList names = ViewNames();
    std::reverse(names.begin(), names.end());
    for (const QString& name : names)
        if (!run(QStringLiteral("DROP VIEW IF EXISTS ") + name))
            return false;
    for (const QString& statement : ViewStatements(EngineOf(db)))
        if (!run(statement))
            return false;
    if (!t.commit()) {
        *error = t.errorText();
        return false;
    }
    return true;
}

QString loadAverage()
{
    // Linux keeps the load figures here. Elsewhere the open fails, and the empty result makes
    // RunBenchProgram leave out the load line. The first field is the average over one minute: a
    // line starting "0.42 0.35 0.30" gives 0.42.
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readLine()).section(QLatin1Char(' '), 0, 0);
}

// One decimal and never an exponent: 1234.56 becomes 1234.6.
QString ms(double v)
{
    return QString::number(v, 'f', 1);
}

} // namespace

// Asks for the cells one by one, as a view does when it paints, so that text a model works out on
// request is worked out within the time measured. A model with fewer rows is read to its end: with
// 12 rows and a screen of 40, 12 are read.
void ReadBenchScreen(const QAbstractItemModel& model, int rows)
{
    const int n = std::min(rows, model.rowCount());
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            (void)model.data(model.index(r, c), Qt::DisplayRole);
}

// The sample that ran first, not the smallest one; it can include the cost of caches that later
// runs find filled.
double BenchTiming::first() const
{
    return samples.isEmpty() ? 0 : samples.first();
}

// An odd count takes the middle sample, index 7 of 15; an even one the mean of the middle two, so
// 10, 20, 30 and 50 give 25. One slow run therefore moves it little. Without samples it is 0.
double BenchTiming::median() const
{
    if (samples.isEmpty())
        return 0;
    const QList<double> s = sorted(samples);
    const int n = int(s.size());
    return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
}

double BenchTiming::min() const
{
    return samples.isEmpty() ? 0 : sorted(samples).first();
}

double BenchTiming::max() const
{
    return samples.isEmpty() ? 0 : sorted(samples).last();
}

// timings must not be null, as it is written without a test on success; error may be null.
bool RunLedgerBench(const QSqlDatabase& db, const BenchOptions& options, QList<BenchTiming>* timings, QString* error)
{
    Bench bench(db, options);
    return bench.run(timings, error);
}

QString FormatBenchTable(const QString& title, const QList<BenchTiming>& timings)
{
    // Padded by the width shown on a terminal, a CJK character taking two.
    int width = 9;
    // The starting 9 is the length of the heading "operation". Since width is at least that of the
    // widest name, the padding computed in row is never less than 2 spaces, and the count given to
    // QString cannot be negative.
    for (const BenchTiming& t : timings)
        width = std::max(width, SheetTextUnits(t.operation));
    QString out = title + QLatin1Char('\n');
    // A cell is padded on the left to 10 characters and not cut if longer, so a long figure pushes
    // its line to the right but stays whole.
    const auto row = [&](const QString& op, const QStringList& cells) {
        QString line = op + QString(width + 2 - SheetTextUnits(op), QLatin1Char(' '));
        for (const QString& c : cells)
            line += c.rightJustified(10);
        out += line.trimmed() == QString() ? QString() : line + QLatin1Char('\n');
    };
    row(QStringLiteral("operation"), {QStringLiteral("runs"), QStringLiteral("first ms"), QStringLiteral("median ms"),
                                      QStringLiteral("min ms"), QStringLiteral("max ms"), QStringLiteral("goal ms"),
                                      QStringLiteral("met")});
    for (const BenchTiming& t : timings) {
        const QString goal = t.goalMs > 0 ? ms(t.goalMs) : QStringLiteral("-");
        // The exact median is compared, not the rounded text, and equality counts as met: against
        // a goal of 50, a median of 50.04 is printed as 50.0 and still gives NO.
        const QString met = t.goalMs <= 0 ? QStringLiteral("-")
                            : t.median() <= t.goalMs ? QStringLiteral("yes")
                                                     : QStringLiteral("NO");
        row(t.operation, {QString::number(t.samples.size()), ms(t.first()), ms(t.median()), ms(t.min()), ms(t.max()),
                          goal, met});
    }
    return out;
}

// Returns 2 for wrong arguments, all found before the database is opened, and 1 for a failure to
// open, fill or measure it.
int RunBenchProgram(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times on a database what a user waits for: the login-time reminder check, the reminder\n"
                       "window, the instrument query and its export to .xlsx (compared with LibreOffice converting\n"
                       "the same rows from CSV), then the instrument ledger's operations as the ledger window does\n"
                       "them. The database is changed: saved codes are restored, but the deleted instruments are gone.\n"
                       "  tarvex-bench --sqlite PATH [--generate N [--force]]\n"
                       "  tarvex-bench --pg \"host=... port=... dbname=... user=...\" [--generate N [--force]]"));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("sqlite"), QStringLiteral("SQLite database file (created with --generate)."),
                      QStringLiteral("PATH")});
    parser.addOption({QStringLiteral("pg"), QStringLiteral("PostgreSQL database (libpq key=value string)."),
                      QStringLiteral("CONNINFO")});
    parser.addOption({QStringLiteral("generate"),
                      QStringLiteral("First fill the database with a demo organisation of N instruments."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("force"), QStringLiteral("With --generate: empty the demo's tables first.")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Timed runs of each operation (default 15)."),
                      QStringLiteral("R"), QStringLiteral("15")});
    parser.addOption({QStringLiteral("refresh-views"),
                      QStringLiteral("First recreate the views as this build defines them (the database is a copy).")});
    parser.addOption({QStringLiteral("only"),
                      QStringLiteral("Only the ledger's operations, or only the reminders, query and export."),
                      QStringLiteral("ledger|query")});
    parser.addOption({QStringLiteral("export-runs"),
                      QStringLiteral("Timed runs of each whole-list export and conversion (default 3)."),
                      QStringLiteral("R"), QStringLiteral("3")});
    parser.addOption({QStringLiteral("work-dir"),
                      QStringLiteral("Folder for the exported files (kept); default a temporary folder."),
                      QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("soffice"),
                      QStringLiteral("LibreOffice's program for the comparison (default soffice on PATH; - skips it)."),
                      QStringLiteral("PROGRAM")});
    // parse, unlike process, neither prints nor ends the program, so errors and help go to the
    // caller's streams and the status is returned.
    if (!parser.parse(args)) {
        err << "tarvex-bench: " << parser.errorText() << "\n";
        return 2;
    }
    // Handled before the checks below, so that --help works without a database option.
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        return 0;
    }
    const bool sqlite = parser.isSet(QStringLiteral("sqlite"));
    // The two are equal when both options are given or neither is, and each case is refused.
    if (sqlite == parser.isSet(QStringLiteral("pg")) || !parser.positionalArguments().isEmpty()) {
        err << "tarvex-bench: give exactly one of --sqlite PATH or --pg CONNINFO (see --help)\n";
        return 2;
    }
    BenchOptions options;
    bool ok = false;
    options.runs = parser.value(QStringLiteral("runs")).toInt(&ok);
    if (!ok || options.runs < 1) {
        err << "tarvex-bench: --runs must be a positive number\n";
        return 2;
    }
    QueryBenchOptions queryOptions;
    queryOptions.runs = options.runs;
    queryOptions.exportRuns = parser.value(QStringLiteral("export-runs")).toInt(&ok);
    if (!ok || queryOptions.exportRuns < 1) {
        err << "tarvex-bench: --export-runs must be a positive number\n";
        return 2;
    }
    queryOptions.workDir = parser.value(QStringLiteral("work-dir"));
    queryOptions.soffice = parser.value(QStringLiteral("soffice"));
    const QString only = parser.value(QStringLiteral("only"));
    if (!only.isEmpty() && only != QLatin1String("ledger") && only != QLatin1String("query")) {
        err << "tarvex-bench: --only takes ledger or query\n";
        return 2;
    }
    const bool generate = parser.isSet(QStringLiteral("generate"));
    // Without --generate the value is empty, which leaves 0 and ok false; so the test below looks
    // at ok only if the option was given.
    const int instruments = parser.value(QStringLiteral("generate")).toInt(&ok);
    if (generate && (!ok || instruments < 1)) {
        err << "tarvex-bench: --generate must be a positive number\n";
        return 2;
    }

    ConnectionParams p;
    QString error;
    if (sqlite) {
        p.engine = Engine::SQLite;
        p.sqlitePath = QFileInfo(parser.value(QStringLiteral("sqlite"))).absoluteFilePath();
    } else if (!ConnectionParams::fromConnInfo(parser.value(QStringLiteral("pg")), &p, &error)) {
        err << "tarvex-bench: --pg: " << error << "\n";
        return 2;
    }
    // The main connection: code that works on it, as the main window's
    // reminder checks do, then works on the database measured.
    const QString connection = QString::fromLatin1(MainConnectionName);
    // The last argument is true only for SQLite with --generate, which may start from a file that
    // does not exist yet.
    if (!OpenDatabase(p, connection, &error, sqlite && generate)) {
        err << "tarvex-bench: cannot open " << p.describe() << ": " << error << "\n";
        return 1;
    }
    int rc = 0;
    {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        if (generate) {
            // The tables are created only if they are missing, so --generate takes a new database
            // as well as one that has them; --force then decides whether the demo's tables are
            // emptied first.
            if (!SchemaInstalled(db) && !CreateSchema(db, &error)) {
                err << "tarvex-bench: creating the tables: " << error << "\n";
                rc = 1;
            } else {
                DemoOptions demo;
                demo.instruments = instruments;
                demo.replaceExisting = parser.isSet(QStringLiteral("force"));
                QElapsedTimer timer;
                timer.start();
                if (!GenerateDemoData(db, demo, nullptr, &error)) {
                    // The hint at --force is left out when it was already given.
                    err << "tarvex-bench: generating: " << error
                        << (demo.replaceExisting ? QString() : QStringLiteral("; --force replaces it")) << "\n";
                    rc = 1;
                } else {
                    out << "generated " << instruments << " instruments in "
                        << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s\n";
                }
            }
        } else if (!SchemaInstalled(db)) {
            err << "tarvex-bench: " << p.describe() << " holds no Tarvex tables (use --generate N)\n";
            rc = 1;
        } else if (parser.isSet(QStringLiteral("refresh-views")) && !recreateViews(db, &error)) {
            err << "tarvex-bench: recreating the views: " << error << "\n";
            rc = 1;
        }
        if (rc == 0) {
            const auto count = [&](const char* sql) { return ScalarValue(db, QString::fromLatin1(sql)).toLongLong(); };
            // Counted before the timings, so the title describes the database as the runs found
            // it, before the ledger's deletions.
            const QString title =
                QStringLiteral("%1: %2 instruments, %3 calibration records, %4 borrowing records; %5 runs each "
                               "(exports %6)")
                    .arg(p.describe())
                    .arg(count("SELECT COUNT(*) FROM D_YiQiSheBei"))
                    .arg(count("SELECT COUNT(*) FROM C_JianDingRiQi"))
                    .arg(count("SELECT COUNT(*) FROM C_JieYongJiLv WHERE JiLvType = 1"))
                    .arg(options.runs)
                    .arg(queryOptions.exportRuns);
            // Read before the first timing; the second reading is taken when the line is printed,
            // after the last one.
            const QString loadBefore = loadAverage();
            // The read-only operations first, so that the export holds every instrument.
            QList<BenchTiming> queryTimings, ledgerTimings;
            ExportBenchResult exports;
            // Each half is skipped when --only names the other, and its list then stays empty. A
            // failure in the query half also keeps the ledger half from starting, so no instrument
            // is deleted after it.
            if (only != QLatin1String("ledger") && !RunQueryBench(db, queryOptions, &queryTimings, &exports, &error)) {
                err << "tarvex-bench: " << error << "\n";
                rc = 1;
            } else if (only != QLatin1String("query") && !RunLedgerBench(db, options, &ledgerTimings, &error)) {
                err << "tarvex-bench: " << error << "\n";
                rc = 1;
            } else {
                // The ledger's rows stand first in the table, although they ran last.
                out << FormatBenchTable(title, ledgerTimings + queryTimings);
                if (!queryTimings.isEmpty())
                    out << FormatExportSummary(exports);
                // Other work on the machine shows in the figures: say how busy it was.
                if (!loadBefore.isEmpty())
                    out << "load average (1 min) before / after: " << loadBefore << " / " << loadAverage() << "\n";
            }
        }
    }
    // Reached after a failure too, once the database is open. The block above has ended, so its
    // handle no longer holds the connection.
    CloseDatabase(connection);
    return rc;
}

} // namespace tarvex
