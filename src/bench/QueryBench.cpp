#include "bench/QueryBench.h"

#include "bench/MemoryBench.h"
#include "bench/StartupBench.h"

#include "foundation/sheets/Spreadsheet.h"
#include "ledger/InstrumentQuery.h"
#include "reminders/ReminderChecks.h"
#include "reminders/ReminderQueries.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>
#include <optional>
#include <tuple>

namespace tarvex {

namespace {

QString msText(double v)
{
    return QString::number(v, 'f', 1);
}

// A CSV field: numbers as they are, everything else quoted.
QByteArray csvField(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QByteArray::number(v.toLongLong());
    case QMetaType::Double:
        return QLocale::c().toString(v.toDouble(), 'g', 15).toLatin1();
    default:
        break;
    }
    QByteArray text = v.toString().toUtf8();
    text.replace('"', "\"\"");
    return '"' + text + '"';
}

class QueryBench : public BenchRunner
{
public:
    QueryBench(QSqlDatabase db, const QueryBenchOptions& options) : m_db(db), m_opt(options) {}

    bool run(QList<BenchTiming>* out, ExportBenchResult* exports, QString* error);

private:
    bool loginCheck(const QSqlDatabase& db, const QDate& today, bool expectDue);
    bool reminderWindowTab(const QSqlDatabase& db, ReminderKind kind);
    bool openAllRows(const QSqlDatabase& db, QSqlQuery* rows);
    bool exportXlsx(const QSqlDatabase& db, const QString& path);
    bool exportCsv(const QSqlDatabase& db, const QString& path);
    // Runs of one operation, on a connection opened for them.
    template <typename F> bool series(BenchTiming& t, int runs, F&& work)
    {
        FreshConnection c(m_db);
        if (!c.isOpen())
            return fail(t.operation, c.error());
        const QSqlDatabase db = c.db();
        for (int i = 0; i < runs; ++i)
            if (!time(t, [&] { return work(db); }))
                return false;
        return true;
    }
    bool convertWithLibreOffice(const QString& program, const QString& csv, const QString& outDir,
                                const QString& profile);
    QString findLibreOffice(QString* why) const;

    QSqlDatabase m_db;
    QueryBenchOptions m_opt;
    InstrumentQueryStatement m_all; // no criterion: every instrument
    QueryTotals m_allTotals;
    qint64 m_exported = 0;
};

// The main window's checks after a login, in its order: the instruments, then
// certificates and standards, each with the horizon of its own settings. With
// a day far ahead nothing is due, and every check has to find that out.
bool QueryBench::loginCheck(const QSqlDatabase& db, const QDate& today, bool expectDue)
{
    bool found = false;
    for (const ReminderWindowKind window :
         {ReminderWindowKind::Instruments, ReminderWindowKind::Certificates, ReminderWindowKind::Standards}) {
        QString why;
        const bool due = ReminderCheck(db, window, &why, today);
        if (!why.isEmpty())
            return fail(QStringLiteral("login reminder check"), why);
        if (due && !expectDue)
            return fail(QStringLiteral("login reminder check"),
                        QStringLiteral("a row is due around %1").arg(today.toString(Qt::ISODate)));
        found = found || due;
    }
    (void)found; // a database with nothing due still measures the whole check
    return true;
}

// As a page of the reminder window opens: the horizon read from the
// settings, the list for it in the window's order, the first screen of rows
// and the count for the footer.
bool QueryBench::reminderWindowTab(const QSqlDatabase& db, ReminderKind kind)
{
    QString error;
    const std::optional<int> wakeDays = ReadWakeDays(db, kInstrumentWakeTable, &error);
    if (!error.isEmpty())
        return fail(QStringLiteral("reminder settings"), error);
    RecordSet rs(db);
    if (!OpenBenchReminderList(rs, ReminderListOf(kind), wakeDays.value_or(0), &error))
        return fail(QStringLiteral("reminder list"), error);
    ReadBenchScreen(rs, m_opt.screenRows);
    (void)rs.count();
    return true;
}

bool QueryBench::openAllRows(const QSqlDatabase& db, QSqlQuery* rows)
{
    QString error;
    if (!OpenQueryRows(db, m_all, QueryReadOrder({}), rows, &error))
        return fail(QStringLiteral("export query"), error);
    return true;
}

// As the query window's "导出Excel" writes the list (the totals are the ones
// the query showed), without the progress dialog and without opening the file.
bool QueryBench::exportXlsx(const QSqlDatabase& db, const QString& path)
{
    QSqlQuery rows;
    if (!openAllRows(db, &rows))
        return false;
    const SheetResult result =
        WriteSpreadsheet(path, QuerySheetSettings(m_allTotals, QStringLiteral("Admin"), QDateTime::currentDateTime()),
                         QueryRowSource(&rows, InstrumentQueryColumns()));
    if (!result.ok)
        return fail(QStringLiteral("export"), result.error);
    m_exported = result.rows;
    return true;
}

// The same rows and captions as comma-separated UTF-8, texts quoted.
bool QueryBench::exportCsv(const QSqlDatabase& db, const QString& path)
{
    QSqlQuery rows;
    if (!openAllRows(db, &rows))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("CSV"), file.errorString());
    QByteArray line;
    for (const GridColumn& c : InstrumentQueryColumns())
        line += (line.isEmpty() ? QByteArray() : QByteArray(",")) + csvField(c.caption);
    file.write(line + '\n');
    const SheetRowSource source = QueryRowSource(&rows, InstrumentQueryColumns());
    QVariantList values;
    QByteArray buffer;
    while (true) {
        values.clear();
        if (!source(values))
            break;
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (i > 0)
                buffer += ',';
            buffer += csvField(values[i]);
        }
        buffer += '\n';
        if (buffer.size() > (1 << 20)) {
            file.write(buffer);
            buffer.clear();
        }
    }
    file.write(buffer);
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("CSV"), file.errorString());
    return true;
}

