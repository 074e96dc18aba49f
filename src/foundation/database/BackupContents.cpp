/*
 * Decides whether a backup holds only objects of this program's schema, before and during a
 * restore. The permitted names are derived from the schema definitions, and the entries of a
 * pg_dump list or of sqlite_master are matched against them by kind and name. Both checks collect
 * foreign entries and the tables seen, then leave the decision and its wording to one shared
 * function. For PostgreSQL two SQL statements go further: the first records the foreign objects
 * present before the load, the second compares against that record afterwards, so both must run in
 * the same transaction.
 */
#include "foundation/database/BackupContents.h"

#include "foundation/schema/DueDates.h"
#include "foundation/schema/Schema.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace tarvex {

namespace {

// A database made before versions were recorded has no version table.
bool requiredTable(const QString& lowerName)
{
    return lowerName != QLatin1String("sys_schemaversion");
}

// Lower case throughout, because PostgreSQL folds unquoted names and SQLite ignores their case;
// the names looked up in this list are lower case too.
QStringList tableNames()
{
    QStringList out;
    for (const TableDef& t : schemaTables())
        out << QString::fromLatin1(t.name).toLower();
    return out;
}

QStringList viewNames()
{
    QStringList out;
    for (const QString& v : ViewNames())
        out << v.toLower();
    return out;
}

// Index names the schema gives: ix_ (plain), ux_ (unique), tx_ (trigram), then the table.
bool ourIndex(const QString& lowerName, const QStringList& tables)
{
    // The prefixes are all three characters long, which mid(3) relies on. With a table sys_users,
    // "ix_sys_users_name" leaves "sys_users_name", which begins with "sys_users_" and is accepted.
    for (const char* prefix : {"ix_", "ux_", "tx_"})
        if (lowerName.startsWith(QLatin1String(prefix)))
            for (const QString& t : tables)
                if (lowerName.mid(3).startsWith(t + QLatin1Char('_')))
                    return true;
    return false;
}

// The entries a backup of ours holds, as "KIND schema name" in the archive's words.
QSet<QString> archiveEntries()
{
    // An extension belongs to no schema, so the archive writes "-" where other entries have
    // "public".
    QSet<QString> out{QStringLiteral("EXTENSION - pg_trgm"), QStringLiteral("COMMENT - EXTENSION pg_trgm")};
    for (const TableDef& t : schemaTables()) {
        const QString name = QString::fromLatin1(t.name).toLower();
        out << QStringLiteral("TABLE public ") + name << QStringLiteral("TABLE DATA public ") + name
            << QStringLiteral("CONSTRAINT public %1 %1_pkey").arg(name);
        // Every column is listed as if it had a sequence and a default. That does no harm: the set
        // says what may occur, and an entry absent from the archive is not reported.
        for (const ColumnDef& c : t.columns) {
            const QString column = QString::fromLatin1(c.name).toLower();
            const QString sequence = QStringLiteral("%1_%2_seq").arg(name, column).left(63);
            for (const char* kind : {"SEQUENCE", "SEQUENCE SET", "SEQUENCE OWNED BY"})
                out << QStringLiteral("%1 public %2").arg(QLatin1String(kind), sequence);
            out << QStringLiteral("DEFAULT public %1 %2").arg(name, column);
        }
    }
    for (const QString& v : viewNames())
        out << QStringLiteral("VIEW public ") + v;
    for (const DueDateTrigger& t : DueDateTriggers()) {
        // The archive writes a function with its argument types, so "name()" matches only the form
        // without arguments.
        out << QStringLiteral("FUNCTION public %1()").arg(t.name.toLower());
        out << QStringLiteral("TRIGGER public %1 %2").arg(t.table.toLower(), t.name.toLower());
    }
    return out;
}

struct Kind
{
    const char* desc;
    // Together with the schema this tells where the name ends and the owner begins: a CONSTRAINT
    // has table and constraint name, so 2, and three words after the kind are kept.
    int nameWords; // words of the name after the schema
};

// pg_dump's object kinds that a backup of ours can hold, longest first so that
// "TABLE DATA" is not read as "TABLE".
const Kind kKinds[] = {
    {"SEQUENCE OWNED BY", 1},
    {"FK CONSTRAINT", 2},
    {"SEQUENCE SET", 1},
    {"DEFAULT ACL", 1},
    {"TABLE DATA", 1},
    {"CONSTRAINT", 2},
    {"EXTENSION", 1},
    {"SEQUENCE", 1},
    {"FUNCTION", 1},
    {"TRIGGER", 2},
    {"DEFAULT", 2},
    {"COMMENT", 2},
    {"INDEX", 1},
    {"TABLE", 1},
    {"VIEW", 1},
    {"ACL", 2},
};

// Names at most five entries. The number added after them is the total, not the remainder: eight
// entries give five texts and "等 8 项".
QString foreignText(const QStringList& foreign)
{
    QStringList shown = foreign.mid(0, 5);
    if (foreign.size() > shown.size())
        shown << QStringLiteral("等 %1 项").arg(foreign.size());
    return QStringLiteral("其中有不属于本程序的内容（%1）").arg(shown.join(QStringLiteral("；")));
}

QString missingText(const QStringList& missing)
{
    QStringList shown = missing.mid(0, 5);
    if (missing.size() > shown.size())
        shown << QStringLiteral("等 %1 个").arg(missing.size());
    return QStringLiteral("其中缺少本程序的数据表（%1）").arg(shown.join(QStringLiteral("、")));
}

// Nothing foreign, and every table of ours there.
bool verdict(const QStringList& foreign, const QSet<QString>& tablesSeen, const QStringList& tables, QString* why)
{
    QStringList missing;
    for (const QString& t : tables)
        if (requiredTable(t) && !tablesSeen.contains(t))
            missing << t;
    if (foreign.isEmpty() && missing.isEmpty())
        return true;
    // Foreign content is reported ahead of missing tables, so a backup with both faults shows only
    // the first. The caller may pass no why.
    if (why)
        *why = foreign.isEmpty() ? missingText(missing) : foreignText(foreign);
    return false;
}

} // namespace

