/*
 * Lists instrument checks, certificates and standards that are due soon or overdue, as text or
 * CSV. run turns --lists into families, finds each family's horizon in days, and expands it into
 * Section entries, two for each reminder list. All queries finish before the first list is
 * printed, and results[i] holds the rows of all[i]. rc carries the outcome through these steps: it
 * starts at RemindersNothingDue, changes to RemindersSomethingDue when rows are found, and an
 * error overrides both, so a caller gets either complete lists or only a message.
 */
#include "cli/RemindersCommand.h"

#include "cli/CliOptions.h"

#include "foundation/base/ConnectionSettings.h"
#include "foundation/database/Database.h"
#include "foundation/schema/Schema.h"
#include "reminders/ReminderQueries.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <algorithm>

namespace tarvex {

namespace {

const QString kConnection = QStringLiteral("tarvex_cli_reminders");

// One printed list: a reminder list with one of its two horizons.
struct Section
{
    // Not owned: it points at the definition that ReminderListOf returns by reference.
    const ReminderListDef* list;
    bool overdue;
    int days; // the family's horizon
};

// The reminder families to report, by the names --lists takes.
struct Family
{
    // Must be lower case, because run lowers the user's text before comparing.
    const char* name;
    ReminderWindowKind window;
};
const Family kFamilies[] = {{"instruments", ReminderWindowKind::Instruments},
                            {"certificates", ReminderWindowKind::Certificates},
                            {"standards", ReminderWindowKind::Standards}};

QList<ReminderKind> listsOf(ReminderWindowKind window)
{
    return window == ReminderWindowKind::Instruments ? ReminderKinds() : ReminderWindowOf(window).pages;
}

QString cellText(const QVariant& v, GridColumn::Kind kind)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (kind == GridColumn::Kind::Date)
        return ToDateTime(v).toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

QString plainField(QString s)
{
    // One row per line, fields split by tabs.
    for (QChar& c : s)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return s;
}

QString csvField(const QString& s)
{
    // Only a comma, quote or line break forces quoting; inner quotes are doubled, so 5" gauge,
    // blue becomes "5"" gauge, blue". The copy QString(s) is needed because replace changes its
    // string.
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')) &&
        !s.contains(QLatin1Char('\r')))
        return s;
    return QLatin1Char('"') + QString(s).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The CSV's columns: the fields of every list, the due date under one name.
const QStringList kCsvFields = {
    QStringLiteral("SheBeiBianHao"),   QStringLiteral("list"),         QStringLiteral("SheBeiMingCheng"),
    QStringLiteral("SheBeiZhuangTai"), QStringLiteral("sName"),        QStringLiteral("DueDate"),
    QStringLiteral("JianDingDanWei"),  QStringLiteral("JieYongBuMen"), QStringLiteral("CunFanWeiZi")};
// The columns of certificates and standards: number and name under one name each.
const QStringList kValidityCsvFields = {
    QStringLiteral("Number"),      QStringLiteral("list"),          QStringLiteral("Name"),
    QStringLiteral("BeiAnHao"),    QStringLiteral("FaZhengDanWei"), QStringLiteral("DueDate"),
    QStringLiteral("FaZhengRiQi"), QStringLiteral("HuanZhengRiQi"), QStringLiteral("BeiZhu")};

// The list's own field behind a CSV column.
QString csvSource(const ReminderListDef& list, const QString& column)
{
    if (column == QLatin1String("DueDate"))
        return list.dateColumn;
    // The positions are fixed: for certificates and standards, column 0 is the name and column 1
    // the number, so reordering those lists would swap the CSV fields. value() returns a default
    // column when a list is shorter, avoiding an out-of-range access.
    if (column == QLatin1String("Number"))
        return list.columns.value(1).field;
    if (column == QLatin1String("Name"))
        return list.columns.value(0).field;
    return column;
}

QString usage()
{
    return QStringLiteral("列出需要提醒的仪器: 仪器检定、期间核查、附件检定, 各分为 N 天内到期和已过期,\n"
                          "每行以仪器编号开头, 供每日定时任务或邮件摘要使用。\n"
                          "N 天内到期: 今天到今天 + N 天 (含); N 为 0 时与过期相同 (今天及以前到期)。\n"
                          "不提醒状态为 停用、报废、待报废、丢失、无需再检定 的仪器。\n"
                          "--lists certificates,standards 列出有效日期在今天到今天 + N 天的证书和标准\n"
                          "及已过期 (今天以前) 的, 各用自己的提醒配置。\n"
                          "\n"
                          "退出状态:\n"
                          "  0  没有需要提醒的仪器\n"
                          "  3  至少有一项需要提醒\n"
                          "  1  出错 (无法连接数据库、没有数据表、查询失败)\n"
                          "  2  参数错误");
}

} // namespace

RemindersCommand::RemindersCommand()
    : Command(QStringLiteral("reminders"),
              QStringLiteral("列出到期或超期的检定、期间核查、附件检定及证书、标准 (有到期项时退出码为 3)"))
{
}

void RemindersCommand::addOptions(QCommandLineParser& parser) const
{
    parser.setApplicationDescription(usage());
    parser.addOption({QStringLiteral("days"),
                      QStringLiteral("提前提醒的天数 N (默认: 提醒配置 S_WakenConfig 中的天数, 未配置时 30)。"),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("format"), QStringLiteral("输出格式: text (默认) 或 csv。"),
                      QStringLiteral("text|csv"), QStringLiteral("text")});
    parser.addOption({QStringLiteral("lists"),
                      QStringLiteral("列出哪些提醒, 以逗号分隔: instruments (默认)、certificates、standards 或 all。"
                                     "csv 格式不能把仪器与证书、标准混在一张表中。"),
                      QStringLiteral("instruments,certificates,standards"), QStringLiteral("instruments")});
    AddDatabaseOptions(parser);
}

int RemindersCommand::run(const QCommandLineParser& parser, CliStreams& io) const
{
    const QString prefix = errorPrefix();
    QTextStream& out = io.out;
    QTextStream& err = io.err;
    const QString format = parser.value(QStringLiteral("format"));
    if (format != QLatin1String("text") && format != QLatin1String("csv")) {
        err << "tarvex-cli reminders: --format 只能是 text 或 csv: " << format << "\n";
        return RemindersBadArguments;
    }
    // An optional keeps a missing --days apart from --days 0, which is a valid horizon.
    std::optional<int> days;
    if (parser.isSet(QStringLiteral("days"))) {
        bool ok = false;
        const int n = parser.value(QStringLiteral("days")).trimmed().toInt(&ok);
        if (!ok || n < 0) {
            err << "tarvex-cli reminders: --days 应为不小于 0 的整数: " << parser.value(QStringLiteral("days")) << "\n";
            return RemindersBadArguments;
        }
        days = n;
    }
    // Each item must match a family or be "all". contains drops repeats, so "standards,all" gives
    // each family once. An empty item, as after the comma in "instruments,", matches nothing and
    // is refused.
    QList<ReminderWindowKind> families;
    for (const QString& raw : parser.value(QStringLiteral("lists")).split(QLatin1Char(','))) {
        const QString name = raw.trimmed().toLower();
        bool known = false;
        for (const Family& f : kFamilies) {
            if (name == QLatin1String(f.name) || name == QLatin1String("all")) {
                known = true;
                if (!families.contains(f.window))
                    families << f.window;
            }
        }
        if (!known) {
            err << "tarvex-cli reminders: --lists 只能是 instruments、certificates、standards 或 all: " << raw << "\n";
            return RemindersBadArguments;
        }
    }
    // Output follows the enum's order, whatever order the user typed.
    std::sort(families.begin(), families.end());
    const bool instruments = families.contains(ReminderWindowKind::Instruments);
    // Instruments and the other two families have different header rows, and the CSV has only one.
    // Certificates and standards share theirs and may be combined.
    if (format == QLatin1String("csv") && instruments && families.size() > 1) {
        err << "tarvex-cli reminders: csv 格式不能把仪器与证书、标准混在一张表中\n";
        return RemindersBadArguments;
    }
    ConnectionParams p;
    QString error;
    switch (ConnectFromOptions(parser, kConnection, prefix, err, &p)) {
    case CliConnect::BadArguments:
        return RemindersBadArguments;
    case CliConnect::Failed:
        return RemindersError;
    case CliConnect::Connected:
        break;
    }

    // Until the queries start, RemindersNothingDue also means that nothing has failed. The steps
    // below test for it instead of returning early, because the connection still has to be closed.
    int rc = RemindersNothingDue;
    {
        const QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        // Read once and passed to every query, so a run that crosses midnight uses one date
        // throughout.
        const QDate today = QDate::currentDate();
        if (!SchemaInstalled(db)) {
            err << "tarvex-cli reminders: " << p.describe() << " 中没有本程序的数据表\n";
            rc = RemindersError;
        }
        // Each family's horizon: --days, or its own settings, or 30.
        QList<Section> all;
        int firstDays = 0;
        for (ReminderWindowKind family : families) {
            if (rc != RemindersNothingDue)
                break;
            // With --days 10 every family uses 10 and no settings are read. Without it a stored 45
            // gives 45, and a family with nothing stored uses kDefaultWakeDays.
            int n = days.value_or(kDefaultWakeDays);
            if (!days) {
                const std::optional<int> stored = ReadWakeDays(db, ReminderWindowOf(family).wakeTable, &error);
                // A missing setting is an empty optional, not a failure, so only error tells the
                // two apart. It must be empty before the call.
                if (!error.isEmpty()) {
                    err << "tarvex-cli reminders: 读取提醒配置失败: " << error << "\n";
                    rc = RemindersError;
                    break;
                }
                n = stored.value_or(kDefaultWakeDays);
            }
            // all is empty only for the first family, so this has to come before its sections are
            // added. The value feeds the heading alone: with 30 for instruments and 60 for
            // certificates the heading shows 30, while each ahead tab's caption uses its own days.
            if (all.isEmpty())
                firstDays = n;
            for (ReminderKind kind : listsOf(family)) {
                all << Section{&ReminderListOf(kind), false, n};
                all << Section{&ReminderListOf(kind), true, n};
            }
        }
        QList<QList<ReminderRow>> results;
        if (rc == RemindersNothingDue) {
            for (const Section& s : all) {
                QList<ReminderRow> rows;
                // Overdue lists are asked for with a horizon of 0. With --days 0 the two sections
                // of a list therefore make the same call.
                if (!ReadReminderRows(db, *s.list, s.overdue ? 0 : s.days, &rows, &error, today)) {
                    err << "tarvex-cli reminders: 查询失败: " << error << "\n";
                    rc = RemindersError;
                    break;
                }
                if (!rows.isEmpty())
                    rc = RemindersSomethingDue;
                results << rows;
            }
        }
        // After a failure results may be shorter than all, so indexing it below depends on this
        // test.
        if (rc != RemindersError) {
            if (format == QLatin1String("csv")) {
                const QStringList& columns = instruments ? kCsvFields : kValidityCsvFields;
                out << columns.join(QLatin1Char(',')) << "\n";
                for (int i = 0; i < all.size(); ++i) {
                    const ReminderListDef& list = *all[i].list;
                    const QString name =
                        list.csvName + (all[i].overdue ? QStringLiteral("-overdue") : QStringLiteral("-due"));
                    for (const ReminderRow& row : results[i]) {
                        QStringList fields;
                        for (const QString& f : columns) {
                            // list is no database field: it holds the list's csvName with -due or
                            // -overdue. It bypasses csvField, so csvName must need no quoting.
                            if (f == QLatin1String("list")) {
                                fields << name;
                                continue;
                            }
                            const QString field = csvSource(list, f);
                            QString value;
                            // row.values runs parallel to list.columns, so the index of the
                            // matching field finds the value. Without a match, value stays empty
                            // and the row keeps its number of columns.
                            for (int c = 0; c < list.columns.size(); ++c)
                                if (list.columns[c].field == field)
                                    value = cellText(row.values[c], list.columns[c].kind);
                            fields << csvField(value);
                        }
                        out << fields.join(QLatin1Char(',')) << "\n";
                    }
                }
            } else {
                out << "日期: " << today.toString(QStringLiteral("yyyy-MM-dd")) << "  提醒周期: " << firstDays
                    << " 天\n";
                for (int i = 0; i < all.size(); ++i) {
                    const ReminderListDef& list = *all[i].list;
                    const QString tab = all[i].overdue ? list.overdueTabCaption : AheadTabCaption(list, all[i].days);
                    out << "\n" << list.pageCaption << " - " << tab << ": " << results[i].size() << " 条记录\n";
                    // The count line above is printed for an empty list as well; only the captions
                    // and rows are skipped.
                    if (results[i].isEmpty())
                        continue;
                    QStringList captions;
                    for (const GridColumn& c : list.columns)
                        captions << c.caption;
                    out << captions.join(QLatin1Char('\t')) << "\n";
                    for (const ReminderRow& row : results[i]) {
                        QStringList fields;
                        for (int c = 0; c < list.columns.size(); ++c)
                            fields << plainField(cellText(row.values[c], list.columns[c].kind));
                        out << fields.join(QLatin1Char('\t')) << "\n";
                    }
                }
            }
        }
    }
    // Every path since connecting ends up here, after the block has destroyed db, which Qt needs
    // before a connection is removed.
    CloseDatabase(kConnection);
    return rc;
}

int RunRemindersCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QString none;
    QTextStream in(&none, QIODevice::ReadOnly);
    CliStreams io{out, err, in};
    return RemindersCommand().execute(args, io);
}

} // namespace tarvex
