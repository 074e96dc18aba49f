#include "foundation/database/Database.h"

#include "foundation/base/Log.h"
#include "foundation/database/DatabaseFiles.h"
#include "foundation/database/EngineRefusal.h"
#include "foundation/database/Reconnect.h"
#include "foundation/schema/SchemaModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QStorageInfo>
#include <QTimeZone>
#include <algorithm>
#include <cstdlib>

namespace tarvex {

bool ConnectionParams::setServer(const QString& server)
{
    const QString s = server.trimmed();
    const int colon = s.lastIndexOf(QLatin1Char(':'));
    // A bracketed IPv6 address keeps its colons: "[::1]:5432".
    if (colon > 0 && !s.endsWith(QLatin1Char(']'))) {
        bool ok = false;
        const int p = s.mid(colon + 1).toInt(&ok);
        if (!ok || p <= 0 || p > 65535)
            return false;
        host = s.left(colon);
        port = p;
    } else {
        host = s;
        port = 0;
    }
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    return true;
}

bool ConnectionParams::fromConnInfo(const QString& conninfo, ConnectionParams* out, QString* error)
{
    ConnectionParams p;
    p.engine = Engine::PostgreSQL;
    static const QRegularExpression pair(QStringLiteral(R"((\w+)\s*=\s*('(?:[^'\\]|\\.)*'|\S+))"));
    auto it = pair.globalMatch(conninfo);
    int consumed = 0;
    while (it.hasNext()) {
        const auto m = it.next();
        consumed += m.capturedLength();
        QString value = m.captured(2);
        if (value.startsWith(QLatin1Char('\''))) {
            value = value.mid(1, value.size() - 2);
            value.replace(QStringLiteral("\\'"), QStringLiteral("'"))
                .replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        }
        const QString key = m.captured(1).toLower();
        if (key == QLatin1String("host") || key == QLatin1String("hostaddr"))
            p.host = value;
        else if (key == QLatin1String("port")) {
            bool ok = false;
            p.port = value.toInt(&ok);
            if (!ok) {
                if (error)
                    *error = QStringLiteral("port is not a number: %1").arg(value);
                return false;
            }
        } else if (key == QLatin1String("dbname"))
            p.database = value;
        else if (key == QLatin1String("user"))
            p.user = value;
        else if (key == QLatin1String("password"))
            p.password = value;
        else {
            if (error)
                *error = QStringLiteral("unknown connection key: %1").arg(key);
            return false;
        }
    }
    if (p.database.isEmpty()) {
        if (error)
            *error = QStringLiteral("the connection names no database (dbname=...)");
        return false;
    }
    *out = p;
    return true;
}

QString ConnectionParams::describe() const
{
    if (engine == Engine::SQLite)
        return QStringLiteral("SQLite file %1").arg(QDir::toNativeSeparators(sqlitePath));
    QString where = host.isEmpty() ? QStringLiteral("local socket") : host;
    if (port)
        where += QLatin1Char(':') + QString::number(port);
    return QStringLiteral("PostgreSQL database \"%1\" on %2 as user \"%3\"").arg(database, where, user);
}

namespace {
QMutex paramsMutex;
QHash<QString, ConnectionParams>& openedParams()
{
    static QHash<QString, ConnectionParams> params;
    return params;
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// ---- Engine settings of a SQLite connection ----

// File systems that several machines share: the write-ahead log keeps its index
// in memory shared by every program that has the file open, which programs on
// different machines cannot share.
bool onSharedFileSystem(const QString& folder, QString* type)
{
    *type = QString::fromLatin1(QStorageInfo(folder).fileSystemType()).toLower();
    static const QStringList shared = {
        QStringLiteral("nfs"),           QStringLiteral("nfs4"),   QStringLiteral("cifs"),
        QStringLiteral("smb"),           QStringLiteral("smb2"),   QStringLiteral("smb3"),
        QStringLiteral("smbfs"),         QStringLiteral("9p"),     QStringLiteral("ceph"),
        QStringLiteral("glusterfs"),     QStringLiteral("afs"),    QStringLiteral("ocfs2"),
        QStringLiteral("gfs2"),          QStringLiteral("lustre"), QStringLiteral("gpfs"),
        QStringLiteral("fuse.sshfs"),    QStringLiteral("davfs"),  QStringLiteral("fuse.davfs2"),
        QStringLiteral("fuse.glusterfs")};
    return shared.contains(*type);
}

QString pragmaText(const QSqlDatabase& db, const QString& statement)
{
    QSqlQuery q(db);
    return q.exec(statement) && q.next() ? q.value(0).toString().toLower() : QString();
}

// Readers and one writer at once: in WAL mode a reader sees the last commit
// while another connection writes, where the rollback journal makes writers
// wait for readers and readers for a committing writer. Where the log's shared
// index cannot be made (a shared or read-only folder, a -shm name taken) the
// file keeps the rollback journal and the log says why.
void setJournalMode(const QSqlDatabase& db, const QString& path)
{
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    const QString shm = file.absoluteFilePath() + QStringLiteral("-shm");
    QString type;
    QString why;
    if (onSharedFileSystem(folder, &type))
        why = QStringLiteral("文件在共享的文件系统上（%1）").arg(type);
    else if (!QFileInfo(folder).isWritable() || !file.isWritable())
        why = QStringLiteral("文件或文件夹只读");
    else if (QFileInfo::exists(shm) && !QFileInfo(shm).isFile())
        why = QStringLiteral("无法建立 %1").arg(QDir::toNativeSeparators(shm));
    const QString wal = QStringLiteral("wal");
    if (why.isEmpty()) {
        const QString mode = pragmaText(db, QStringLiteral("PRAGMA journal_mode = WAL"));
        if (mode == wal)
            return;
        why = QStringLiteral("数据库保持了 %1 模式").arg(mode.isEmpty() ? QStringLiteral("原来的") : mode);
    } else if (pragmaText(db, QStringLiteral("PRAGMA journal_mode")) == wal) {
        // Put in WAL mode where it cannot work (say, copied onto a shared folder):
        // back to the journal when no other program has it open.
        pragmaText(db, QStringLiteral("PRAGMA journal_mode = DELETE"));
    }
    // Once per file and run: several connections open the same file.
    static QMutex loggedMutex;
    static QSet<QString> logged;
    QMutexLocker lock(&loggedMutex);
    if (!logged.contains(path)) {
        logged.insert(path);
        WriteLog(QStringLiteral("SQLite %1: 使用回滚日志，不使用预写日志（WAL）：%2")
                     .arg(QDir::toNativeSeparators(path), why));
    }
}

// The page cache in KiB as SQLite counts it (negative): the default 2 MB holds
// little of a large ledger's indexes. The write-ahead log is cut back to this
// size after a checkpoint, so that one large import leaves no large file behind.
constexpr int kSqliteCacheKiB = -65536;
constexpr qint64 kSqliteJournalSizeLimit = 64 * 1024 * 1024;

void applySqliteSettings(const QSqlDatabase& db, const QString& path)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    q.exec(QStringLiteral("PRAGMA cache_size = %1").arg(kSqliteCacheKiB));
    q.exec(QStringLiteral("PRAGMA journal_size_limit = %1").arg(kSqliteJournalSizeLimit));
    setJournalMode(db, path);
    NoteSqliteConnection(db, path);
}

bool openSqlite(const ConnectionParams& params, const QString& name, QString* error, bool createIfMissing)
{
    const QFileInfo info(params.sqlitePath);
    if (params.sqlitePath.isEmpty()) {
        setError(error, QStringLiteral("没有指定数据库文件"));
        return false;
    }
    if (!info.exists()) {
        if (!createIfMissing) {
            setError(error,
                     QStringLiteral("数据库文件不存在：%1").arg(QDir::toNativeSeparators(info.absoluteFilePath())));
            return false;
        }
        const QString folder = info.absolutePath();
        if (!QDir().mkpath(folder)) {
            setError(error, QStringLiteral("无法建立数据库文件夹：%1").arg(QDir::toNativeSeparators(folder)));
            return false;
        }
        if (!QFileInfo(folder).isWritable()) {
            setError(error, QStringLiteral("数据库文件夹不可写：%1").arg(QDir::toNativeSeparators(folder)));
            return false;
        }
        // Readable by its owner only, as ConfigParam.ini: it holds the accounts. SQLite's journals follow the
        // file's mode.
        QFile created(info.absoluteFilePath());
        const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly)) {
            setError(error, QStringLiteral("无法建立数据库文件：%1（%2）")
                                .arg(QDir::toNativeSeparators(info.absoluteFilePath()), created.errorString()));
            return false;
        }
        created.close();
    } else if (info.isDir()) {
        setError(error,
                 QStringLiteral("数据库路径是一个文件夹：%1").arg(QDir::toNativeSeparators(info.absoluteFilePath())));
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(info.absoluteFilePath());
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(std::max(0, params.busyTimeoutMs)));
    if (!db.open()) {
        setError(error, db.lastError().text());
        return false;
    }
    // SQLite opens anything lazily; the first read tells whether it is a database.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        setError(error, QStringLiteral("不是有效的数据库文件：%1（%2）")
                            .arg(QDir::toNativeSeparators(info.absoluteFilePath()), probe.lastError().text()));
        db.close();
        return false;
    }
    probe.finish();
    applySqliteSettings(db, info.absoluteFilePath());
    return true;
}

