/*
 * Lets a command run under one of the program's accounts: AddAccountOptions declares the options,
 * and AccountMayRun logs in with them and compares the account's rights with those required.
 * Without --account the check passes at once and leaves stdin unread. The database has to be open
 * already, since login and rights both go through db.
 */
#include "cli/CliAccount.h"

#include "access/Rights.h"
#include "shell/LoginService.h"

namespace tarvex {

void AddAccountOptions(QCommandLineParser& parser, const QString& accountHelp)
{
    parser.addOption(
        {QStringLiteral("account"),
         accountHelp.isEmpty() ? QStringLiteral("以本程序的此账户登录执行, 须有此项操作的权限。") : accountHelp,
         QStringLiteral("NAME")});
    parser.addOption(
        {QStringLiteral("password-stdin"), QStringLiteral("从标准输入读入 --account 的密码 (默认: 空密码)。")});
}

bool AccountMayRun(const QCommandLineParser& parser, const QSqlDatabase& db, const QList<int>& rights,
                   const QString& prefix, CliStreams& io, QString* account)
{
    if (account)
        account->clear();
    if (!parser.isSet(QStringLiteral("account")))
        return true;
    const QString name = parser.value(QStringLiteral("account"));
    const QString password = parser.isSet(QStringLiteral("password-stdin")) ? io.in.readLine() : QString();
    LoginService login(db);
    // An empty refusal means success so far. Each result other than Ok must therefore fill it, or
    // a failed login would go on to the rights check as if accepted.
    QString refusal;
    switch (login.attempt(name, password)) {
    case LoginResult::Ok:
        break;
    case LoginResult::UnknownAccount:
        refusal = QStringLiteral("用户名错误！");
        break;
    case LoginResult::WrongPassword:
        refusal = QStringLiteral("密码错误！");
        break;
    case LoginResult::NotAuthorised:
        refusal = QStringLiteral("该用户未授权,请与管理员联系！");
        break;
    case LoginResult::Suspended:
        refusal = QStringLiteral("该用户暂停使用,请与管理员联系！");
        break;
    case LoginResult::DatabaseError:
        refusal = QStringLiteral("无法连接数据库！") + QLatin1Char(' ') + login.errorText();
        break;
    }
    if (refusal.isEmpty()) {
        const QSet<int> held = AccountRights(db, name);
        // One missing right is enough to refuse: holding only the first of two required rights
        // still sets the message. With an empty list the login alone decides.
        for (int right : rights)
            if (!held.contains(right))
                refusal = NoRightMessage();
    }
    if (!refusal.isEmpty()) {
        io.err << prefix << ": --account " << name << ": " << refusal << "\n";
        return false;
    }
    if (account)
        *account = name;
    return true;
}

} // namespace tarvex
