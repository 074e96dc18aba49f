/*
 * Writes instruments, accessories and their dated records straight into the main database, and
 * reads the reminder lists back as plain lists of instrument codes. The helpers get their
 * connection from db(), so a test must have opened the main database before it calls them. Usually
 * a test empties the tables, sets the wake days, adds rows through addDue and then asks for the
 * codes. The codes can be read by the full list query or by the key statement, which lets a test
 * compare the two. A failing statement ends the whole run through qFatal.
 */
#pragma once

#include "foundation/database/Database.h"
#include "reminders/ReminderQueries.h"

#include <QtTest>

// Small builders of instruments with due dates. The instruments' period is 0
// months, so a due date equals its record's date (time of day included).
namespace reminders_fixture {

using namespace tarvex;

// Asks for the handle on each call and keeps none, so no copy stored here outlives the connection
// when the test closes it.
inline QSqlDatabase db()
{
    return MainDatabase();
}

// A QVERIFY here would only return from this helper and let the test go on without its rows, hence
// the hard stop with the statement and the error text.
inline void run(const QString& sql, Bindings bindings = {})
{
    QString error;
    if (!ExecOk(db(), sql, bindings, &error))
        qFatal("%s: %s", qPrintable(sql), qPrintable(error));
}

// Nulls that still carry a type, date or text, for binding to a column of that type.
inline const QVariant kNoDate = QVariant(QMetaType::fromType<QDateTime>());
inline const QVariant kNoState = QVariant(QMetaType::fromType<QString>());

// Negative numbers reach into the past: dayAt(-1) is yesterday at 9:30, dayAt(30, QTime(23, 59))
// the last minute of the 30th day from now.
inline QDateTime dayAt(int daysFromToday, QTime time = QTime(9, 30))
{
    return QDateTime(QDate::currentDate().addDays(daysFromToday), time);
}

inline void clearAll()
{
    // S_WakenConfig is emptied as well, so no wake days are set afterwards until setWakeDays is
    // called.
    Transaction t(db());
    for (const char* table : {"D_YiQiSheBei", "C_JianDingRiQi", "C_HeChaJiLu", "C_FuJian", "C_F_JianDingRiQi",
                              "C_JieYongJiLv", "S_WakenConfig"})
        run(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    if (!t.commit())
        qFatal("%s", qPrintable(t.errorText()));
}

inline void setWakeDays(const QVariant& days) // null: no settings row
{
    // Deleting first keeps the table at one row at most, however often a test changes the setting.
    run(QStringLiteral("DELETE FROM S_WakenConfig"));
    if (!days.isNull())
        run(QStringLiteral("INSERT INTO S_WakenConfig (ID, WakeDays) VALUES (1, :d)"), {{QStringLiteral(":d"), days}});
}

inline int addInstrument(const QString& code, const QVariant& state = kNoState, int catalogId = 3)
{
    // The next free key: on an empty table MAX gives NULL, COALESCE turns it into 0 and the first
    // instrument gets 1, the next one 2.
    const int bianHao =
        ScalarValue(db(), QStringLiteral("SELECT COALESCE(MAX(BianHao), 0) + 1 FROM D_YiQiSheBei")).toInt();
    run(QStringLiteral(
            "INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng, SheBeiZhuangTai, "
            "JianDingZhouQi, CatalogID, CunFanWeiZi, PeiShuDanWei) VALUES (:b, :c, :n, :s, 0, :cat, :loc, :d)"),
        {{QStringLiteral(":b"), bianHao},
         {QStringLiteral(":c"), code},
         {QStringLiteral(":n"), QStringLiteral("全站仪 ") + code},
         {QStringLiteral(":s"), state},
         {QStringLiteral(":cat"), catalogId},
         {QStringLiteral(":loc"), QStringLiteral("仪器库房")},
         {QStringLiteral(":d"), QStringLiteral("计量室")}});
    return bianHao;
}

// SBBH takes the instrument's BianHao as returned by addInstrument, not its code.
inline void addCalibration(int instrument, const QVariant& when)
{
    run(QStringLiteral("INSERT INTO C_JianDingRiQi (SBBH, JianDingRiQi, JianDingDanWei) VALUES (:s, :d, :a)"),
        {{QStringLiteral(":s"), instrument},
         {QStringLiteral(":d"), when},
         {QStringLiteral(":a"), QStringLiteral("省计量院")}});
}

inline void addCheck(int instrument, const QVariant& when)
{
    run(QStringLiteral("INSERT INTO C_HeChaJiLu (SBBH, HeChaRiQi) VALUES (:s, :d)"),
        {{QStringLiteral(":s"), instrument}, {QStringLiteral(":d"), when}});
}

// An accessory with period 0; when given, a calibration record on that date.
inline int addAccessory(int instrument, int xuHao, const QString& name, const std::optional<QVariant>& when)
{
    run(QStringLiteral("INSERT INTO C_FuJian (SBBH, XuHao, sName, JianDingZhouQi) VALUES (:s, :x, :n, 0)"),
        {{QStringLiteral(":s"), instrument}, {QStringLiteral(":x"), xuHao}, {QStringLiteral(":n"), name}});
    // The insert names no BianHao, so the key is read back as the highest one in the table. This
    // holds while keys grow and nobody else adds accessories in between.
    const int accessory = ScalarValue(db(), QStringLiteral("SELECT MAX(BianHao) FROM C_FuJian")).toInt();
    // Two kinds of nothing are kept apart: an empty optional adds no record, while a null QVariant
    // inside it adds a record without a date.
    if (when)
        run(QStringLiteral("INSERT INTO C_F_JianDingRiQi (FJBH, JianDingRiQi, JianDingDanWei) VALUES (:f, :d, :a)"),
            {{QStringLiteral(":f"), accessory},
             {QStringLiteral(":d"), *when},
             {QStringLiteral(":a"), QStringLiteral("省计量院")}});
    return accessory;
}

// An instrument with one record of the list's kind on `when` (nothing: no record at all).
inline int addDue(ReminderKind kind, const QString& code, const std::optional<QVariant>& when,
                  const QVariant& state = kNoState)
{
    const int instrument = addInstrument(code, state);
    switch (kind) {
    case ReminderKind::Calibration:
        if (when)
            addCalibration(instrument, *when);
        break;
    case ReminderKind::PeriodicCheck:
        if (when)
            addCheck(instrument, *when);
        break;
    case ReminderKind::Accessory:
        addAccessory(instrument, 1, QStringLiteral("三脚架"), when);
        break;
    // The instrument row is still added and its key returned, but no dated record goes with it.
    case ReminderKind::Certificate:
    case ReminderKind::Standard:
        break; // not instruments
    }
    return instrument;
}

// The first column (SheBeiBianHao) of a list's rows for N days ahead.
inline QStringList codesListed(ReminderKind kind, int days)
{
    QList<ReminderRow> rows;
    QString error;
    // The error text is reported here because the return value has no room for it; an empty list
    // means that no row matched.
    if (!ReadReminderRows(db(), ReminderListOf(kind), days, &rows, &error))
        qFatal("%s", qPrintable(error));
    QStringList codes;
    for (const ReminderRow& r : rows)
        codes << r.values.value(0).toString();
    return codes;
}

// The same list read through its lean key statement (the base tables alone), in the same order.
inline QStringList codesListedByKeys(ReminderKind kind, int days)
{
    const ReminderListDef& list = ReminderListOf(kind);
    // The statement is optional, so a list without one stops the run here instead of being
    // dereferenced.
    const std::optional<ReminderStatement> st = BuildReminderKeyQuery(list, days, {});
    if (!st)
        qFatal("no key statement");
    // The statement comes without an order, so it is appended here; with no marks given, this is
    // the list's default order.
    QSqlQuery q =
        Exec(db(), st->sql + QStringLiteral(" ORDER BY ") + ReminderOrderBy(list, {}, Dialect(db())), st->params);
    // Exec hands back the query itself, so a failure shows only in lastError. Unchecked, it would
    // look like an empty list.
    if (q.lastError().isValid())
        qFatal("%s", qPrintable(q.lastError().text()));
    QStringList codes;
    while (q.next())
        codes << q.value(QStringLiteral("SheBeiBianHao")).toString();
    return codes;
}

} // namespace reminders_fixture

// The macro specialises a template in the global namespace, so it stands outside reminders_fixture
// and spells the type out in full.
Q_DECLARE_METATYPE(tarvex::ReminderKind)
