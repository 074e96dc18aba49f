#include "foundation/database/Reconnect.h"

#include "foundation/base/Log.h"
#include "foundation/database/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace tarvex {

namespace {

// A connection unused for longer is checked before its next statement: a
// server restarted meanwhile would fail that statement, or the transaction
// it opens, for nothing.
constexpr qint64 kIdleCheckMs = 5000;
// A list replaces what the window shows: checked sooner, but not for each of the
// registers reopened at once when the ledger moves to another instrument.
constexpr qint64 kListIdleCheckMs = 1000;

struct Health
{
    qint64 lastUse = 0;
    qint64 lastFailedAttempt = -1;
    bool down = false;
};

QMutex healthMutex;
QHash<QString, Health>& healthOf()
{
    static QHash<QString, Health> health;
    return health;
}
int lossCount = 0;

qint64 now()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

QString& lostText()
{
    static QString text = QStringLiteral("无法连接数据库服务器，请稍后再试；未保存的内容仍在窗口中。");
    return text;
}

// Only server connections the program opened (and so can open again) are watched.
bool watched(const QSqlDatabase& db, ConnectionParams* params = nullptr)
{
    if (!db.isValid() || EngineOf(db) != Engine::PostgreSQL)
        return false;
    ConnectionParams p;
    if (!ConnectionParamsOf(db.connectionName(), &p))
        return false;
    if (params)
        *params = p;
    return true;
}

bool inWatchThread()
{
    // The watch and its timer live in the main thread.
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

bool isMain(const QString& connectionName)
{
    return connectionName == QLatin1String(MainConnectionName);
}

// The first notice of a loss: the engine's own words go to the log only.
void noteLoss(const QSqlDatabase& db, const QSqlError& error)
{
    bool first = false;
    {
        QMutexLocker lock(&healthMutex);
        Health& h = healthOf()[db.connectionName()];
        first = !h.down;
        h.down = true;
        if (first)
            ++lossCount;
    }
    if (first) {
        ConnectionParams p;
        ConnectionParamsOf(db.connectionName(), &p);
        WriteLog(QStringLiteral("%1: 与数据库服务器的连接已断开：%2")
                     .arg(p.describe(), error.isValid() ? error.text() : QStringLiteral("connection not open")));
    }
    if (isMain(db.connectionName()) && inWatchThread())
        ConnectionWatch::instance().lost(db.connectionName());
}

// Opens the connection again unless the last attempt failed a moment ago
// (several statements of one action then fail at once instead of each waiting).
bool reopen(const QSqlDatabase& db, bool throttled, Asker asker = Asker::Save)
{
    if (Transaction::inTransaction(db))
        return false;
    const QString name = db.connectionName();
    if (asker != Asker::Save && isMain(name) && inWatchThread() &&
        ConnectionWatch::instance().state() == ConnectionWatch::State::Unreachable)
        return false;
    {
        QMutexLocker lock(&healthMutex);
        const Health& h = healthOf()[name];
        if (throttled && h.lastFailedAttempt >= 0 && now() - h.lastFailedAttempt < ConnectionWatch::FirstRetryMs)
            return false;
    }
    QString error;
    const bool ok = ReopenDatabase(db, &error);
    bool logFailure = false;
    {
        QMutexLocker lock(&healthMutex);
        Health& h = healthOf()[name];
        logFailure = !ok && h.lastFailedAttempt < 0;
        h.lastFailedAttempt = ok ? -1 : now();
        if (ok) {
            h.down = false;
            h.lastUse = now();
        }
    }
    ConnectionParams p;
    ConnectionParamsOf(name, &p);
    if (ok)
        WriteLog(QStringLiteral("%1: 已重新连接数据库服务器").arg(p.describe()));
    else if (logFailure)
        WriteLog(QStringLiteral("%1: 重新连接失败：%2").arg(p.describe(), error));
    if (isMain(name) && inWatchThread())
        ConnectionWatch::instance().attempted(name, ok);
    return ok;
}

} // namespace

QString LostConnectionText()
{
    return lostText();
}

void SetLostConnectionText(const QString& text)
{
    lostText() = text;
}

QString ReconnectingText()
{
    return QStringLiteral("与数据库服务器的连接已断开，正在重新连接…");
}

bool IsConnectionLossError(const QSqlError& error)
{
    if (!error.isValid())
        return false;
    const QString state = error.nativeErrorCode();
    // Class 08: connection exceptions; 57P01-57P03: the server shutting down or starting.
    if (state.size() == 5 && (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
                              state == QLatin1String("57P02") || state == QLatin1String("57P03")))
        return true;
    // libpq's own words where the server could not send a state.
    static const char* const clientWords[] = {
        "server closed the connection unexpectedly", "no connection to the server", "could not send data to server",
        "could not receive data from server",        "terminating connection",      "connection to server was lost"};
    const QString text = error.databaseText() + QLatin1Char('\n') + error.driverText();
    return std::any_of(std::begin(clientWords), std::end(clientWords),
                       [&](const char* words) { return text.contains(QLatin1String(words), Qt::CaseInsensitive); });
}

bool IsConnectionLost(const QSqlDatabase& db)
{
    if (!watched(db) || db.isOpen())
        return false;
    // A connection closed on purpose has no session left; a lost one keeps
    // the client's broken one, or was lost before a reopening failed.
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && handle.data() && *static_cast<void* const*>(handle.data()) != nullptr)
        return true;
    QMutexLocker lock(&healthMutex);
    return healthOf().value(db.connectionName()).down;
}

