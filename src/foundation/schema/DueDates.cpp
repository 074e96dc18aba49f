#include "foundation/schema/DueDates.h"

#include <QSqlQuery>

namespace tarvex {

namespace {

// One stored due date: the column of the owner row, and the latest record it derives from.
struct StoredDue
{
    QString owner;       // D_YiQiSheBei, C_FuJian
    QString column;      // DueJianDingRiQi
    QString records;     // C_JianDingRiQi
    QString ownerColumn; // the records' column holding the owner's key: SBBH, FJBH
    QString dateColumn;  // the records' date: JianDingRiQi
};

const QList<StoredDue>& storedDues()
{
    static const QList<StoredDue> dues = {
        {QStringLiteral("D_YiQiSheBei"), QStringLiteral("DueJianDingRiQi"), QStringLiteral("C_JianDingRiQi"),
         QStringLiteral("SBBH"), QStringLiteral("JianDingRiQi")},
        // Periodic checks repeat at the calibration period, counted from the latest check.
        {QStringLiteral("D_YiQiSheBei"), QStringLiteral("DueHeChaRiQi"), QStringLiteral("C_HeChaJiLu"),
         QStringLiteral("SBBH"), QStringLiteral("HeChaRiQi")},
        {QStringLiteral("C_FuJian"), QStringLiteral("DueJianDingRiQi"), QStringLiteral("C_F_JianDingRiQi"),
         QStringLiteral("FJBH"), QStringLiteral("JianDingRiQi")},
    };
    return dues;
}

const QStringList& owners()
{
    static const QStringList tables = {QStringLiteral("D_YiQiSheBei"), QStringLiteral("C_FuJian")};
    return tables;
}

// The derivation for the owner row named by `owner` (a table name or NEW): the
// latest record's date (greatest BianHao, as the views read it) advanced by the
// owner's period.
QString derivation(const Dialect& sql, const StoredDue& d, const QString& owner)
{
    return QStringLiteral("(SELECT %1 FROM %2 x WHERE x.%3 = %4.BianHao ORDER BY x.BianHao DESC LIMIT 1)")
        .arg(sql.addMonths(QStringLiteral("x.") + d.dateColumn, owner + QStringLiteral(".JianDingZhouQi")), d.records,
             d.ownerColumn, owner);
}

// Sets every stored date of the owner table on the rows the condition picks.
QString fillStatement(const Dialect& sql, const QString& owner, const QString& condition)
{
    QStringList sets;
    for (const StoredDue& d : storedDues())
        if (d.owner == owner)
            sets << QStringLiteral("%1 = %2").arg(d.column, derivation(sql, d, owner));
    QString out = QStringLiteral("UPDATE %1 SET %2").arg(owner, sets.join(QStringLiteral(", ")));
    if (!condition.isEmpty())
        out += QStringLiteral(" WHERE ") + condition;
    return out;
}

QString triggerName(const QString& table, const QString& event)
{
    return QStringLiteral("due_%1_%2").arg(table, event);
}

struct Trigger
{
    QString name;
    QString table;
};

// The triggers by name and table, in creation order.
QList<Trigger> triggers()
{
    QList<Trigger> out;
    // SQLite keeps a new owner row and a changed period apart ("own", "period"); PostgreSQL uses "own" for both.
    for (const QString& owner : owners())
        out << Trigger{triggerName(owner, QStringLiteral("own")), owner}
            << Trigger{triggerName(owner, QStringLiteral("period")), owner};
    for (const StoredDue& d : storedDues())
        for (const char* event : {"ins", "upd", "del"})
            out << Trigger{triggerName(d.records, QString::fromLatin1(event)), d.records};
    return out;
}

QStringList sqliteTriggers()
{
    const Dialect sql(Engine::SQLite);
    QStringList out;
    // A new owner row (a copy, an import) or a changed period: its own dates again.
    for (const QString& owner : owners()) {
        const QString fill = fillStatement(sql, owner, QStringLiteral("BianHao = NEW.BianHao"));
        out << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3; END")
                   .arg(triggerName(owner, QStringLiteral("own")), owner, fill);
        out << QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF JianDingZhouQi ON %2 BEGIN %3; END")
                   .arg(triggerName(owner, QStringLiteral("period")), owner, fill);
    }
    for (const StoredDue& d : storedDues()) {
        const QString one = QStringLiteral("UPDATE %1 SET %2 = %3 WHERE BianHao = %4")
                                .arg(d.owner, d.column, derivation(sql, d, d.owner));
        out << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3; END")
                   .arg(triggerName(d.records, QStringLiteral("ins")), d.records,
                        one.arg(QStringLiteral("NEW.") + d.ownerColumn));
        out << QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %3, %4 ON %2 BEGIN %5; %6; END")
                   .arg(triggerName(d.records, QStringLiteral("upd")), d.records, d.ownerColumn, d.dateColumn,
                        one.arg(QStringLiteral("OLD.") + d.ownerColumn),
                        one.arg(QStringLiteral("NEW.") + d.ownerColumn));
        out << QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3; END")
                   .arg(triggerName(d.records, QStringLiteral("del")), d.records,
                        one.arg(QStringLiteral("OLD.") + d.ownerColumn));
    }
    return out;
}

QStringList postgresTriggers()
{
    const Dialect sql(Engine::PostgreSQL);
    QStringList out;
    // The owner row's own dates, set on the row before it is written.
    for (const QString& owner : owners()) {
        QStringList sets;
        for (const StoredDue& d : storedDues())
            if (d.owner == owner)
                sets << QStringLiteral("NEW.%1 := %2;").arg(d.column, derivation(sql, d, QStringLiteral("NEW")));
        const QString function = triggerName(owner, QStringLiteral("own"));
        out << QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN %2 "
                              "RETURN NEW; END $f$")
                   .arg(function, sets.join(QLatin1Char(' ')));
        out << QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT OR UPDATE OF JianDingZhouQi ON %2 FOR EACH ROW "
                              "EXECUTE FUNCTION %1()")
                   .arg(function, owner);
    }
    // Records: once per statement over the owners it touched, so a bulk insert costs one update.
    for (const StoredDue& d : storedDues()) {
        const QString set = QStringLiteral("UPDATE %1 SET %2 = %3 WHERE BianHao IN (SELECT %4 FROM %5)")
                                .arg(d.owner, d.column, derivation(sql, d, d.owner), d.ownerColumn);
        const struct
        {
            const char* event;
            const char* operation;
            QString body;
            QString referencing;
        } events[] = {
            {"ins", "INSERT", set.arg(QStringLiteral("changed_new")), QStringLiteral("NEW TABLE AS changed_new")},
            {"upd", "UPDATE",
             set.arg(QStringLiteral("changed_old")) + QStringLiteral("; ") + set.arg(QStringLiteral("changed_new")),
             QStringLiteral("OLD TABLE AS changed_old NEW TABLE AS changed_new")},
            {"del", "DELETE", set.arg(QStringLiteral("changed_old")), QStringLiteral("OLD TABLE AS changed_old")},
        };
        for (const auto& e : events) {
            const QString name = triggerName(d.records, QString::fromLatin1(e.event));
            out << QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN %2; "
                                  "RETURN NULL; END $f$")
                       .arg(name, e.body);
            out << QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 REFERENCING %4 FOR EACH STATEMENT EXECUTE "
                                  "FUNCTION %1()")
                       .arg(name, QString::fromLatin1(e.operation), d.records, e.referencing);
        }
    }
    return out;
}

