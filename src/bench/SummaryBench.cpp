/*
 * Times the calibration ledger and the depreciation ledger as lists, then the export of the whole
 * calibration ledger to .xlsx and .csv, and LibreOffice's conversion of that .csv for comparison.
 * SummaryBench::run drives it all on the caller's one connection: first the lists, then the
 * exports, then the conversion, which needs the .csv the exports left in the work folder. The
 * descriptors supply view, columns and order, so lists and exports follow the same definitions. A
 * failing step ends the run, and its message is passed to the caller.
 */
#include "bench/SummaryBench.h"

#include "foundation/records/RecordSet.h"
#include "foundation/sheets/Spreadsheet.h"
#include "reports/DepreciationList.h"
#include "reports/SummaryDescriptors.h"
#include "reports/SummaryQuery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace tarvex {

namespace {

// Null gives an empty field without quotes, while an empty text gives a pair of quotes. Types not
// handled as numbers here, dates among them, are written as quoted text.
QByteArray csvField(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    // The C locale keeps the decimal point whatever the user's settings, since a decimal comma
    // would split the field. Fifteen digits hide binary rounding: 0.1 + 0.2 is written as 0.3.
    if (v.metaType().id() == QMetaType::Double)
        return QLocale::c().toString(v.toDouble(), 'g', 15).toLatin1();
    if (v.metaType().id() == QMetaType::Int || v.metaType().id() == QMetaType::LongLong)
        return QByteArray::number(v.toLongLong());
    QByteArray text = v.toString().toUtf8();
    // Inner quotes are doubled before the outer pair is added, so 5" pipe becomes "5"" pipe".
    text.replace('"', "\"\"");
    return '"' + text + '"';
}

class SummaryBench : public BenchRunner
{
public:
    SummaryBench(QSqlDatabase db, const QueryBenchOptions& options) : m_db(db), m_opt(options) {}

    bool run(QList<BenchTiming>* out, ExportBenchResult* exports, QString* error);

private:
    bool openLedger(const SummaryCriteria& c);
    bool openDepreciation();
    bool exportXlsx(const QString& path);
    bool exportCsv(const QString& path);
    bool convert(const QString& program, const QString& csv, const QString& outDir, const QString& profile);

