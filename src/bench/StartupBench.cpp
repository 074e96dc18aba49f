/*
 * Measures what a program start reads from the database, over several rounds. RunStartupBench
 * looks up the parameters of an existing connection and hands them to StartupBench::run, which
 * times one call of once() per round on a connection opened for that round. once() goes through
 * opening, schema check, settings, accounts, login attempt and rights in that order, and the first
 * step that fails ends the whole benchmark with its message.
 */
#include "bench/StartupBench.h"

#include "foundation/database/Database.h"
#include "foundation/schema/Schema.h"
#include "shell/CommandTable.h"
#include "shell/LoginService.h"
#include "shell/UiConfigStore.h"

#include <QImage>

namespace tarvex {

namespace {

const QString kAccount = QStringLiteral("Admin");

class StartupBench : public BenchRunner
{
public:
    bool run(const ConnectionParams& params, int runs, BenchTiming* timing, QString* error)
    {
        for (int i = 0; i < runs; ++i) {
            const bool ok = time(*timing, [&] { return once(params, QStringLiteral("tarvex-bench-startup")); });
            // Closed outside the timed call, after once() has released its own handles, and before
            // the result is looked at, so that a failed round also gives up the name.
            CloseDatabase(QStringLiteral("tarvex-bench-startup"));
            if (!ok) {
                if (error)
                    *error = m_error;
                return false;
            }
        }
        return true;
    }

private:
    bool once(const ConnectionParams& params, const QString& name)
    {
        QString why;
        if (!OpenDatabase(params, name, &why, false))
            return fail(QStringLiteral("opening"), why);
        // The false keeps Qt from opening the connection itself; OpenDatabase has already done
        // that.
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        if (!PrepareSchema(db, false, &why))
            return fail(QStringLiteral("schema check"), why);
        UiConfig config;
        if (!LoadUiConfig(db, &config, &why))
            return fail(QStringLiteral("main window settings"), why);
        (void)QImage::fromData(config.backgroundPicture);
        LoginService login(db);
        QStringList accounts;
        if (!login.accounts(&accounts, &why))
            return fail(QStringLiteral("accounts"), why);
        // A refused password reads what an accepted one does.
        if (login.attempt(kAccount, QString()) == LoginResult::DatabaseError)
            return fail(QStringLiteral("account check"), login.errorText());
        // The account's facts are fetched once, and every command is then tested against the same
        // copy.
        const GateFacts facts = AccountGateFacts(db, kAccount);
        int permitted = 0;
        for (const CommandDef& def : CommandTable())
            permitted += IsPermitted(def, facts) ? 1 : 0;
        (void)permitted;
        return true;
    }
};

} // namespace

bool RunStartupBench(const QSqlDatabase& like, int runs, BenchTiming* timing, QString* error)
{
    ConnectionParams params;
    if (!ConnectionParamsOf(like.connectionName(), &params)) {
        if (error)
            *error = QStringLiteral("no parameters for the connection %1").arg(like.connectionName());
        return false;
    }
    return StartupBench().run(params, runs, timing, error);
}

} // namespace tarvex
