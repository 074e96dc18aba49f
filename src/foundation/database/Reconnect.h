#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

class QTimer;

namespace tarvex {

// A server connection that broke (the server restarted, the network was cut)
// is opened again on the same handle with the same settings, so that windows,
// record sets and their unsaved edits keep working. SQLite files never lose
// their connection: everything here leaves them alone.

// What a window says when a statement failed because the server cannot be reached.
QString LostConnectionText();
// The CLI has no windows to keep anything in: it sets its own words.
void SetLostConnectionText(const QString& text);
// The status bar's text while the connection is down.
QString ReconnectingText();

// True when the error is the server or the network ending the session (the
// client's own words or the server's shutdown states), not a refused statement.
bool IsConnectionLossError(const QSqlError& error);
// True for a server connection opened by OpenDatabase that is no longer open.
bool IsConnectionLost(const QSqlDatabase& db);

// Before a statement or a transaction: a connection idle for a few seconds is
// checked with a cheap round trip, and one found broken is opened again. Never
// inside a transaction (what it did is gone with the old session). False when
// the server cannot be reached; error then gets LostConnectionText().
//
// A save waits for an attempt to reach the server; a plain statement of the main
// connection leaves the attempts to ConnectionWatch while the server is known
// to be unreachable (a network cut makes each wait for the connect timeout). A
// list about to be read again checks the connection after a second's idling
// already: while the server is away the rows on screen stay.
enum class Asker { Save, Statement, List };
bool EnsureConnected(const QSqlDatabase& db, QString* error = nullptr, Asker asker = Asker::Save);
// Records that a statement failed on a lost connection (the engine's words go
// to the log) and, outside a transaction, opens it again. True when reopened.
bool RecoverConnection(const QSqlDatabase& db, const QSqlError& error, Asker asker = Asker::Save);
// The connection was used successfully just now.
void NoteConnectionUsed(const QSqlDatabase& db);
// How often a lost connection was noticed in this process (any connection).
int ConnectionLossCount();
// A connection opened anew under that name starts with a clean record.
void ResetConnectionHealth(const QString& connectionName);

// The state of the program's main connection, for the status bar. While the
// server cannot be reached it retries with a growing interval (an event loop
// runs the retries; without one, as in the CLI, each use tries once).
class ConnectionWatch : public QObject
{
    Q_OBJECT
public:
    enum class State { Connected, Reconnecting, Unreachable };

    static ConnectionWatch& instance();

    State state() const { return m_state; }
    // Milliseconds until the next retry while Unreachable.
    int retryInterval() const { return m_interval; }
    // Retry intervals: doubling from the first to the last.
    static constexpr int FirstRetryMs = 1000;
    static constexpr int LastRetryMs = 30000;

    // For the functions above.
    void lost(const QString& connectionName);
    void attempted(const QString& connectionName, bool reopened);

signals:
    void stateChanged(tarvex::ConnectionWatch::State state);

private:
    ConnectionWatch();
    void setState(State state);
    void retry();
    void probed(bool reachable);

    State m_state = State::Connected;
    int m_interval = FirstRetryMs;
    QTimer* m_timer = nullptr;
    bool m_probing = false;
};

} // namespace tarvex