    QSqlDatabase m_db;
    QueryBenchOptions m_opt;
    const SummaryDescriptor* m_ledger = FindSummaryDescriptor(QStringLiteral("calibrationLedger"));
    const SummaryDescriptor* m_depreciation = FindSummaryDescriptor(QStringLiteral("depreciation"));
    // Shared by the every-year list and both exports; run() clears its yearTicked before the first
    // of them.
    SummaryCriteria m_all;
    // Overwritten by each successful .xlsx export, so run() reports the rows of the last one.
    qint64 m_exported = 0;
};

// As the ledger window runs "查询": the list opened in its order, the footer's count, the first screen.
bool SummaryBench::openLedger(const SummaryCriteria& c)
{
    RecordSet rs(m_db);
    rs.setTable(m_ledger->view, m_ledger->keyColumn, RecordSet::KeyMode::Database);
    rs.setReadOnly(true);
    rs.setColumns(m_ledger->columns);
    const Dialect dialect(m_db);
    const SummaryStatement st = BuildSummaryQuery(*m_ledger, c, dialect);
    rs.setQuery(st.sql, st.params);
    rs.setOrderBy(SummaryOrderBy(*m_ledger, dialect));
    if (!rs.open())
        return fail(QStringLiteral("calibration ledger"), rs.lastError());
    // As the window: the footer's count is the list's, the ledger totals nothing.
    SummaryTotals totals;
    QString error;
    if (HasSummarySums(*m_ledger) && !ReadSummaryTotals(m_db, *m_ledger, c, &totals, &error))
        return fail(QStringLiteral("calibration ledger totals"), error);
    // Assigned after the totals are read, so the list's own count replaces one stored there.
    // Counting is part of the measured time.
    totals.count = rs.count();
    ReadBenchScreen(rs, m_opt.screenRows);
    return true;
}

// The rows come from DepreciationList::load instead of a RecordSet, calculated for the present
// moment with the other criteria left at their defaults. Loading, totals and first screen all
// count towards the time.
bool SummaryBench::openDepreciation()
{
    DepreciationList list(*m_depreciation);
    SummaryCriteria c;
    c.calculation = QDateTime::currentDateTime();
    QString error;
    if (!list.load(m_db, c, &error))
        return fail(QStringLiteral("depreciation ledger"), error);
    (void)list.totals();
    ReadBenchScreen(list, m_opt.screenRows);
    return true;
}

// The row source reads from the open query while the workbook is being written, so rows has to
// outlive the WriteSpreadsheet call.
bool SummaryBench::exportXlsx(const QString& path)
{
    QSqlQuery rows;
    QString error;
    if (!OpenSummaryRows(m_db, *m_ledger, m_all, &rows, &error))
        return fail(QStringLiteral("ledger export query"), error);
    const SheetResult result =
        WriteSpreadsheet(path, SummarySheet(*m_ledger, QStringLiteral("Admin"), QDateTime::currentDateTime()),
                         QueryRowSource(&rows, m_ledger->columns));
    if (!result.ok)
        return fail(QStringLiteral("ledger export"), result.error);
    m_exported = result.rows;
    return true;
}

// Uses the same query, columns and row source as exportXlsx, so the two times differ by the
// writing of the format alone.
bool SummaryBench::exportCsv(const QString& path)
{
    QSqlQuery rows;
    QString error;
    if (!OpenSummaryRows(m_db, *m_ledger, m_all, &rows, &error))
        return fail(QStringLiteral("ledger export query"), error);
    // Opened only after the query has succeeded, so a failing query does not truncate an earlier
    // file.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("CSV"), file.errorString());
    QByteArray buffer;
    // An empty buffer marks the first caption, which gets no comma before it. The data rows below
    // go by index instead, because the buffer may still hold earlier rows.
    for (const GridColumn& c : m_ledger->columns)
        buffer += (buffer.isEmpty() ? QByteArray() : QByteArray(",")) + csvField(c.caption);
    buffer += '\n';
    const SheetRowSource source = QueryRowSource(&rows, m_ledger->columns);
    QVariantList values;
    while (true) {
        values.clear();
        if (!source(values))
            break;
        for (qsizetype i = 0; i < values.size(); ++i)
            buffer += (i > 0 ? QByteArray(",") : QByteArray()) + csvField(values[i]);
        buffer += '\n';
        // Written out in pieces of about 1 MiB (1 << 20 is 1,048,576 bytes) to keep memory flat on
        // a long ledger. The test follows a complete row, so a piece can exceed the limit by part
        // of a row.
        if (buffer.size() > (1 << 20)) {
            file.write(buffer);
            buffer.clear();
        }
    }
    file.write(buffer);
    return file.flush() || fail(QStringLiteral("CSV"), file.errorString());
}

// As the query's benchmark converts: a private profile, UTF-8, quoted fields as text.
bool SummaryBench::convert(const QString& program, const QString& csv, const QString& outDir, const QString& profile)
{
    // The name LibreOffice gives its result: calibration-ledger.csv becomes
    // calibration-ledger.xlsx in outDir.
    const QString target = outDir + QLatin1Char('/') + QFileInfo(csv).completeBaseName() + QStringLiteral(".xlsx");
    // Without this, the file of an earlier run would satisfy the existence test at the end.
    QFile::remove(target);
    QProcess p;
    // Error output joins standard output, so that readAll() below can return both as the failure
    // message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                      QStringLiteral("--headless"), QStringLiteral("--norestore"),
                      QStringLiteral("--infilter=CSV:44,34,76,1,,1033,true,false"), QStringLiteral("--convert-to"),
                      QStringLiteral("xlsx"), QStringLiteral("--outdir"), outDir, csv});
    // Up to 30 seconds to start and 30 minutes (1,800,000 ms) to finish.
    if (!p.waitForStarted(30000) || !p.waitForFinished(30 * 60 * 1000))
        return fail(QStringLiteral("LibreOffice"), p.errorString());
    // An exit code of 0 is not enough; the target removed above must be there again.
    if (p.exitCode() != 0 || !QFileInfo::exists(target))
        return fail(QStringLiteral("LibreOffice"), QString::fromLocal8Bit(p.readAll()).trimmed());
    return true;
}

