/*
 * Fills a test database with instruments and registrations by plain SQL and reads back what the
 * movement code left there: lines, usage records and the instruments still offered. The tests
 * choose the keys themselves, so a line can name instrument 1 or 2 without looking it up. The
 * inserts check with QVERIFY, which on failure marks the running test as failed but returns only
 * from the helper.
 */
#pragma once

#include "foundation/database/Database.h"

#include <QtTest>

namespace movements_fixture {

using namespace tarvex;

inline QString s(const char* text)
{
    // The literals hold Chinese text, read here as UTF-8; an empty literal gives an empty, not a
    // null, QString.
    return QString::fromUtf8(text);
}

// An instrument of the ledger: BianHao, management number, name, model, factory number.
inline void addInstrument(const QSqlDatabase& db, int bianHao, const char* code, const char* name,
                          const char* model = "", const char* factory = "")
{
    QVERIFY(ExecOk(db,
                   QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng, XingHaoGuiGe, "
                                  "ChuChangBianHao, SheBeiZhuangTai) VALUES (:b, :c, :n, :m, :f, :st)"),
                   {{QStringLiteral(":b"), bianHao},
                    {QStringLiteral(":c"), s(code)},
                    {QStringLiteral(":n"), s(name)},
                    {QStringLiteral(":m"), s(model)},
                    {QStringLiteral(":f"), s(factory)},
                    {QStringLiteral(":st"), s("在用")}}));
}

// A registration written directly; department and project may be empty.
inline void addRegistration(const QSqlDatabase& db, int id, const char* number, const char* department,
                            const char* project = "")
{
    QVERIFY(ExecOk(db,
                   QStringLiteral("INSERT INTO D_ChuRuKuDengJi (ChuRuKuDengJiID, DengJiNum, JieYongBuMen, ProjectName) "
                                  "VALUES (:id, :n, :d, :p)"),
                   {{QStringLiteral(":id"), id},
                    {QStringLiteral(":n"), s(number)},
                    {QStringLiteral(":d"), s(department)},
                    {QStringLiteral(":p"), s(project)}}));
    // Registrations the windows add take the keys after these.
    const QString reset =
        Dialect(db).identityResetStatement(QStringLiteral("D_ChuRuKuDengJi"), QStringLiteral("ChuRuKuDengJiID"));
    // The statement is empty for a dialect that has nothing to reset.
    if (!reset.isEmpty())
        QVERIFY(ExecOk(db, reset));
}

inline int count(const QSqlDatabase& db, const QString& sql, Bindings params = {})
{
    // A missing or null value converts to 0, so a count of 0 alone does not show that the query
    // ran.
    return ScalarValue(db, sql, params).toInt();
}

inline int lines(const QSqlDatabase& db, int instrument)
{
    // SheBeiBianHao holds the ledger key BianHao here, while in D_YiQiSheBei the same column name
    // holds the management number.
    return count(db, QStringLiteral("SELECT COUNT(*) FROM C_ChuRuKuJiLu WHERE SheBeiBianHao = :b"),
                 {{QStringLiteral(":b"), instrument}});
}

inline int usageRecords(const QSqlDatabase& db)
{
    return count(db, QStringLiteral("SELECT COUNT(*) FROM C_JieYongJiLv"));
}

// The instruments the pickers offer (v_YiQiRuKu), by BianHao.
inline QList<int> offered(const QSqlDatabase& db)
{
    QList<int> keys;
    QSqlQuery q = Exec(db, QStringLiteral("SELECT BianHao FROM v_YiQiRuKu ORDER BY BianHao"));
    while (q.next())
        keys << q.value(0).toInt();
    return keys;
}

} // namespace movements_fixture
