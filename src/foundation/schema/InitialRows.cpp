// The rows a new database starts with.
#include "foundation/base/Privileges.h"
#include "foundation/schema/Schema.h"

namespace tarvex {

namespace {
QString quoted(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}
} // namespace

QStringList InitialRowStatements(Engine engine)
{
    const Dialect sql(engine);
    QStringList out;
    out << QStringLiteral("INSERT INTO Sys_SchemaVersion (ID, Version) VALUES (1, %1)").arg(CurrentSchemaVersion);
    // Admin with the empty password, in use, allowed to change the password.
    out << QStringLiteral("INSERT INTO Sys_Users (UserID, UserZhangHao, UserName, UserPass, UserState, ChangPass) "
                          "VALUES (1, 'Admin', '%1', '', 0, %2)")
               .arg(QString::fromUtf8("系统管理员"), sql.boolLiteral(false));
    for (const char* table : {"S_WakenConfig", "S_ZhengShuWakenConfig", "S_BiaoZhunWakenConfig"})
        out << QStringLiteral("INSERT INTO %1 (ID, WakeDays) VALUES (1, 30)").arg(QString::fromLatin1(table));
    out << QStringLiteral("INSERT INTO S_UIConfigure (ID, CompanyName, SoftName) VALUES (1, '', '')");
    // Texts of the stock line states.
    out << QStringLiteral("INSERT INTO S_Vaule (Type, Vaule, ShiFou) VALUES (2, 0, '%1')")
               .arg(QString::fromUtf8("出库"));
    out << QStringLiteral("INSERT INTO S_Vaule (Type, Vaule, ShiFou) VALUES (2, 1, '%1')")
               .arg(QString::fromUtf8("入库"));

    for (const PrivilegeDef& p : PrivilegeTree()) {
        out << QStringLiteral("INSERT INTO Privilege (Privilege_Id, Parent_Privilegeid, Privilege_Name, "
                              "PRIVILEGE_ORDER, IsVisible) VALUES (%1, %2, %3, %4, 1)")
                   .arg(p.id)
                   .arg(p.parent ? QString::number(p.parent) : QStringLiteral("NULL"))
                   .arg(quoted(p.name))
                   .arg(p.order);
    }
    return out;
}

QStringList AdminRightStatements()
{
    // Not among the initial rows: an upgrade that adds a missing rights table must not grant anything.
    return {QStringLiteral("INSERT INTO Staff_Privilege (PARTY_ROLE_ID, PRIVILEGE_ID) "
                           "SELECT u.UserID, p.Privilege_Id FROM Sys_Users u, Privilege p "
                           "WHERE u.UserZhangHao = 'Admin'")};
}

} // namespace tarvex
