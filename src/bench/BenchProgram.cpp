/*
 * Turns the command line of tarvex-bench into option structures, opens the chosen database as the
 * main connection and runs the selected measurements on it, printing tables to one stream and
 * errors to another. Options are checked before the database is opened, so a mistyped number
 * changes nothing. With the connection open, the schema is created, checked or upgraded, then the
 * measurements run in a fixed order, because the ledger's operations delete instruments that the
 * others count and export. From there on a failure sets rc instead of returning, so control still
 * reaches the closing of the connection.
 */
#include "bench/BenchProgram.h"

#include "bench/ClientsBench.h"
#include "bench/ImportBench.h"
#include "bench/LedgerBench.h"
#include "bench/MemoryBench.h"
#include "bench/QueryBench.h"
#include "bench/SummaryBench.h"
#include "demo/DemoData.h"
#include "foundation/schema/Schema.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace tarvex {

namespace {

// The first field of /proc/loadavg is the one-minute average: "0.52 0.58 0.59 1/467 999" gives
// "0.52". Where the file can't be opened, as on systems without /proc, the result is empty and
// callers leave out the load line.
QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readLine()).section(QLatin1Char(' '), 0, 0);
}

} // namespace

// Returns 2 for a command line it can't accept, 1 when the database or a measurement fails, and 0
// on success or after printing the help. The first element of args must be the program's name,
// because QCommandLineParser skips it when parsing.
int RunBenchProgram(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Times on a database what a user waits for: the login-time reminder check, the reminder\n"
        "window, the instrument query and its export to .xlsx (compared with LibreOffice converting\n"
        "the same rows from CSV), then the instrument ledger's operations as the ledger window does\n"
        "them. The database is changed: saved codes are restored, but the deleted instruments are gone.\n"
        "  tarvex-bench --sqlite PATH [--generate N [--force]]\n"
        "  tarvex-bench --pg \"host=... port=... dbname=... user=...\" [--generate N [--force]]\n"
        "With --clients, only several users saving and reading instruments at once (their rows are\n"
        "deleted again):\n"
        "  tarvex-bench --pg CONNINFO --clients 2,4,8 [--saves 1000]"));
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
    parser.addOption({QStringLiteral("only"),
                      QStringLiteral("Only the ledger's operations, or only the reminders, query and export, or "
                                     "only the summary windows, or only the workbook import, or only the resident "
                                     "memory with the lists open and scrolled."),
                      QStringLiteral("ledger|query|summary|import|memory")});
    parser.addOption({QStringLiteral("export-runs"),
                      QStringLiteral("Timed runs of each whole-list export and conversion (default 3; 0 skips them)."),
                      QStringLiteral("R"), QStringLiteral("3")});
    parser.addOption({QStringLiteral("work-dir"),
                      QStringLiteral("Folder for the exported files (kept); default a temporary folder."),
                      QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("soffice"),
                      QStringLiteral("LibreOffice's program for the comparison (default soffice on PATH; - skips it)."),
                      QStringLiteral("PROGRAM")});
    parser.addOption({QStringLiteral("rows"),
                      QStringLiteral("With --only import: rows of the workbook imported (default 10000)."),
                      QStringLiteral("N"), QStringLiteral("10000")});
    parser.addOption({QStringLiteral("clients"),
                      QStringLiteral("Clients saving at once, one round per count (e.g. 2,4,8)."),
                      QStringLiteral("LIST")});
    parser.addOption({QStringLiteral("saves"), QStringLiteral("With --clients: saves per client (default 1000)."),
                      QStringLiteral("N"), QStringLiteral("1000")});
    // parse() only reports a problem, where process() would print it and end the application
    // itself; this way the text goes to err and the caller gets the status.
    if (!parser.parse(args)) {
        err << "tarvex-bench: " << parser.errorText() << "\n";
        return 2;
    }
    // Answered before the check for a database, so that --help works alone.
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        return 0;
    }
    const bool sqlite = parser.isSet(QStringLiteral("sqlite"));
    // The two flags being equal covers both wrong cases: neither option given (false == false) and
    // both given (true == true). Stray positional arguments are refused too, for instance the tail
    // of a connection string left unquoted.
    if (sqlite == parser.isSet(QStringLiteral("pg")) || !parser.positionalArguments().isEmpty()) {
        err << "tarvex-bench: give exactly one of --sqlite PATH or --pg CONNINFO (see --help)\n";
        return 2;
    }
    BenchOptions options;
    bool ok = false;
    // Without --runs the parser supplies its default "15", so the check fails only on a value the
    // user typed. toInt() clears ok for text that isn't a whole number.
    options.runs = parser.value(QStringLiteral("runs")).toInt(&ok);
    if (!ok || options.runs < 1) {
        err << "tarvex-bench: --runs must be a positive number\n";
        return 2;
    }
    QueryBenchOptions queryOptions;
    queryOptions.runs = options.runs;
    // Zero is valid here, unlike for --runs: it turns the whole-list exports off.
    queryOptions.exportRuns = parser.value(QStringLiteral("export-runs")).toInt(&ok);
    if (!ok || queryOptions.exportRuns < 0) {
        err << "tarvex-bench: --export-runs must be a number (0 skips the exports)\n";
        return 2;
    }
    queryOptions.workDir = parser.value(QStringLiteral("work-dir"));
    queryOptions.soffice = parser.value(QStringLiteral("soffice"));
    const QString only = parser.value(QStringLiteral("only"));
    // An empty value means that --only was not given and no restriction applies. A new choice must
    // be added to this test and to the chain of measurements below.
    if (!only.isEmpty() && only != QLatin1String("ledger") && only != QLatin1String("query") &&
        only != QLatin1String("summary") && only != QLatin1String("import") && only != QLatin1String("memory")) {
        err << "tarvex-bench: --only takes ledger, query, summary, import or memory\n";
        return 2;
    }
    // Checked even when no import is asked for; the default of 10000 passes.
    const int importRows = parser.value(QStringLiteral("rows")).toInt(&ok);
    if (!ok || importRows < 1) {
        err << "tarvex-bench: --rows must be a positive number\n";
        return 2;
    }
    ClientsBenchOptions clientsOptions;
    const bool clientsRound = parser.isSet(QStringLiteral("clients"));
    if (clientsRound) {
        // Emptied first, so that the rounds are exactly the counts listed by the user.
        clientsOptions.clients.clear();
        // Blanks around a number are trimmed, so "2, 4" is accepted, while an empty item, as in
        // "2,,4" or "2,4,", fails in toInt() and refuses the whole list. The order given is kept,
        // and so are duplicates.
        for (const QString& n : parser.value(QStringLiteral("clients")).split(QLatin1Char(','))) {
            const int c = n.trimmed().toInt(&ok);
            if (!ok || c < 1) {
                err << "tarvex-bench: --clients takes counts such as 2,4,8\n";
                return 2;
            }
            clientsOptions.clients << c;
        }
        clientsOptions.saves = parser.value(QStringLiteral("saves")).toInt(&ok);
        if (!ok || clientsOptions.saves < 1) {
            err << "tarvex-bench: --saves must be a positive number\n";
            return 2;
        }
    }
    const bool generate = parser.isSet(QStringLiteral("generate"));
    // Without --generate the value is empty, which leaves 0 here and ok false; the test below
    // therefore looks at ok only when the option was given.
    const int instruments = parser.value(QStringLiteral("generate")).toInt(&ok);
    if (generate && (!ok || instruments < 1)) {
        err << "tarvex-bench: --generate must be a positive number\n";
        return 2;
    }

    ConnectionParams p;
    QString error;
    if (sqlite) {
        p.engine = Engine::SQLite;
        // Made absolute against the current directory at this point, so the path no longer depends
        // on it.
        p.sqlitePath = QFileInfo(parser.value(QStringLiteral("sqlite"))).absoluteFilePath();
    } else if (!ConnectionParams::fromConnInfo(parser.value(QStringLiteral("pg")), &p, &error)) {
        err << "tarvex-bench: --pg: " << error << "\n";
        return 2;
    }
    // The main connection: code that works on it, as the main window's
    // reminder checks do, then works on the database measured.
    const QString connection = QString::fromLatin1(MainConnectionName);
    // The last argument is true only for --sqlite together with --generate, the one case in which
    // the help text speaks of a file being created.
    if (!OpenDatabase(p, connection, &error, sqlite && generate)) {
        err << "tarvex-bench: cannot open " << p.describe() << ": " << error << "\n";
        return 1;
    }
    int rc = 0;
    {
        // The inner block ends the life of this handle before CloseDatabase() runs, since Qt can't
        // cleanly remove a connection while a QSqlDatabase copy still refers to it. Passing false
        // fetches the connection opened above without trying to open it again.
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        if (generate) {
            if (!PrepareSchema(db, true, &error)) {
                err << "tarvex-bench: creating the tables: " << error << "\n";
                rc = 1;
            } else {
                DemoOptions demo;
                demo.instruments = instruments;
                // Without --force this stays false, and the error message below then adds the hint
                // about --force.
                demo.replaceExisting = parser.isSet(QStringLiteral("force"));
                QElapsedTimer timer;
                timer.start();
                if (!GenerateDemoData(db, demo, nullptr, &error)) {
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
        } else if (!PrepareSchema(db, false, &error)) {
            // A database of an older build is measured with today's tables and views.
            err << "tarvex-bench: upgrading the schema: " << error << "\n";
            rc = 1;
        }
        if (rc == 0) {
            // Runs on the measured connection and reads a single value; used for the figures in
            // the headings.
            const auto count = [&](const char* sql) { return ScalarValue(db, QString::fromLatin1(sql)).toLongLong(); };
            // Built before any measurement, so the counts describe the database as the operations
            // found it, including rows just generated, and not what the ledger's deletions leave.
            const QString title =
                QStringLiteral("%1: %2 instruments, %3 calibration records, %4 borrowing records; %5 runs each "
                               "(exports %6)")
                    .arg(p.describe())
                    .arg(count("SELECT COUNT(*) FROM D_YiQiSheBei"))
                    .arg(count("SELECT COUNT(*) FROM C_JianDingRiQi"))
                    .arg(count("SELECT COUNT(*) FROM C_JieYongJiLv WHERE JiLvType = 1"))
                    .arg(options.runs)
                    .arg(queryOptions.exportRuns);
            // Read before the first measurement; the second figure is read when the results are
            // printed, so the pair brackets the work.
            const QString loadBefore = loadAverage();
            QList<ClientsBenchRound> rounds;
            if (clientsRound) {
                // Takes the connection parameters, not the handle db that the other measurements
                // work on.
                if (!RunClientsBench(p, clientsOptions, &rounds, &error)) {
                    err << "tarvex-bench: " << error << "\n";
                    rc = 1;
                } else {
                    out << FormatClientsBench(QStringLiteral("%1: %2 instruments; %3 saves per client")
                                                  .arg(p.describe())
                                                  .arg(count("SELECT COUNT(*) FROM D_YiQiSheBei"))
                                                  .arg(clientsOptions.saves),
                                              rounds);
                    if (!loadBefore.isEmpty())
                        out << "load average (1 min) before / after: " << loadBefore << " / " << loadAverage() << "\n";
                }
            }
            // The read-only operations first, so that the export holds every instrument.
            QList<BenchTiming> queryTimings, ledgerTimings;
            // These stay empty for whatever is not run, and the printing at the end of the chain
            // relies on that to decide which tables to show.
            QList<MemoryStep> memory;
            ExportBenchResult exports;
            // In the later branches the condition itself runs the measurement: success makes it
            // false and control moves on to the next one, while failure enters the branch, sets rc
            // and skips the rest, tables included. Without --only, the query, memory and ledger
            // measurements thus run in turn and the last else prints them. With "memory", the
            // query and ledger conditions are false before their calls, so just one runs. A
            // --clients round takes precedence over --only.
            if (clientsRound) {
                // measured above
            } else if (only == QLatin1String("summary")) {
                // The summary windows alone.
                if (!RunSummaryBench(db, queryOptions, &queryTimings, &exports, &error)) {
                    err << "tarvex-bench: " << error << "\n";
                    rc = 1;
                } else {
                    out << FormatBenchTable(title, queryTimings) << FormatExportSummary(exports);
                    if (!loadBefore.isEmpty())
                        out << "load average (1 min) before / after: " << loadBefore << " / " << loadAverage() << "\n";
                }
            } else if (only == QLatin1String("import")) {
                // 10 000 rows (--rows) of a workbook imported, a few runs (the rows are deleted after each).
                ImportBenchOptions importOptions;
                // Capped at three: the default of 15 runs becomes 3, while --runs 2 stays 2.
                importOptions.runs = std::min(options.runs, 3);
                importOptions.rows = importRows;
                importOptions.workDir = queryOptions.workDir;
                ImportBenchResult imported;
                QList<BenchTiming> importTimings;
                if (!RunImportBench(db, importOptions, &importTimings, &imported, &error)) {
                    err << "tarvex-bench: " << error << "\n";
                    rc = 1;
                } else {
                    out << FormatBenchTable(title, importTimings) << FormatImportBenchSummary(imported);
                }
            } else if (only != QLatin1String("ledger") && only != QLatin1String("memory") &&
                       !RunQueryBench(db, queryOptions, &queryTimings, &exports, &error)) {
                err << "tarvex-bench: " << error << "\n";
                rc = 1;
            } else if ((only.isEmpty() || only == QLatin1String("memory")) &&
                       !RunMemoryBench(db, options.screenRows, &memory, &error)) {
                // Before the ledger's operations, which delete instruments.
                err << "tarvex-bench: memory: " << error << "\n";
                rc = 1;
            } else if ((only.isEmpty() || only == QLatin1String("ledger")) &&
                       !RunLedgerBench(db, options, &ledgerTimings, &error)) {
                err << "tarvex-bench: " << error << "\n";
                rc = 1;
            } else {
                // The ledger's rows are printed first although they were measured last. With
                // --only ledger or query the other list is empty and adds nothing; with memory
                // both are empty, so the table is left out.
                if (only != QLatin1String("memory"))
                    out << FormatBenchTable(title, ledgerTimings + queryTimings);
                // Needs both conditions: --only ledger never fills the exports, and --export-runs
                // 0 skips them.
                if (!queryTimings.isEmpty() && queryOptions.exportRuns > 0)
                    out << FormatExportSummary(exports);
                if (!memory.isEmpty())
                    out << FormatMemoryTable(memory);
                // Other work on the machine shows in the figures: say how busy it was.
                if (!loadBefore.isEmpty())
                    out << "load average (1 min) before / after: " << loadBefore << " / " << loadAverage() << "\n";
            }
        }
    }
    // Reached on success and on failure alike once the database has been opened; the earlier
    // returns come before there is a connection to close.
    CloseDatabase(connection);
    return rc;
}

} // namespace tarvex