// Dates are wall-clock times (timestamp without time zone). Qt's driver sends a
// bound date-time as universal time, which the server turns back into a wall
// clock in the session's zone, so that zone must be the program's own: a server
// set to another zone would shift every date written and every bound compared.
void setSessionTimeZone(const QSqlDatabase& db, const ConnectionParams& params)
{
    const QString zone = QString::fromLatin1(QTimeZone::systemTimeZoneId());
    const QString statement = QStringLiteral("SELECT set_config('TimeZone', :zone, false)");
    QSqlQuery q(db);
    if (!zone.isEmpty() && q.prepare(statement)) {
        q.bindValue(QStringLiteral(":zone"), zone);
        if (q.exec())
            return;
    }
    // A zone the server does not know by name: today's offset, in POSIX form
    // ("<+0800>-08:00" is eight hours east of Greenwich).
    const int offset = QDateTime::currentDateTime().offsetFromUtc();
    const QString hhmm = QStringLiteral("%1:%2")
                             .arg(std::abs(offset) / 3600, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(offset) % 3600 / 60, 2, 10, QLatin1Char('0'));
    const QString posix = offset < 0 ? QStringLiteral("<-%1>+%1").arg(hhmm) : QStringLiteral("<+%1>-%1").arg(hhmm);
    QSqlQuery fallback(db);
    fallback.prepare(statement);
    fallback.bindValue(QStringLiteral(":zone"), posix);
    const bool ok = fallback.exec();
    WriteLog(QStringLiteral("%1: 服务器不认识时区 \"%2\"，会话时区设为 %3%4")
                 .arg(params.describe(), zone, posix, ok ? QString() : QStringLiteral("（失败）")));
}