bool CheckArchiveContents(const QByteArray& list, QByteArray* useList, QString* why)
{
    const QStringList tables = tableNames();
    const QSet<QString> ours = archiveEntries();
    QSet<QString> tablesSeen;
    QStringList foreign;
    QByteArray kept;
    for (const QByteArray& raw : list.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Lines beginning with a semicolon are comments in a pg_restore list.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        // "id; catalog oid KIND schema name owner"
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The first word is the dump id with its semicolon, and the kind starts at the fourth
        // word. A line of another shape is refused rather than skipped.
        if (words.size() < 4 || !words[0].endsWith(QLatin1Char(';'))) {
            foreign << line;
            continue;
        }
        const QString object = words.mid(3).join(QLatin1Char(' '));
        const Kind* kind = nullptr;
        // The space after the kind makes it match whole words only; the first match wins, so the
        // order of kKinds matters.
        for (const Kind& k : kKinds)
            if (object.startsWith(QLatin1String(k.desc) + QLatin1Char(' '))) {
                kind = &k;
                break;
            }
        if (!kind) {
            foreign << object;
            continue;
        }
        const QString desc = QLatin1String(kind->desc);
        // Skipped before the name check, so grants neither make the backup foreign nor reach
        // useList.
        if (desc == QLatin1String("ACL") || desc == QLatin1String("DEFAULT ACL"))
            continue; // grants of the old server: the restored tables keep this server's owner
        const QStringList rest = object.mid(desc.size() + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // "TABLE DATA public sys_users postgres" leaves the words public, sys_users and postgres;
        // with one name word the key is "TABLE DATA public sys_users", in the form archiveEntries
        // uses.
        const QString key = desc + QLatin1Char(' ') + rest.mid(0, 1 + kind->nameWords).join(QLatin1Char(' '));
        const QString name = rest.size() > 1 ? rest[1] : QString();
        // The size test comes first: it ensures that the schema and the whole name are there, and
        // rest[0] may be read only after it. Indexes are recognised by their naming pattern
        // because archiveEntries does not list them.
        const bool known = rest.size() > kind->nameWords &&
                           (ours.contains(key) || (desc == QLatin1String("INDEX") &&
                                                   rest[0] == QLatin1String("public") && ourIndex(name, tables)));
        if (!known) {
            foreign << key; // without its owner
            continue;
        }
        // A table counts as present by its data entry, not its definition, so an archive of the
        // schema alone is refused for missing tables.
        if (desc == QLatin1String("TABLE DATA"))
            tablesSeen << name;
        // The line goes in as it was read, not trimmed or rebuilt, and in the archive's order.
        kept += raw + '\n';
    }
    if (!verdict(foreign, tablesSeen, tables, why))
        return false;
    // Reached only on success; after a refusal useList keeps whatever the caller had in it.
    if (useList)
        *useList = kept;
    return true;
}

bool CheckSqliteContents(const QSqlDatabase& db, QString* why)
{
    const QStringList tables = tableNames();
    const QStringList views = viewNames();
    QSet<QString> triggers;
    // Name and table form one key, so a trigger with one of our names on a different table is
    // foreign.
    for (const DueDateTrigger& t : DueDateTriggers())
        triggers << t.name.toLower() + QLatin1Char(' ') + t.table.toLower();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master"))) {
        if (why)
            *why = q.lastError().text();
        return false;
    }
    QSet<QString> tablesSeen;
    QStringList foreign;
    while (q.next()) {
        const QString type = q.value(0).toString();
        const QString name = q.value(1).toString().toLower();
        const QString table = q.value(2).toString().toLower();
        bool known = false;
        if (type == QLatin1String("table")) {
            // SQLite's own: the key counters and the planner's statistics.
            known = tables.contains(name) || name == QLatin1String("sqlite_sequence") ||
                    name.startsWith(QLatin1String("sqlite_stat"));
            // SQLite's own tables land here too, without effect: the verdict only looks up the
            // tables of the schema.
            if (known)
                tablesSeen << name;
        } else if (type == QLatin1String("index")) {
            // SQLite itself makes the sqlite_autoindex_ indexes for primary keys and unique
            // constraints. Whatever the index is called, its table must be ours.
            known = tables.contains(table) &&
                    (name.startsWith(QLatin1String("sqlite_autoindex_")) || ourIndex(name, tables));
        } else if (type == QLatin1String("view")) {
            known = views.contains(name);
        } else if (type == QLatin1String("trigger")) {
            known = triggers.contains(name + QLatin1Char(' ') + table);
        }
        // The message shows the name as spelled in the file, not the lower-case form used for
        // comparing.
        if (!known)
            foreign << type + QLatin1Char(' ') + q.value(1).toString();
    }
    return verdict(foreign, tablesSeen, tables, why);
}