QString QueryBench::findLibreOffice(QString* why) const
{
    if (m_opt.soffice == QLatin1String("-")) {
        *why = QStringLiteral("skipped (--soffice -)");
        return {};
    }
    const QString name = m_opt.soffice.isEmpty() ? QStringLiteral("soffice") : m_opt.soffice;
    const QString program = QFileInfo(name).isAbsolute() ? name : QStandardPaths::findExecutable(name);
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        *why = QStringLiteral("skipped: LibreOffice (%1) not found; scripts/bench.sh installs it").arg(name);
        return {};
    }
    return program;
}

// `soffice --headless --convert-to xlsx` with a private profile, so that no
// running LibreOffice takes the job and nothing of the user's profile counts.
// The CSV is read as UTF-8 with quoted fields kept as text.
bool QueryBench::convertWithLibreOffice(const QString& program, const QString& csv, const QString& outDir,
                                        const QString& profile)
{
    const QString target = outDir + QLatin1Char('/') + QFileInfo(csv).completeBaseName() + QStringLiteral(".xlsx");
    QFile::remove(target);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                      QStringLiteral("--headless"), QStringLiteral("--norestore"),
                      QStringLiteral("--infilter=CSV:44,34,76,1,,1033,true,false"), QStringLiteral("--convert-to"),
                      QStringLiteral("xlsx"), QStringLiteral("--outdir"), outDir, csv});
    if (!p.waitForStarted(30000))
        return fail(QStringLiteral("LibreOffice"), p.errorString());
    if (!p.waitForFinished(30 * 60 * 1000)) {
        p.kill();
        p.waitForFinished();
        return fail(QStringLiteral("LibreOffice"), QStringLiteral("no result after 30 minutes"));
    }
    const QString output = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !QFileInfo::exists(target))
        return fail(QStringLiteral("LibreOffice"),
                    QStringLiteral("exit %1, no %2: %3").arg(p.exitCode()).arg(target, output));
    return true;
}