// What every session of the program gets, at the first opening and at each reopening.
void applyPostgresSession(const QSqlDatabase& db, const ConnectionParams& params)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("SET client_min_messages = warning"));
    // The program's queries are short and interactive; compiling plans to code
    // (servers from version 11) costs more than it saves: up to 0.4 s on a list
    // of the whole ledger. A server without the setting refuses it; nothing else changes.
    q.exec(QStringLiteral("SET jit = off"));
    setSessionTimeZone(db, params);
}

bool openPostgres(const ConnectionParams& params, const QString& name, QString* error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(params.host);
    if (params.port > 0)
        db.setPort(params.port);
    db.setDatabaseName(params.database);
    db.setUserName(params.user);
    db.setPassword(params.password);
    db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    if (!db.open()) {
        setError(error, db.lastError().text());
        return false;
    }
    applyPostgresSession(db, params);
    return true;
}
} // namespace

bool ReopenDatabase(const QSqlDatabase& handle, QString* error)
{
    ConnectionParams params;
    if (!ConnectionParamsOf(handle.connectionName(), &params) || params.engine != Engine::PostgreSQL) {
        setError(error, QStringLiteral("数据库连接未打开。"));
        return false;
    }
    // The same handle, so that every copy the windows and record sets hold follows.
    QSqlDatabase db = handle;
    db.close();
    if (!db.open()) {
        setError(error, db.lastError().text());
        return false;
    }
    applyPostgresSession(db, params);
    return true;
}