namespace {
// Functions, triggers, rules, event triggers and extensions of the database
// that are neither ours nor part of an extension, one text per object.
QString foreignObjectsQuery()
{
    // A due-date trigger and its function share one name, so both lists are filled alike. They go
    // into IN (...), which PostgreSQL refuses when empty, so there must be at least one trigger.
    QStringList functions;
    QStringList triggers;
    for (const DueDateTrigger& t : DueDateTriggers()) {
        functions << QStringLiteral("'%1'").arg(t.name.toLower());
        triggers << QStringLiteral("'%1'").arg(t.name.toLower());
    }
    // Dependency type 'e' marks functions that belong to an extension, such as those of pg_trgm.
    // Internal triggers serve constraints, and "_RETURN" is the rule behind every view, so both
    // are left out. The % of the LIKE patterns survives arg(), which replaces only a % followed by
    // a digit.
    return QStringLiteral(
               "SELECT 'function ' || n.nspname || '.' || p.proname AS object FROM pg_catalog.pg_proc p "
               "JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
               "WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg_toast%' "
               "AND n.nspname NOT LIKE 'pg_temp%' "
               "AND NOT (n.nspname = 'public' AND p.proname IN (%1)) "
               "AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend d WHERE d.classid = 'pg_catalog.pg_proc'::regclass "
               "AND d.objid = p.oid AND d.deptype = 'e') "
               "UNION ALL SELECT 'trigger ' || t.tgname FROM pg_catalog.pg_trigger t "
               "WHERE NOT t.tgisinternal AND t.tgname NOT IN (%2) "
               "UNION ALL SELECT 'rule ' || r.rulename FROM pg_catalog.pg_rewrite r "
               "JOIN pg_catalog.pg_class c ON c.oid = r.ev_class JOIN pg_catalog.pg_namespace n ON n.oid = "
               "c.relnamespace "
               "WHERE r.rulename <> '_RETURN' AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
               "UNION ALL SELECT 'event trigger ' || evtname FROM pg_catalog.pg_event_trigger "
               "UNION ALL SELECT 'extension ' || extname FROM pg_catalog.pg_extension "
               "WHERE extname NOT IN ('plpgsql', 'pg_trgm')")
        .arg(functions.join(QStringLiteral(", ")), triggers.join(QStringLiteral(", ")));
}
} // namespace

QString RememberForeignObjectsStatement()
{
    // The table disappears when the transaction ends, so RestoreCheckStatement must run before the
    // commit and on the same connection. Both use the same query, which makes the object texts
    // comparable.
    return QStringLiteral("CREATE TEMPORARY TABLE tarvex_foreign_before ON COMMIT DROP AS ") + foreignObjectsQuery();
}

QString RestoreCheckStatement()
{
    const QString marker = QString::fromLatin1(RestoreCheckMarker);
    // An exception raised in the block aborts the transaction and so undoes the load. A missing
    // version table passes, as in requiredTable, but an empty one gives a null maximum and is
    // refused. Objects recorded before the load are not held against the backup. Tables and
    // functions carry their schema, so the search path left by the load does not matter. arg()
    // fills %1 to %3; the bare % signs remain for RAISE to fill.
    return QStringLiteral("DO $tarvex_check$ DECLARE version integer; foreign_objects text; BEGIN "
                          "IF NOT EXISTS (SELECT 1 FROM public.sys_users) THEN "
                          "RAISE EXCEPTION '%1备份中没有用户账号，还原后将无法登录'; END IF; "
                          "IF pg_catalog.to_regclass('public.sys_schemaversion') IS NOT NULL THEN "
                          "SELECT pg_catalog.max(s.version) INTO version FROM public.sys_schemaversion s; "
                          "IF version IS NULL OR version > %2 THEN "
                          "RAISE EXCEPTION '%1备份的结构版本（%）无法读取或高于本程序支持的版本 %2', "
                          "COALESCE(version::text, '空'); END IF; END IF; "
                          "SELECT pg_catalog.string_agg(f.object, '；') INTO foreign_objects FROM (%3) f "
                          "WHERE f.object NOT IN (SELECT b.object FROM pg_temp.tarvex_foreign_before b); "
                          "IF foreign_objects IS NOT NULL THEN "
                          "RAISE EXCEPTION '%1其中有不属于本程序的内容（%）', foreign_objects; END IF; "
                          "END $tarvex_check$")
        .arg(marker, QString::number(CurrentSchemaVersion), foreignObjectsQuery());
}

} // namespace tarvex