bool QueryBench::run(QList<BenchTiming>* out, ExportBenchResult* exports, QString* error)
{
    const auto done = [&](bool ok) {
        if (!ok && error)
            *error = m_error;
        return ok;
    };

    // The program's start-up around the login dialog, each run on a new connection.
    BenchTiming startup{
        QStringLiteral("login: database opened, main window settings, accounts, account, rights"), {}, 300};
    if (!RunStartupBench(m_db, m_opt.runs, &startup, &m_error))
        return done(false);

    // Each operation's runs on a connection of their own, so that the first
    // run is what a user opening the window waits for.
    BenchTiming login{QStringLiteral("login reminder check, rows due: instrument, certificate, standard"), {}, 300};
    if (!series(login, m_opt.runs, [&](const QSqlDatabase& db) { return loginCheck(db, QDate::currentDate(), true); }))
        return done(false);
    BenchTiming loginNone{
        QStringLiteral("login reminder check, nothing due: instrument, certificate, standard"), {}, 300};
    const QDate farAhead = QDate::currentDate().addYears(100);
    if (!series(loginNone, m_opt.runs, [&](const QSqlDatabase& db) { return loginCheck(db, farAhead, false); }))
        return done(false);

    BenchTiming reminderTab{QStringLiteral("reminder window, first tab: query + first screen"), {}, 300};
    if (!series(reminderTab, m_opt.runs,
                [&](const QSqlDatabase& db) { return reminderWindowTab(db, ReminderKind::Calibration); }))
        return done(false);
    // The accessories' page: each due accessory with its instrument's code and state.
    BenchTiming accessoryTab{QStringLiteral("reminder window, accessory tab: query + first screen"), {}, 0};
    if (!series(accessoryTab, m_opt.runs,
                [&](const QSqlDatabase& db) { return reminderWindowTab(db, ReminderKind::Accessory); }))
        return done(false);

    // The query window's "执行查询": the list in code order with its first
    // screen and the count and total below it; the count and total alone too.
    // A criterion narrows the rows: 300 ms; every instrument: 1 s.
    QList<BenchTiming> queries;
    // A name and a brand are among few distinct values, a serial number among
    // nearly as many as there are instruments.
    InstrumentQueryCriteria byName;
    byName.name = m_opt.nameCriterion;
    InstrumentQueryCriteria byBrand;
    byBrand.brand = QStringLiteral("哈量");
    InstrumentQueryCriteria bySerial;
    bySerial.serialNumber = QStringLiteral("S2135");
    const QList<std::tuple<QString, InstrumentQueryCriteria, double>> criteria = {
        {QStringLiteral("no criterion"), InstrumentQueryCriteria(), 1000},
        {QStringLiteral("仪器名称 ") + m_opt.nameCriterion, byName, 300},
        {QStringLiteral("仪器品牌 哈量"), byBrand, 300},
        {QStringLiteral("出厂编号 S2135"), bySerial, 300}};
    for (const auto& [label, c, goal] : criteria) {
        BenchTiming whole{QStringLiteral("query window, %1: run + first screen").arg(label), {}, goal};
        std::optional<InstrumentQueryStatement> statement;
        if (!series(whole, m_opt.runs, [&](const QSqlDatabase& db) {
                InstrumentQueryList list(db);
                if (!list.run(c))
                    return fail(QStringLiteral("query"), list.queryError());
                ReadBenchScreen(list, m_opt.screenRows);
                statement = list.statement();
                return true;
            }))
            return done(false);
        BenchTiming totals{QStringLiteral("query window, %1: count and sum alone").arg(label), {}, goal};
        if (!series(totals, m_opt.runs, [&](const QSqlDatabase& db) {
                QueryTotals t;
                QString why;
                return ReadQueryTotals(db, *statement, &t, &why) || fail(QStringLiteral("totals"), why);
            }))
            return done(false);
        queries << whole << totals;
    }

    *out = {startup, login, loginNone, reminderTab, accessoryTab};
    *out << queries;
    if (m_opt.exportRuns == 0)
        return done(true);

    // The whole list, as exported from the query window opened with no criterion.
    QString why;
    if (!BuildInstrumentQuery(m_db, {}, &m_all, &why) || !ReadQueryTotals(m_db, m_all, &m_allTotals, &why))
        return done(fail(QStringLiteral("export query"), why));
    std::unique_ptr<QTemporaryDir> temp;
    QString dir = m_opt.workDir;
    if (dir.isEmpty()) {
        temp = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tarvex-bench-XXXXXX"));
        if (!temp->isValid())
            return done(fail(QStringLiteral("work folder"), temp->errorString()));
        dir = temp->path();
    } else if (!QDir().mkpath(dir)) {
        return done(fail(QStringLiteral("work folder"), dir));
    }
    dir = QFileInfo(dir).absoluteFilePath();
    const QString xlsx = dir + QStringLiteral("/query.xlsx");
    const QString csv = dir + QStringLiteral("/query.csv");
    const QString rowsLabel = QLocale::c().toString(m_allTotals.count);

    // Where the time of an export goes: reading the rows, turning them into
    // the sheet's values, writing the workbook.
    BenchTiming readOnly{QStringLiteral("export %1 rows, part: query, the fields read").arg(rowsLabel), {}, 0};
    BenchTiming converted{QStringLiteral("export %1 rows, part: query + row values").arg(rowsLabel), {}, 0};
    BenchTiming sheet{QStringLiteral("export %1 rows to .xlsx (query, values, workbook)").arg(rowsLabel), {}, 0};
    BenchTiming toCsv{QStringLiteral("export %1 rows to .csv (query, values, CSV)").arg(rowsLabel), {}, 0};
    BenchTiming office{QStringLiteral("LibreOffice: the .csv converted to .xlsx"), {}, 0};
    if (!series(readOnly, m_opt.exportRuns, [&](const QSqlDatabase& db) {
            QSqlQuery rows;
            if (!openAllRows(db, &rows))
                return false;
            // The values as the driver gives them (PostgreSQL's are
            // converted only when asked for), without turning them into texts.
            QList<int> positions;
            while (rows.next()) {
                if (positions.isEmpty())
                    for (const GridColumn& c : InstrumentQueryColumns())
                        positions << rows.record().indexOf(c.field);
                for (int p : positions)
                    (void)rows.value(p);
            }
            return !rows.lastError().isValid() || fail(QStringLiteral("export query"), rows.lastError().text());
        }))
        return done(false);
    if (!series(converted, m_opt.exportRuns, [&](const QSqlDatabase& db) {
            QSqlQuery rows;
            if (!openAllRows(db, &rows))
                return false;
            const SheetRowSource source = QueryRowSource(&rows, InstrumentQueryColumns());
            QVariantList values;
            do
                values.clear();
            while (source(values));
            return true;
        }))
        return done(false);
    if (!series(sheet, m_opt.exportRuns, [&](const QSqlDatabase& db) { return exportXlsx(db, xlsx); }) ||
        !series(toCsv, m_opt.exportRuns, [&](const QSqlDatabase& db) { return exportCsv(db, csv); }))
        return done(false);
    exports->rows = m_exported;
    exports->xlsxMs = sheet.median();
    exports->csvMs = toCsv.median();

    const QString program = findLibreOffice(&why);
    if (program.isEmpty()) {
        exports->libreOfficeNote = why;
    } else {
        // A first conversion of a small file sets the private profile up, so
        // that the timed runs measure the conversion alone.
        const QString profile = dir + QStringLiteral("/lo-profile");
        const QString outDir = dir + QStringLiteral("/libreoffice");
        const QString warmCsv = dir + QStringLiteral("/warm-up.csv");
        QFile warm(warmCsv);
        if (!QDir().mkpath(outDir) || !warm.open(QIODevice::WriteOnly) || warm.write("\"a\",1\n") < 0)
            return done(fail(QStringLiteral("LibreOffice"), QStringLiteral("cannot prepare %1").arg(dir)));
        warm.close();
        if (!convertWithLibreOffice(program, warmCsv, outDir, profile))
            return done(false);
        for (int i = 0; i < m_opt.exportRuns; ++i)
            if (!time(office, [&] { return convertWithLibreOffice(program, csv, outDir, profile); }))
                return done(false);
        exports->libreOfficeMs = office.median();
        exports->libreOfficeNote = program;
        // Ours has to be at least as fast as LibreOffice's conversion.
        sheet.goalMs = office.median();
    }

    *out << readOnly << converted << sheet << toCsv;
    if (!office.samples.isEmpty())
        *out << office;
    return done(true);
}

} // namespace