void ResetConnectionHealth(const QString& connectionName)
{
    QMutexLocker lock(&healthMutex);
    Health fresh;
    fresh.lastUse = now(); // just opened: no check before its first statement
    healthOf().insert(connectionName, fresh);
}

void NoteConnectionUsed(const QSqlDatabase& db)
{
    if (EngineOf(db) != Engine::PostgreSQL)
        return;
    QMutexLocker lock(&healthMutex);
    healthOf()[db.connectionName()].lastUse = now();
}

int ConnectionLossCount()
{
    QMutexLocker lock(&healthMutex);
    return lossCount;
}

bool EnsureConnected(const QSqlDatabase& db, QString* error, Asker asker)
{
    if (!watched(db) || Transaction::inTransaction(db))
        return true;
    if (db.isOpen()) {
        qint64 idle;
        {
            QMutexLocker lock(&healthMutex);
            idle = now() - healthOf()[db.connectionName()].lastUse;
        }
        if (idle < (asker == Asker::List ? kListIdleCheckMs : kIdleCheckMs))
            return true;
        QSqlQuery probe(db);
        if (probe.exec(QStringLiteral("SELECT 1"))) {
            NoteConnectionUsed(db);
            return true;
        }
        // Another failure is the statement's to report.
        if (db.isOpen() && !IsConnectionLossError(probe.lastError()))
            return true;
        noteLoss(db, probe.lastError());
    } else if (IsConnectionLost(db)) {
        noteLoss(db, QSqlError());
    } else {
        return true; // closed on purpose: its statements fail as they should
    }
    if (reopen(db, true, asker))
        return true;
    if (error)
        *error = LostConnectionText();
    return false;
}

bool RecoverConnection(const QSqlDatabase& db, const QSqlError& error, Asker asker)
{
    if (!watched(db) || !(db.isOpen() ? IsConnectionLossError(error) : IsConnectionLost(db)))
        return false;
    noteLoss(db, error);
    return reopen(db, true, asker);
}

ConnectionWatch& ConnectionWatch::instance()
{
    static ConnectionWatch* watch = new ConnectionWatch;
    return *watch;
}

ConnectionWatch::ConnectionWatch()
{
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ConnectionWatch::retry);
}

void ConnectionWatch::lost(const QString&)
{
    if (m_state == State::Connected)
        setState(State::Reconnecting);
}

void ConnectionWatch::attempted(const QString&, bool reopened)
{
    if (reopened) {
        m_timer->stop();
        m_interval = FirstRetryMs;
        setState(State::Connected);
        return;
    }
    if (m_state != State::Unreachable)
        m_interval = FirstRetryMs;
    else if (!m_timer->isActive())
        m_interval = std::min(m_interval * 2, LastRetryMs);
    setState(State::Unreachable);
    if (!m_timer->isActive())
        m_timer->start(m_interval);
}

void ConnectionWatch::retry()
{
    const QSqlDatabase db = MainDatabase();
    ConnectionParams params;
    if (!db.isValid() || !IsConnectionLost(db) || !ConnectionParamsOf(db.connectionName(), &params)) {
        attempted(QString(), true);
        return;
    }
    if (m_probing)
        return;
    // Whether the server answers is asked on a connection of its own in another
    // thread: a network cut makes each attempt wait for the connect timeout,
    // and the windows stay usable meanwhile.
    m_probing = true;
    QThread* probe = QThread::create([this, params] {
        const QString name = QStringLiteral("tarvex_reconnect_probe");
        QString error;
        const bool reachable = OpenDatabase(params, name, &error);
        CloseDatabase(name);
        QMetaObject::invokeMethod(
            this, [this, reachable] { probed(reachable); }, Qt::QueuedConnection);
    });
    connect(probe, &QThread::finished, probe, &QObject::deleteLater);
    probe->start();
}

void ConnectionWatch::probed(bool reachable)
{
    m_probing = false;
    const QSqlDatabase db = MainDatabase();
    if (!db.isValid() || !IsConnectionLost(db)) {
        attempted(QString(), true);
        return;
    }
    if (!reachable || Transaction::inTransaction(db)) {
        attempted(db.connectionName(), false);
        return;
    }
    reopen(db, false);
}

void ConnectionWatch::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

} // namespace tarvex
