#pragma once

#include "foundation/base/ConnectionSettings.h"
#include "foundation/database/Database.h"
#include "foundation/records/RecordSet.h"
#include "foundation/records/SortMarks.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace tarvex {

// Which rows a list for N days ahead holds.
enum class ReminderDueRule {
    DueIncludesToday, // due by the end of today + N; with N > 0 not before today. N = 0: every overdue row and today's
    ValidUntil,       // valid until today .. today + N; N = 0: every row whose validity ended before today
};

// One reminder list: the rows it reads, the due date it watches and how it is shown.
struct ReminderListDef
{
    QString id;                // stable name: "calibration", "check", "accessory"
    QString source;            // the view or table read
    QStringList sourceColumns; // the columns read; empty: all of them
    QString keyColumn;         // one row's key in the source
    QString dateColumn;        // the due date; also the name of its parameters
    ReminderDueRule dueRule = ReminderDueRule::DueIncludesToday;
    QString stateColumn;      // rows in an excluded state are left out; empty: no exclusion
    QStringList defaultOrder; // the window's order, and the tie-break after marked columns
    QList<GridColumn> columns;
    QString ledgerKeyColumn;   // the record a double click opens (with the row's CatalogID)
    QString opens;             // what a double click opens: the register's opener ("ShowYiQiSheBeiManage")
    QString goToCaption;       // the rows' context menu command; empty: no menu
    QString pageCaption;       // "仪器检定提醒"
    QString aheadTabSuffix;    // "天内到期仪器": the first tab reads "未来" + N + this
    QString overdueTabCaption; // "过期仪器"
    QString footerCaption = QStringLiteral("合计"); // under the first column; the count goes under the second
    QString exportLastColumn = QStringLiteral("G"); // the exported sheet's borders end here
    QString csvName;                                // the list's name in the command line's CSV
    // The base tables under the source view and the view's columns found in them
    // directly (name -> expression): the keys and the count are read from these
    // alone, without the view's look-ups of latest records. Empty: read the source.
    QString keySource;
    QList<std::pair<QString, QString>> keyColumns;
};

enum class ReminderKind { Calibration, PeriodicCheck, Accessory, Certificate, Standard };

const ReminderListDef& ReminderListOf(ReminderKind kind);
const QList<ReminderKind>& ReminderKinds(); // the instrument reminders, in the window's page order

// A reminder window: its pages (one list each), the settings table of its
// horizon and the run-time value that follows the N of every list it runs.
struct ReminderWindowDef
{
    QString windowClass; // TSys_WakenCheck_Form
    QString caption;     // "仪器检定提醒"
    QString configClass; // its configuration dialog
    QString wakeTable;   // S_WakenConfig
    int RuntimeSettings::*wakeDaysSetting = nullptr;
    QList<ReminderKind> pages;
};

enum class ReminderWindowKind { Instruments, Certificates, Standards };
const ReminderWindowDef& ReminderWindowOf(ReminderWindowKind kind);

// Instruments in these states are never reminded of; one without a state is.
const QStringList& ExcludedInstrumentStates();

// The due-date window of a list for N days ahead. The due dates carry a time of
// day, so the bounds are whole days: due before the start of day today + N + 1,
// and with N > 0 not before the start of today (N = 0 keeps every overdue row).
// ValidUntil with N = 0 ends before today instead.
struct ReminderBounds
{
    QDateTime before;    // exclusive upper bound
    QDateTime notBefore; // inclusive lower bound; null when N = 0
};
ReminderBounds ReminderBoundsFor(int days, const QDate& today,
                                 ReminderDueRule rule = ReminderDueRule::DueIncludesToday);

// The list's statement without ORDER BY, with its parameters: the dates and
// the excluded states are bound, never written into the text. A negative N is
// taken as 0.
struct ReminderStatement
{
    QString sql;
    QList<Binding> params;
};
ReminderStatement BuildReminderQuery(const ReminderListDef& list, int days, const QDate& today = QDate::currentDate());

// The same rows as BuildReminderQuery, selected from the list's base tables with
// only the columns found there, for reading keys and counting: nothing when the
// list has no base tables or a mark sorts on a column only the view holds.
std::optional<ReminderStatement> BuildReminderKeyQuery(const ReminderListDef& list, int days,
                                                       const QList<SortMark>& marks,
                                                       const QDate& today = QDate::currentDate());

// Points a list's RecordSet at the rows for N days ahead in the order of the
// marks, its keys and count read from the base tables where it can.
void SetReminderQuery(RecordSet& rs, const ReminderListDef& list, int days, const QList<SortMark>& marks,
                      const QDate& today = QDate::currentDate());

// The ORDER BY clause (without the keywords) for the marks, in marking order;
// marks on fields the list does not show are ignored. The list's default order
// follows as a tie-break, so equal rows keep a stable order.
QString ReminderOrderBy(const ReminderListDef& list, const QList<SortMark>& marks,
                        const Dialect& dialect = Dialect(Engine::PostgreSQL));

// The rows of a list for N days ahead in its default order: per row the values of
// list.columns, then the ledger key and the CatalogID. False with error on failure.
struct ReminderRow
{
    QVariantList values;
    QVariant ledgerKey;
    QVariant catalogId;
};
bool ReadReminderRows(const QSqlDatabase& db, const ReminderListDef& list, int days, QList<ReminderRow>* rows,
                      QString* error, const QDate& today = QDate::currentDate());
// Whether the list has at least one row for N days ahead; false with error on failure.
bool ReminderRowsExist(const QSqlDatabase& db, const ReminderListDef& list, int days, QString* error,
                       const QDate& today = QDate::currentDate());

// The settings table of the instrument reminders.
inline const QString kInstrumentWakeTable = QStringLiteral("S_WakenConfig");
// The login-time horizon when the settings table has no row.
inline constexpr int kDefaultWakeDays = 30;

// WakeDays of the first row (smallest ID) of a reminder settings table; null
// WakeDays reads as 0. Nothing when the table has no row, or on failure (then
// error is set).
std::optional<int> ReadWakeDays(const QSqlDatabase& db, const QString& table, QString* error = nullptr);
// Stores WakeDays in the first row, creating the row (ID 1) when the table has none.
bool SaveWakeDays(const QSqlDatabase& db, const QString& table, int days, QString* error = nullptr);

// The first tab's caption: "未来" + N + suffix; without a settings row no number.
QString AheadTabCaption(const ReminderListDef& list, std::optional<int> wakeDays);

} // namespace tarvex

namespace tarvex {

// The list's statement for N days ahead in the order a page shows it for the
// marks (ReminderOrderBy), with its parameters: an export reads the rows from it
// forward-only, one at a time, in the order shown.
ReminderStatement OrderedReminderQuery(const ReminderListDef& list, int days, const QList<SortMark>& marks,
                                       const Dialect& dialect, const QDate& today = QDate::currentDate());

} // namespace tarvex