bool OpenDatabase(const ConnectionParams& params, const QString& connectionName, QString* error, bool createIfMissing)
{
    CloseDatabase(connectionName);
    const bool ok = params.engine == Engine::SQLite ? openSqlite(params, connectionName, error, createIfMissing)
                                                    : openPostgres(params, connectionName, error);
    if (!ok) {
        CloseDatabase(connectionName);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    // Money and numeric columns come back as doubles on both engines.
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    ResetConnectionHealth(connectionName);
    QMutexLocker lock(&paramsMutex);
    openedParams().insert(connectionName, params);
    return true;
}

bool ConnectionParamsOf(const QString& connectionName, ConnectionParams* out)
{
    QMutexLocker lock(&paramsMutex);
    const auto it = openedParams().constFind(connectionName);
    if (it == openedParams().constEnd())
        return false;
    *out = *it;
    return true;
}

void CloseDatabase(const QString& connectionName)
{
    {
        QMutexLocker lock(&paramsMutex);
        openedParams().remove(connectionName);
    }
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    ForgetSqliteConnection(connectionName);
    QSqlDatabase::removeDatabase(connectionName);
}

bool ReopenSqliteConnection(QSqlDatabase db, QString* error)
{
    const QString path = db.databaseName();
    ForgetSqliteConnection(db.connectionName());
    db.close();
    if (!db.open()) {
        setError(error, db.lastError().text());
        return false;
    }
    applySqliteSettings(db, path);
    return true;
}

QSqlDatabase MainDatabase()
{
    return QSqlDatabase::database(QString::fromLatin1(MainConnectionName), false);
}

Engine EngineOf(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QPSQL") ? Engine::PostgreSQL : Engine::SQLite;
}

QString Dialect::addMonths(const QString& d, const QString& n) const
{
    // Only periods the program accepts (0 to 65535 months) give a date: one
    // impossible value stored by other means must not fail a whole list.
    const QString sane = QStringLiteral("(%1) BETWEEN 0 AND %2").arg(n).arg(MaxMonths);
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("(CASE WHEN %3 THEN (%1) + make_interval(months => (%2)) END)").arg(d, n, sane);
    // SQLite's own '+n months' overflows into the next month (31 Jan + 1 month =
    // 3 Mar). An overflow shows as a changed day of the month; then the target
    // month's last day is the day before the start of the month reached. The
    // time of day is kept as stored (date-times are stored in one text form).
    const QString moved = QStringLiteral("date(%1, printf('%+d months', %2))").arg(d, n);
    return QStringLiteral("(CASE WHEN (%1) IS NOT NULL AND %4 THEN "
                          "(CASE WHEN substr(%3, 9, 2) = substr(%1, 9, 2) THEN %3 "
                          "ELSE date(%1, printf('%+d months', %2), 'start of month', '-1 day') END) "
                          "|| substr(%1, 11) END)")
        .arg(d, n, moved, sane);
}

QString Dialect::boolLiteral(bool value) const
{
    if (m_engine == Engine::PostgreSQL)
        return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString Dialect::likeOperator() const
{
    return m_engine == Engine::PostgreSQL ? QStringLiteral("ILIKE") : QStringLiteral("LIKE");
}

QString Dialect::containsCondition(const QString& column, const QString& mark) const
{
    // The escape character "!" written without quotes: statements that bind
    // outside text hold no string literal.
    const QString bang = m_engine == Engine::PostgreSQL ? QStringLiteral("chr(33)") : QStringLiteral("char(33)");
    return QStringLiteral("%1 %2 %3 ESCAPE %4").arg(column, likeOperator(), mark, bang);
}

QString Dialect::containsCondition(const QString& column, const QString& mark, const QString& text) const
{
    // A character matches one without case only if it is that character, so
    // LIKE and ILIKE agree. Qt's case tables are Unicode's, a superset of the server's.
    const QList<uint> points = text.toUcs4();
    const bool hasCase = std::any_of(points.cbegin(), points.cend(), [](uint c) {
        return QChar::toLower(c) != c || QChar::toUpper(c) != c || QChar::toTitleCase(c) != c;
    });
    if (m_engine != Engine::PostgreSQL || hasCase)
        return containsCondition(column, mark);
    return QStringLiteral("%1 LIKE %2 ESCAPE chr(33)").arg(column, mark);
}

QString ContainsPattern(const QString& text)
{
    QString escaped = text;
    // No stored text holds a NUL, and PostgreSQL cannot even be sent one.
    escaped.remove(QChar(0));
    escaped.replace(QLatin1Char('!'), QStringLiteral("!!"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("!%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("!_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString Dialect::limitOne(const QString& select) const
{
    return select + QStringLiteral(" LIMIT 1");
}

QString Dialect::sortTerm(const QString& column) const
{
    // Unary plus leaves any SQLite value as it is, text included.
    return m_engine == Engine::SQLite ? QLatin1Char('+') + column : column;
}

namespace {

// PostgreSQL's own type of a column, so that a value taken through MAX keeps it.
QString pgCast(const ColumnDef& c)
{
    switch (c.type) {
    case ColType::Text:
        return c.size > 0 ? QStringLiteral("::varchar(%1)").arg(c.size) : QString();
    case ColType::DateTime:
        return QStringLiteral("::timestamp(3)");
    case ColType::Currency:
        return QStringLiteral("::numeric(19,4)");
    default:
        return {};
    }
}

} // namespace

// Both engines leave such a join out of a query that uses none of its columns
// (key lists, counts and sums over whole ledgers) and otherwise read one row
// per owner. SQLite looks the greatest key up and fetches the row by it.
// PostgreSQL walks the (owner, BianHao) index backwards; it can leave out only
// a join known to give at most one row, hence the aggregate over that one row
// (a plain LATERAL ... LIMIT 1 was run for every instrument of a long list;
// the join by MAX(BianHao) made it hash the whole record table whenever a
// derived date was tested, as the reminders do).
QString Dialect::latestJoin(const LatestRecord& r) const
{
    const QString cond = r.extraCondition.isEmpty() ? QString() : QStringLiteral(" AND ") + r.extraCondition;
    if (m_engine == Engine::PostgreSQL && !r.columns.isEmpty()) {
        const TableDef* def = findTable(r.table);
        QStringList picked;
        for (const QString& name : r.columns) {
            const ColumnDef* c = def->column(name);
            const QString aggregate = c->type == ColType::Bool ? QStringLiteral("BOOL_OR") : QStringLiteral("MAX");
            picked << QStringLiteral("%1(x.%2)%3 AS %2").arg(aggregate, name, pgCast(*c));
        }
        return QStringLiteral("LEFT JOIN LATERAL (SELECT %1 FROM (SELECT * FROM %2 WHERE %3 = %4%5 ORDER BY BianHao "
                              "DESC LIMIT 1) x) %6 ON TRUE")
            .arg(picked.join(QStringLiteral(", ")), r.table, r.ownerColumn, r.ownerExpr, cond, r.alias);
    }
    return QStringLiteral("LEFT JOIN %1 %2 ON %2.BianHao = (SELECT MAX(BianHao) FROM %1 WHERE %3 = %4%5)")
        .arg(r.table, r.alias, r.ownerColumn, r.ownerExpr, cond);
}

QString Dialect::identityResetStatement(const QString& table, const QString& column) const
{
    if (m_engine != Engine::PostgreSQL)
        return {};
    // The catalog knows the folded names.
    return QStringLiteral(
               "SELECT setval(pg_get_serial_sequence('%1', '%2'), COALESCE((SELECT MAX(%2) FROM %1), 0) + 1, "
               "false)")
        .arg(table.toLower(), column.toLower());
}

QString Dialect::statisticsStatement(const QStringList& tables, bool inTransaction) const
{
    if (m_engine != Engine::PostgreSQL || tables.isEmpty())
        return {};
    // VACUUM only outside a transaction.
    return (inTransaction ? QStringLiteral("ANALYZE ") : QStringLiteral("VACUUM ANALYZE ")) +
           tables.join(QStringLiteral(", "));
}

QVariant ToDbValue(const QSqlDatabase& db, const QVariant& value)
{
    const int type = value.metaType().id();
    if (type != QMetaType::QDate && type != QMetaType::QDateTime)
        return value;
    if (value.isNull())
        return QVariant(QMetaType::fromType<QString>());
    QDateTime dt = type == QMetaType::QDate ? QDateTime(value.toDate(), QTime(0, 0)) : value.toDateTime();
    if (!dt.isValid())
        return QVariant(QMetaType::fromType<QString>());
    if (EngineOf(db) == Engine::SQLite)
        return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return dt;
}

QDateTime ToDateTime(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.metaType().id() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    const QString text = value.toString().trimmed();
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(QString(text).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODateWithMs);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

namespace {
template <class List> QSqlQuery execOnce(const QSqlDatabase& db, const QString& sql, const List& bindings)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return q;
    for (const auto& [name, value] : bindings)
        q.bindValue(name, ToDbValue(db, value));
    q.exec();
    return q;
}

// A statement that failed on a lost server connection outside a transaction
// runs once more on the reopened one; inside a transaction it fails, and the
// transaction with it.
template <class List> QSqlQuery execWith(const QSqlDatabase& db, const QString& sql, const List& bindings)
{
    EnsureConnected(db, nullptr, Asker::Statement);
    QSqlQuery q = execOnce(db, sql, bindings);
    if (q.isActive()) {
        NoteConnectionUsed(db);
        return q;
    }
    if (RecoverConnection(db, q.lastError(), Asker::Statement)) {
        q = execOnce(db, sql, bindings);
        if (q.isActive())
            NoteConnectionUsed(db);
    }
    return q;
}
} // namespace

QSqlQuery Exec(const QSqlDatabase& db, const QString& sql, Bindings bindings)
{
    return execWith(db, sql, bindings);
}

QSqlQuery Exec(const QSqlDatabase& db, const QString& sql, const QList<Binding>& bindings)
{
    return execWith(db, sql, bindings);
}

namespace {
// A query that did not run. A closed or invalid connection fails its prepare
// without an error, so the query's state counts, not only its error.
bool queryFailed(const QSqlDatabase& db, const QSqlQuery& q, QString* error)
{
    if (q.isActive())
        return false;
    if (q.lastError().isValid())
        setError(error, ErrorText(q.lastError()));
    else if (IsConnectionLost(db))
        setError(error, LostConnectionText());
    else if (!db.isOpen())
        setError(error, QStringLiteral("数据库连接未打开。"));
    else
        setError(error, QStringLiteral("查询未能执行。"));
    return true;
}
} // namespace

bool ExecOk(const QSqlDatabase& db, const QString& sql, Bindings bindings, QString* error)
{
    QSqlQuery q = Exec(db, sql, bindings);
    return !queryFailed(db, q, error);
}

QVariant ScalarValue(const QSqlDatabase& db, const QString& sql, Bindings bindings, QString* error)
{
    QSqlQuery q = Exec(db, sql, bindings);
    if (queryFailed(db, q, error))
        return {};
    return q.next() ? q.value(0) : QVariant();
}

bool IsKeyViolation(const QSqlError& error)
{
    if (!error.isValid())
        return false;
    const QString code = error.nativeErrorCode();
    if (code == QLatin1String("23505")) // PostgreSQL unique_violation
        return true;
    if (code == QLatin1String("1555") || code == QLatin1String("2067")) // SQLite extended codes
        return true;
    const QString text = error.databaseText();
    return text.contains(QLatin1String("UNIQUE constraint failed"));
}

bool IsBusy(const QSqlError& error)
{
    if (!error.isValid())
        return false;
    // SQLite's BUSY and LOCKED codes and their extended forms (low byte 5 or 6);
    // PostgreSQL's codes are five-character states and never match.
    const QString code = error.nativeErrorCode();
    bool numeric = false;
    const int n = code.toInt(&numeric);
    if (numeric && code.size() < 5 && ((n & 0xff) == 5 || (n & 0xff) == 6))
        return true;
    return error.databaseText().contains(QLatin1String("database is locked"));
}

QString EngineErrorText(const QSqlError& error)
{
    // The engine's words are for the log; the user learns what to do.
    if (IsConnectionLossError(error)) {
        WriteLog(QStringLiteral("数据库服务器连接中断：") + error.text());
        return LostConnectionText();
    }
    return error.text();
}

QString ErrorText(const QSqlError& error)
{
    if (IsConnectionLossError(error))
        return EngineErrorText(error);
    if (IsBusy(error))
        return QStringLiteral("另一个程序正在写入数据库，等待后仍未完成，请稍后再试。\n") + error.text();
    // A damaged file is named as such wherever its error is shown; the engine's words follow.
    if (IsDamagedDatabase(error))
        return DamagedDatabaseText() + QStringLiteral("\n") + error.text();
    if (IsLostLogRefusal(error))
        return LostLogText();
    return error.text();
}

QString NullSafeEquals(Engine engine, const QString& left, const QString& right)
{
    return engine == Engine::PostgreSQL ? QStringLiteral("%1 IS NOT DISTINCT FROM %2").arg(left, right)
                                        : QStringLiteral("%1 IS %2").arg(left, right);
}

namespace {
// Connections may live in other threads (benchmarks, tests of several users).
QMutex depthMutex;
QHash<QString, int>& transactionDepth()
{
    static QHash<QString, int> depth;
    return depth;
}

int depthOf(const QString& connection)
{
    QMutexLocker lock(&depthMutex);
    return transactionDepth().value(connection);
}

void addDepth(const QString& connection, int delta)
{
    QMutexLocker lock(&depthMutex);
    transactionDepth()[connection] += delta;
}
} // namespace

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    const int depth = depthOf(m_db.connectionName());
    if (depth == 0) {
        if (EngineOf(m_db) == Engine::SQLite) {
            // A write into a log deleted under the connection would be lost.
            if (!RecoverSqliteLog(m_db, &m_error))
                return;
            QSqlQuery q(m_db);
            m_active = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
            if (!m_active)
                m_error = ErrorText(q.lastError());
        } else if (!EnsureConnected(m_db, &m_error)) {
            m_active = false;
        } else {
            m_active = m_db.transaction();
            // Nothing was done in it yet: a connection lost meanwhile is reopened and the begin repeated.
            if (!m_active && RecoverConnection(m_db, m_db.lastError()))
                m_active = m_db.transaction();
            if (m_active)
                NoteConnectionUsed(m_db);
            else
                m_error = IsConnectionLost(m_db) ? LostConnectionText() : ErrorText(m_db.lastError());
        }
    } else {
        m_savepoint = QStringLiteral("tx_sp_%1").arg(depth);
        QSqlQuery q(m_db);
        m_active = q.exec(QStringLiteral("SAVEPOINT ") + m_savepoint);
        if (!m_active)
            m_error = q.lastError().text();
    }
    if (m_active)
        addDepth(m_db.connectionName(), 1);
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

bool Transaction::inTransaction(const QSqlDatabase& db)
{
    return depthOf(db.connectionName()) > 0;
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    bool ok;
    if (m_savepoint.isEmpty()) {
        ok = m_db.commit();
        if (!ok) {
            m_error = ErrorText(m_db.lastError());
            m_db.rollback();
        }
    } else {
        QSqlQuery q(m_db);
        ok = q.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
        if (!ok)
            m_error = q.lastError().text();
    }
    m_active = false;
    addDepth(m_db.connectionName(), -1);
    afterEnd();
    return ok;
}

void Transaction::afterEnd()
{
    // The server dropped what the session held: open it again at once, so that a
    // repeated save finds the connection, or the status bar shows it is down.
    if (m_savepoint.isEmpty() && IsConnectionLost(m_db))
        RecoverConnection(m_db, QSqlError());
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    if (m_savepoint.isEmpty()) {
        m_db.rollback();
    } else {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
        q.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    }
    m_active = false;
    addDepth(m_db.connectionName(), -1);
    afterEnd();
}

bool WithSavepoint(const QSqlDatabase& db, const std::function<bool()>& work)
{
    if (!Transaction::inTransaction(db))
        return work();
    Transaction sp(db);
    if (!work())
        return false;
    return sp.commit();
}

} // namespace tarvex