bool run(const QSqlDatabase& db, const QStringList& statements, QString* error)
{
    QSqlQuery q(db);
    for (const QString& s : statements)
        if (!q.exec(s)) {
            if (error)
                *error = EngineErrorText(q.lastError());
            return false;
        }
    return true;
}

} // namespace

QStringList DueDateTriggerStatements(Engine engine)
{
    return engine == Engine::PostgreSQL ? postgresTriggers() : sqliteTriggers();
}

QStringList DropDueDateTriggerStatements(Engine engine)
{
    QStringList out;
    for (const Trigger& t : triggers()) {
        if (engine == Engine::PostgreSQL) {
            out << QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(t.name, t.table);
            out << QStringLiteral("DROP FUNCTION IF EXISTS %1()").arg(t.name);
        } else {
            out << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(t.name);
        }
    }
    return out;
}

QList<DueDateTrigger> DueDateTriggers()
{
    QList<DueDateTrigger> out;
    for (const Trigger& t : triggers())
        out << DueDateTrigger{t.name, t.table};
    return out;
}

QString DropDueDateFunctionsStatement()
{
    QStringList functions;
    for (const Trigger& t : triggers())
        functions << t.name + QStringLiteral("()");
    return QStringLiteral("DROP FUNCTION IF EXISTS %1 CASCADE").arg(functions.join(QStringLiteral(", ")));
}

QStringList FillDueDateStatements(Engine engine)
{
    const Dialect sql(engine);
    QStringList out;
    for (const QString& owner : owners())
        out << fillStatement(sql, owner, {});
    return out;
}

bool SuspendDueDateUpkeep(const QSqlDatabase& db, QString* error)
{
    return run(db, DropDueDateTriggerStatements(EngineOf(db)), error);
}

bool ResumeDueDateUpkeep(const QSqlDatabase& db, QString* error)
{
    const Engine engine = EngineOf(db);
    return run(db,
               DropDueDateTriggerStatements(engine) + FillDueDateStatements(engine) + DueDateTriggerStatements(engine),
               error);
}

bool CheckDueDates(const QSqlDatabase& db, QList<DueDateMismatch>* mismatches, QString* error, int limit)
{
    mismatches->clear();
    const Dialect sql(db);
    const bool pg = sql.engine() == Engine::PostgreSQL;
    for (const StoredDue& d : storedDues()) {
        const QString derived = derivation(sql, d, QStringLiteral("o"));
        const QString differs = pg ? QStringLiteral("o.%1 IS DISTINCT FROM %2") : QStringLiteral("o.%1 IS NOT %2");
        QSqlQuery q(db);
        q.setForwardOnly(true);
        const QString select =
            QStringLiteral("SELECT o.BianHao, o.%1, %2 FROM %3 o WHERE %4 ORDER BY o.BianHao LIMIT %5")
                .arg(d.column, derived, d.owner, differs.arg(d.column, derived))
                .arg(std::max(0, limit - int(mismatches->size())));
        if (!q.exec(select)) {
            if (error)
                *error = EngineErrorText(q.lastError());
            return false;
        }
        while (q.next())
            mismatches->append({d.owner, d.column, q.value(0), q.value(1), q.value(2)});
    }
    return true;
}

} // namespace tarvex