bool RunQueryBench(const QSqlDatabase& db, const QueryBenchOptions& options, QList<BenchTiming>* timings,
                   ExportBenchResult* exports, QString* error)
{
    QueryBench bench(db, options);
    return bench.run(timings, exports, error);
}

QString FormatExportSummary(const ExportBenchResult& e)
{
    QString out;
    if (e.xlsxMs > 0)
        out += QStringLiteral("export: %1 rows to .xlsx in %2 ms (median), %3 rows/s\n")
                   .arg(e.rows)
                   .arg(msText(e.xlsxMs))
                   .arg(qRound64(e.rows / (e.xlsxMs / 1000.0)));
    if (e.libreOfficeMs > 0) {
        out += QStringLiteral("LibreOffice (%1): CSV to .xlsx in %2 ms (median), %3 rows/s\n")
                   .arg(e.libreOfficeNote, msText(e.libreOfficeMs))
                   .arg(qRound64(e.rows / (e.libreOfficeMs / 1000.0)));
        out += QStringLiteral("ratio ours / LibreOffice's conversion: %1 (with writing the CSV first: %2)\n")
                   .arg(QString::number(e.xlsxMs / e.libreOfficeMs, 'f', 2))
                   .arg(QString::number(e.xlsxMs / (e.csvMs + e.libreOfficeMs), 'f', 2));
    } else {
        out += QStringLiteral("LibreOffice comparison %1\n").arg(e.libreOfficeNote);
    }
    return out;
}

} // namespace tarvex
