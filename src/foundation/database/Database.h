#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <utility>

namespace tarvex {

enum class Engine { SQLite, PostgreSQL };

// The latest row (greatest BianHao) of a per-owner record table, for Dialect::latestJoin.
struct LatestRecord
{
    QString table;
    QString alias;
    QString ownerColumn;    // SBBH, FJBH
    QString ownerExpr;      // d.BianHao
    QString extraCondition; // JiLvType = 1
    QStringList columns;    // what the query reads of it; empty: the whole row
};

// Where a database is; filled from ConfigParam.ini, a command line or a test.
struct ConnectionParams
{
    Engine engine = Engine::SQLite;
    QString sqlitePath;
    QString host; // may be empty (local socket)
    int port = 0; // 0: the client's default
    QString database;
    QString user;
    QString password;
    // How long a SQLite connection waits for another program's write to end.
    int busyTimeoutMs = 5000;

    // "HOST" or "HOST:PORT" into host and port; false when the port is not a number.
    bool setServer(const QString& server);
    // A libpq-style "key=value ..." string (host, port, dbname, user, password).
    static bool fromConnInfo(const QString& conninfo, ConnectionParams* out, QString* error);
    // Describes what is reached, never the password.
    QString describe() const;
};

// The name of the program's one shared connection.
inline constexpr const char* MainConnectionName = "ADOConnection_Main";

// Opens (or reopens) a named connection. For SQLite the file must exist unless
// createIfMissing is set; the file is checked to really be a SQLite database.
bool OpenDatabase(const ConnectionParams& params, const QString& connectionName, QString* error,
                  bool createIfMissing = false);
void CloseDatabase(const QString& connectionName);
// Closes and opens a SQLite connection again on the same handle, so that every
// copy of it sees the new one, with the program's settings. Statements
// prepared before must be prepared again.
bool ReopenSqliteConnection(QSqlDatabase db, QString* error);
// Opens a server connection that broke again on the same handle (every copy of
// it follows), with the settings and session set-up of its OpenDatabase.
bool ReopenDatabase(const QSqlDatabase& db, QString* error);
// The parameters of the last successful OpenDatabase under that name, while it
// stays open; another thread opens its own connection with them. Thread-safe.
bool ConnectionParamsOf(const QString& connectionName, ConnectionParams* out);

QSqlDatabase MainDatabase();

Engine EngineOf(const QSqlDatabase& db);

// SQL that differs between the engines, in one place.
class Dialect
{
public:
    explicit Dialect(Engine engine) : m_engine(engine) {}
    explicit Dialect(const QSqlDatabase& db) : m_engine(EngineOf(db)) {}

    Engine engine() const { return m_engine; }
    // The longest period the derived dates take; a longer or negative one gives no date.
    static constexpr int MaxMonths = 65535;
    // dateExpr advanced by monthsExpr calendar months, clamped to the month's end, time kept;
    // NULL when monthsExpr is NULL or outside 0..MaxMonths.
    QString addMonths(const QString& dateExpr, const QString& monthsExpr) const;
    QString boolLiteral(bool value) const;
    // A case-insensitive LIKE, as the older engines compared text.
    QString likeOperator() const;
    // "column contains the text bound to mark", case-insensitively, with the
    // pattern made by ContainsPattern: only its outer % are wildcards.
    QString containsCondition(const QString& column, const QString& mark) const;
    // The same for a known text: one without letters that have a case (Chinese,
    // digits) needs no folding, which PostgreSQL's ILIKE spends most of its time on.
    QString containsCondition(const QString& column, const QString& mark, const QString& text) const;
    // "SELECT ... LIMIT 1" form of a select.
    QString limitOne(const QString& select) const;
    // A sort term that sorts by the column without walking its index. SQLite
    // otherwise reads a filtered list in index order, one table row at a time,
    // which costs far more than sorting the rows that pass the filter.
    QString sortTerm(const QString& column) const;
    // LEFT JOIN of the latest record as r.alias. With named columns PostgreSQL
    // reads them through a lateral one-row aggregate (see Database.cpp); the
    // whole row is looked up by its greatest key on both engines.
    QString latestJoin(const LatestRecord& r) const;
    // Makes the key the engine assigns on insert continue after the greatest one
    // in the table, once keys were written explicitly. Empty where the engine
    // does that by itself (SQLite's AUTOINCREMENT).
    QString identityResetStatement(const QString& table, const QString& column) const;
    // Refreshes the planner's statistics of the tables (and vacuums them when not
    // inside a transaction). Cannot be prepared. Empty where nothing is needed.
    QString statisticsStatement(const QStringList& tables, bool inTransaction) const;

private:
    Engine m_engine;
};

// "%" + text + "%" with the text's own %, _ and the escape character taken
// literally, for Dialect::containsCondition. A backslash stays a plain
// character on both engines (PostgreSQL's default escape is replaced).
QString ContainsPattern(const QString& text);

// Turns a value into what the engine stores: dates become date-times at
// midnight, and on SQLite date-times become ISO text with milliseconds, the
// one form the schema accepts, so that text comparisons order correctly.
QVariant ToDbValue(const QSqlDatabase& db, const QVariant& value);
// Reads a date-time column (SQLite gives text) as a QDateTime; null stays null.
QDateTime ToDateTime(const QVariant& value);

using Binding = std::pair<QString, QVariant>;
using Bindings = std::initializer_list<Binding>;

// Prepares and runs a statement with named parameters. Returns the active
// query; on failure query.lastError() tells why. Outside a transaction, a
// statement that failed on a lost server connection runs once more on the
// reopened one (Reconnect.h).
QSqlQuery Exec(const QSqlDatabase& db, const QString& sql, Bindings bindings = {});
// The same with parameters gathered at run time.
QSqlQuery Exec(const QSqlDatabase& db, const QString& sql, const QList<Binding>& bindings);
// Runs and reports success; error gets the database's text.
bool ExecOk(const QSqlDatabase& db, const QString& sql, Bindings bindings = {}, QString* error = nullptr);
// First column of the first row, or an invalid QVariant.
QVariant ScalarValue(const QSqlDatabase& db, const QString& sql, Bindings bindings = {}, QString* error = nullptr);

// True when the error is a primary key or unique constraint violation.
bool IsKeyViolation(const QSqlError& error);
// True when a SQLite file stayed locked by another connection for the whole busy wait.
bool IsBusy(const QSqlError& error);
// The error's text for a message; a busy file says that another program is writing.
QString ErrorText(const QSqlError& error);
// The engine's text as it is, but a lost server connection in the user's words
// (the engine's go to the log).
QString EngineErrorText(const QSqlError& error);
// A null-safe equality test of two expressions.
QString NullSafeEquals(Engine engine, const QString& left, const QString& right);

// A transaction that rolls back unless committed. Nested use inside another
// Transaction on the same connection becomes a savepoint. On SQLite it starts
// as a writer (BEGIN IMMEDIATE): a second program then waits for the first
// one's transaction to end instead of failing when it upgrades a read lock.
class Transaction
{
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isActive() const { return m_active; }
    bool commit();
    void rollback();
    QString errorText() const { return m_error; }

    // Whether a Transaction is open on the connection.
    static bool inTransaction(const QSqlDatabase& db);

private:
    void afterEnd();

    QSqlDatabase m_db;
    QString m_savepoint; // non-empty when nested
    QString m_error;
    bool m_active = false;
};

// Runs work inside a savepoint when a transaction is open (so that a failing
// statement does not spoil it on PostgreSQL), plainly otherwise.
bool WithSavepoint(const QSqlDatabase& db, const std::function<bool()>& work);

} // namespace tarvex