bool SummaryBench::run(QList<BenchTiming>* out, ExportBenchResult* exports, QString* error)
{
    const auto done = [&](bool ok) {
        if (!ok && error)
            *error = m_error;
        return ok;
    };
    m_all.yearTicked = false;
    // The demo's latest year of calibrations.
    const int year =
        ToDateTime(ScalarValue(m_db, QStringLiteral("SELECT MAX(JianDingRiQi) FROM C_JianDingRiQi"))).date().year();
    // A year of 0, which Qt returns for an invalid date, falls back to the current year.
    const SummaryCriteria oneYear = SummaryCriteria::forYear(year > 0 ? year : QDate::currentDate().year());

    BenchTiming ledgerYear{QStringLiteral("calibration ledger, one year: list + footer + first screen"), {}, 1000};
    BenchTiming ledgerAll{QStringLiteral("calibration ledger, every year: list + footer + first screen"), {}, 1000};
    BenchTiming depreciation{
        QStringLiteral("depreciation ledger, every instrument: computed + footer + first screen"), {}, 1000};
    // The three lists take turns in each round, all on the same connection, instead of each having
    // its own series of runs.
    for (int i = 0; i < m_opt.runs; ++i) {
        if (!time(ledgerYear, [&] { return openLedger(oneYear); }) ||
            !time(ledgerAll, [&] { return openLedger(m_all); }) ||
            !time(depreciation, [&] { return openDepreciation(); }))
            return done(false);
    }

    // Removes itself and the exported files when run() returns, so it has to live as long as the
    // conversions. Files in a given workDir stay there.
    QTemporaryDir temp;
    const QString dir = m_opt.workDir.isEmpty() ? temp.path() : m_opt.workDir;
    QDir().mkpath(dir);
    const QString xlsx = dir + QStringLiteral("/calibration-ledger.xlsx");
    const QString csv = dir + QStringLiteral("/calibration-ledger.csv");
    BenchTiming sheet{QStringLiteral("calibration ledger export, every record to .xlsx"), {}, 0};
    BenchTiming toCsv{QStringLiteral("calibration ledger export, every record to .csv"), {}, 0};
    BenchTiming office{QStringLiteral("LibreOffice: the ledger's .csv converted to .xlsx"), {}, 0};
    for (int i = 0; i < m_opt.exportRuns; ++i)
        if (!time(sheet, [&] { return exportXlsx(xlsx); }) || !time(toCsv, [&] { return exportCsv(csv); }))
            return done(false);
    exports->rows = m_exported;
    exports->xlsxMs = sheet.median();
    exports->csvMs = toCsv.median();
    const QString name = m_opt.soffice.isEmpty() ? QStringLiteral("soffice") : m_opt.soffice;
    // An absolute path is taken as given and a bare name is searched on PATH. A dash leaves the
    // program empty, which takes the branch without a conversion.
    const QString program = m_opt.soffice == QLatin1String("-") ? QString()
                            : QFileInfo(name).isAbsolute()      ? name
                                                                : QStandardPaths::findExecutable(name);
    if (program.isEmpty()) {
        exports->libreOfficeNote = QStringLiteral("skipped: LibreOffice not found");
    } else {
        const QString profile = dir + QStringLiteral("/lo-profile");
        const QString outDir = dir + QStringLiteral("/libreoffice");
        const QString warmCsv = dir + QStringLiteral("/warm-up.csv");
        QFile warm(warmCsv);
        if (!QDir().mkpath(outDir) || !warm.open(QIODevice::WriteOnly) || warm.write("\"a\",1\n") < 0)
            return done(fail(QStringLiteral("LibreOffice"), QStringLiteral("cannot prepare %1").arg(dir)));
        // Closing flushes the line to disk before another process reads the file.
        warm.close();
        // Untimed: the first start sets up the new profile, which would otherwise weigh on the
        // first sample. The timed runs reuse that profile.
        if (!convert(program, warmCsv, outDir, profile))
            return done(false);
        for (int i = 0; i < m_opt.exportRuns; ++i)
            if (!time(office, [&] { return convert(program, csv, outDir, profile); }))
                return done(false);
        exports->libreOfficeMs = office.median();
        exports->libreOfficeNote = program;
        // Our export should take no longer than LibreOffice's conversion. The goal has to be set
        // before the list below is built, since that copies the timings.
        sheet.goalMs = office.median();
    }
    *out = {ledgerYear, ledgerAll, depreciation, sheet, toCsv};
    // Without samples, as when the conversion was skipped, the line is left out.
    if (!office.samples.isEmpty())
        *out << office;
    return done(true);
}

} // namespace

// On failure timings stays as it was, because it is assigned at the very end; exports may already
// hold rows and medians if the LibreOffice part failed.
bool RunSummaryBench(const QSqlDatabase& db, const QueryBenchOptions& options, QList<BenchTiming>* timings,
                     ExportBenchResult* exports, QString* error)
{
    SummaryBench bench(db, options);
    return bench.run(timings, exports, error);
}

} // namespace tarvex
