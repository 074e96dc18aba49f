/*
 * Defines the reminder lists and windows as data and turns them into SQL. A list definition plus a
 * day count gives date bounds, then a WHERE clause with bound values, over either the full source
 * or the leaner base tables. The same statements feed the record set behind a grid, the plain row
 * reader and the existence check, so they agree on what is due. The definitions are built once and
 * looked up by enum value, which makes their order significant. The day counts themselves are read
 * from and saved to one settings row per window.
 */
#include "reminders/ReminderQueries.h"

#include "foundation/records/RecordWriter.h"

#include <QSqlRecord>
#include <algorithm>
#include <functional>

namespace tarvex {

namespace {

GridColumn text(const char* field, const char* caption)
{
    return {QString::fromLatin1(field), QString::fromUtf8(caption), GridColumn::Kind::Text, true};
}

GridColumn date(const char* field, const char* caption)
{
    return {QString::fromLatin1(field), QString::fromUtf8(caption), GridColumn::Kind::Date, true};
}

// ReminderListOf() indexes the result by the enum's number, so the order in the final return must
// match ReminderKind. Several definitions start as a copy of an earlier one and override what
// differs; a field added to the first is therefore inherited by the copies.
QList<ReminderListDef> makeLists()
{
    ReminderListDef calibration;
    calibration.id = QStringLiteral("calibration");
    calibration.source = QStringLiteral("v_YiQiSheBei");
    calibration.keyColumn = QStringLiteral("BianHao");
    calibration.dateColumn = QStringLiteral("XiaCiJianDingRiQi");
    calibration.stateColumn = QStringLiteral("SheBeiZhuangTai");
    calibration.defaultOrder = {QStringLiteral("SheBeiBianHao")};
    calibration.columns = {text("SheBeiBianHao", "仪器编号"),   text("SheBeiMingCheng", "仪器名称"),
                           text("SheBeiZhuangTai", "仪器状态"), date("XiaCiJianDingRiQi", "下次检定日期"),
                           text("JianDingDanWei", "检定单位"),  text("JieYongBuMen", "现使用单位"),
                           text("CunFanWeiZi", "存放位置")};
    calibration.ledgerKeyColumn = QStringLiteral("BianHao");
    calibration.opens = QStringLiteral("ShowYiQiSheBeiManage");
    calibration.goToCaption = QStringLiteral("转到仪器仪表台帐");
    calibration.pageCaption = QStringLiteral("仪器检定提醒");
    calibration.aheadTabSuffix = QStringLiteral("天内到期仪器");
    calibration.overdueTabCaption = QStringLiteral("过期仪器");
    calibration.csvName = QStringLiteral("calibration");

    const auto base = [](const char* name, const char* expression) {
        return std::pair{QString::fromLatin1(name), QString::fromLatin1(expression)};
    };
    // Base-table equivalent of the view, used by BuildReminderKeyQuery(). JianDingDanWei and
    // JieYongBuMen are shown in the grid but have no expression here, so sorting by either rules
    // out the key query.
    calibration.keySource = QStringLiteral("D_YiQiSheBei d");
    calibration.keyColumns = {base("BianHao", "d.BianHao"),
                              base("SheBeiBianHao", "d.SheBeiBianHao"),
                              base("SheBeiMingCheng", "d.SheBeiMingCheng"),
                              base("SheBeiZhuangTai", "d.SheBeiZhuangTai"),
                              base("XiaCiJianDingRiQi", "d.DueJianDingRiQi"),
                              base("CunFanWeiZi", "d.CunFanWeiZi")};

    // The copy is patched by position: columns[3] and, below, keyColumns[4] are the entries of the
    // calibration date. Inserting an entry ahead of them in the calibration list means moving
    // these indexes too.
    ReminderListDef check = calibration;
    check.id = QStringLiteral("check");
    check.dateColumn = QStringLiteral("XiaCiHeChaRiQi");
    check.columns[3] = date("XiaCiHeChaRiQi", "下次核查日期");
    check.pageCaption = QStringLiteral("期间核查提醒");
    check.aheadTabSuffix = QStringLiteral("天内到期核查");
    check.overdueTabCaption = QStringLiteral("过期核查");
    check.csvName = QStringLiteral("check");
    check.keyColumns[4] = base("XiaCiHeChaRiQi", "d.DueHeChaRiQi");

    ReminderListDef accessory = calibration;
    accessory.id = QStringLiteral("accessory");
    accessory.source = QStringLiteral("v_FuJian");
    accessory.defaultOrder = {QStringLiteral("SheBeiBianHao"), QStringLiteral("XuHao")};
    accessory.columns = {text("SheBeiBianHao", "仪器编号"),  text("SheBeiMingCheng", "仪器名称"),
                         text("sName", "附件名称"),          date("XiaCiJianDingRiQi", "下次检定日期"),
                         text("JianDingDanWei", "检定单位"), text("JieYongBuMen", "现使用单位"),
                         text("CunFanWeiZi", "存放位置")};
    // The row's own key stays BianHao, here the accessory's, while the ledger key is SBBH, which
    // the join below matches to the instrument's BianHao. The inherited opens target is the
    // instrument ledger, so it needs the instrument's key.
    accessory.ledgerKeyColumn = QStringLiteral("SBBH");
    accessory.pageCaption = QStringLiteral("附件检定提醒");
    accessory.aheadTabSuffix = QStringLiteral("天内到期附件");
    accessory.overdueTabCaption = QStringLiteral("过期附件");
    accessory.csvName = QStringLiteral("accessory");
    accessory.keySource = QStringLiteral("C_FuJian f JOIN D_YiQiSheBei d ON d.BianHao = f.SBBH");
    accessory.keyColumns = {base("BianHao", "f.BianHao"),
                            base("SBBH", "f.SBBH"),
                            base("XuHao", "f.XuHao"),
                            base("sName", "f.sName"),
                            base("SheBeiBianHao", "d.SheBeiBianHao"),
                            base("SheBeiMingCheng", "d.SheBeiMingCheng"),
                            base("SheBeiZhuangTai", "d.SheBeiZhuangTai"),
                            base("XiaCiJianDingRiQi", "f.DueJianDingRiQi"),
                            base("CunFanWeiZi", "d.CunFanWeiZi")};

    // Certificates and standard filings: valid until a day, no state to exclude.
    ReminderListDef certificate;
    // No keySource is set, so BuildReminderKeyQuery() returns nothing for this list and the
    // existence check falls back to the full query. The explicit source columns include CatalogID,
    // which is not shown in the grid but is picked up by ReadReminderRows().
    certificate.id = QStringLiteral("certificate");
    certificate.source = QStringLiteral("D_ZhengShuInfo");
    certificate.sourceColumns = {
        QStringLiteral("ZhengShuID"),   QStringLiteral("CatalogID"),     QStringLiteral("ZhengShuBianHao"),
        QStringLiteral("ZhengShuName"), QStringLiteral("FaZhengDanWei"), QStringLiteral("FaZhengRiQi"),
        QStringLiteral("YouXiaoRiQi"),  QStringLiteral("HuanZhengRiQi"), QStringLiteral("BeiZhu")};
    certificate.keyColumn = QStringLiteral("ZhengShuID");
    certificate.dateColumn = QStringLiteral("YouXiaoRiQi");
    certificate.dueRule = ReminderDueRule::ValidUntil;
    certificate.defaultOrder = {QStringLiteral("YouXiaoRiQi")};
    certificate.columns = {text("ZhengShuName", "证书名称"),
                           text("ZhengShuBianHao", "证书编号"),
                           text("FaZhengDanWei", "发证单位"),
                           date("YouXiaoRiQi", "有效日期"),
                           date("FaZhengRiQi", "发证日期"),
                           date("HuanZhengRiQi", "换证日期"),
                           text("BeiZhu", "备注")};
    certificate.ledgerKeyColumn = QStringLiteral("ZhengShuID");
    certificate.opens = QStringLiteral("ShowZhengShuManage");
    certificate.pageCaption = QStringLiteral("证书提醒");
    certificate.aheadTabSuffix = QStringLiteral("天内到期证书");
    certificate.overdueTabCaption = QStringLiteral("过期证书");
    certificate.footerCaption = QStringLiteral("合 计");
    certificate.csvName = QStringLiteral("certificate");

    // Keeps the certificate's date column, ValidUntil rule, default order and footer caption.
    ReminderListDef standard = certificate;
    standard.id = QStringLiteral("standard");
    standard.source = QStringLiteral("D_BiaoZhunInfo");
    standard.sourceColumns = {QStringLiteral("BiaoZhunID"),      QStringLiteral("CatalogID"),
                              QStringLiteral("BiaoZhunBianHao"), QStringLiteral("BiaoZhunName"),
                              QStringLiteral("BeiAnHao"),        QStringLiteral("FaZhengDanWei"),
                              QStringLiteral("FaZhengRiQi"),     QStringLiteral("YouXiaoRiQi"),
                              QStringLiteral("HuanZhengRiQi"),   QStringLiteral("BeiZhu")};
    standard.keyColumn = QStringLiteral("BiaoZhunID");
    standard.columns = {text("BiaoZhunName", "标准名称"),
                        text("BiaoZhunBianHao", "标准号"),
                        text("BeiAnHao", "备案号"),
                        text("FaZhengDanWei", "备案单位"),
                        date("YouXiaoRiQi", "有效日期"),
                        date("FaZhengRiQi", "备案日期"),
                        text("BeiZhu", "备注")};
    standard.ledgerKeyColumn = QStringLiteral("BiaoZhunID");
    standard.opens = QStringLiteral("ShowBiaoZhunManage");
    standard.pageCaption = QStringLiteral("标准提醒");
    standard.aheadTabSuffix = QStringLiteral("天内到期标准");
    standard.overdueTabCaption = QStringLiteral("过期标准");
    standard.csvName = QStringLiteral("standard");

    return {calibration, check, accessory, certificate, standard};
}

// Order must match ReminderWindowKind, as ReminderWindowOf() indexes by its number. The first
// entry of pages also matters: ReminderCheck() tests that list alone, so for instruments a due
// accessory or periodic check does not by itself make the check succeed.
QList<ReminderWindowDef> makeWindows()
{
    ReminderWindowDef instruments;
    instruments.windowClass = QStringLiteral("TSys_WakenCheck_Form");
    instruments.caption = QStringLiteral("仪器检定提醒");
    instruments.configClass = QStringLiteral("TSys_WakenConfig_Form");
    instruments.wakeTable = kInstrumentWakeTable;
    // A pointer to member, through which ReminderCheck() stores the day count it has read in the
    // matching runtime setting.
    instruments.wakeDaysSetting = &RuntimeSettings::InstrumentWakeDays;
    instruments.pages = {ReminderKind::Calibration, ReminderKind::PeriodicCheck, ReminderKind::Accessory};

    ReminderWindowDef certificates;
    certificates.windowClass = QStringLiteral("TSys_ZhengShuWakenCheck_Form");
    certificates.caption = QStringLiteral("证书提醒");
    certificates.configClass = QStringLiteral("TSys_ZhengShuWakenConfig_Form");
    certificates.wakeTable = QStringLiteral("S_ZhengShuWakenConfig");
    certificates.wakeDaysSetting = &RuntimeSettings::CertificateWakeDays;
    certificates.pages = {ReminderKind::Certificate};

    ReminderWindowDef standards;
    standards.windowClass = QStringLiteral("TSys_BiaoZhunWakenCheck_Form");
    standards.caption = QStringLiteral("标准备案提醒");
    standards.configClass = QStringLiteral("TSys_BiaoZhunWakenConfig_Form");
    standards.wakeTable = QStringLiteral("S_BiaoZhunWakenConfig");
    standards.wakeDaysSetting = &RuntimeSettings::StandardWakeDays;
    standards.pages = {ReminderKind::Standard};

    return {instruments, certificates, standards};
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. The index is not range-checked beyond what QList itself does.
const ReminderListDef& ReminderListOf(ReminderKind kind)
{
    static const QList<ReminderListDef> lists = makeLists();
    return lists[int(kind)];
}

const ReminderWindowDef& ReminderWindowOf(ReminderWindowKind kind)
{
    static const QList<ReminderWindowDef> windows = makeWindows();
    return windows[int(kind)];
}

// Names the instrument kinds alone; certificates and standards are absent, so this is not a way to
// visit every list.
const QList<ReminderKind>& ReminderKinds()
{
    static const QList<ReminderKind> kinds = {ReminderKind::Calibration, ReminderKind::PeriodicCheck,
                                              ReminderKind::Accessory};
    return kinds;
}

const QStringList& ExcludedInstrumentStates()
{
    static const QStringList states = {QStringLiteral("停用"), QStringLiteral("报废"), QStringLiteral("待报废"),
                                       QStringLiteral("丢失"), QStringLiteral("无需再检定")};
    return states;
}

// Gives a half-open range, with before exclusive, so a due time at any hour of the last day still
// counts. For 10 May and 30 days it runs from 10 May 00:00 up to, but not including, 10 June
// 00:00. With 0 days there is no lower bound: the upper one is 11 May, or 10 May under ValidUntil,
// which leaves out what expires today. A negative count is treated as 0.
ReminderBounds ReminderBoundsFor(int days, const QDate& today, ReminderDueRule rule)
{
    days = std::max(days, 0);
    ReminderBounds b;
    // Validity that ends today is not over yet: the overdue list stops before today.
    const int lastDay = rule == ReminderDueRule::ValidUntil && days == 0 ? -1 : days;
    b.before = QDateTime(today.addDays(lastDay + 1), QTime(0, 0));
    if (days > 0)
        b.notBefore = QDateTime(today, QTime(0, 0));
    return b;
}

namespace {

// The list's statement over `from`, its columns spelt by `column`.
ReminderStatement reminderStatement(const ReminderListDef& list, int days, const QDate& today, const QString& select,
                                    const QString& from, const std::function<QString(const QString&)>& column)
{
    const ReminderBounds bounds = ReminderBoundsFor(days, today, list.dueRule);
    ReminderStatement st;
    QStringList conditions;
    if (!list.stateColumn.isEmpty()) {
        QStringList marks;
        const QStringList& states = ExcludedInstrumentStates();
        // Gives :State0, :State1 and so on, one placeholder per excluded state, so the list of
        // states can grow without touching the SQL.
        for (int i = 0; i < states.size(); ++i) {
            const QString mark = QStringLiteral(":State%1").arg(i);
            marks << mark;
            st.params << Binding{mark, states[i]};
        }
        // In SQL, NULL NOT IN (...) is not true, so without the IS NULL part instruments with no
        // state would silently drop out of the reminders.
        conditions << QStringLiteral("(%1 IS NULL OR %1 NOT IN (%2))")
                          .arg(column(list.stateColumn), marks.join(QStringLiteral(", ")));
    }
    const QString due = column(list.dateColumn);
    // The placeholder is named after the list's date column, not after the expression: for
    // calibration :XiaCiJianDingRiQi, and with a trailing 1 for the lower bound. A row whose date
    // is NULL fails the comparison and appears in no list.
    const QString upper = QLatin1Char(':') + list.dateColumn;
    conditions << QStringLiteral("%1 < %2").arg(due, upper);
    st.params << Binding{upper, bounds.before};
    if (bounds.notBefore.isValid()) {
        const QString lower = upper + QLatin1Char('1');
        conditions << QStringLiteral("%1 >= %2").arg(due, lower);
        st.params << Binding{lower, bounds.notBefore};
    }
    // All three parts are filled in by a single arg() call, so a percent sign inside one of them
    // is not taken for a place marker.
    st.sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(select, from, conditions.join(QStringLiteral(" AND ")));
    return st;
}

} // namespace

// Selects from the list's full source, where columns already carry their own names, so the name
// mapping returns its input. There is no ORDER BY; callers add it themselves or hand it to the
// record set.
ReminderStatement BuildReminderQuery(const ReminderListDef& list, int days, const QDate& today)
{
    const QString select =
        list.sourceColumns.isEmpty() ? QStringLiteral("*") : list.sourceColumns.join(QStringLiteral(", "));
    return reminderStatement(list, days, today, select, list.source, [](const QString& c) { return c; });
}

// Builds the same selection as BuildReminderQuery(), but over base tables with just the columns in
// keyColumns. Returns nothing when the list has no keySource or when a requested sort needs a
// column that only the full source has; callers must then do without it.
std::optional<ReminderStatement> BuildReminderKeyQuery(const ReminderListDef& list, int days,
                                                       const QList<SortMark>& marks, const QDate& today)
{
    if (list.keySource.isEmpty())
        return std::nullopt;
    const auto expression = [&](const QString& name) {
        for (const auto& [column, expr] : list.keyColumns)
            if (column.compare(name, Qt::CaseInsensitive) == 0)
                return expr;
        return QString();
    };
    // A mark the list honours on a column the base tables lack: only the source can sort by it.
    for (const SortMark& m : marks) {
        // Marks on fields the list does not show are no obstacle, because ReminderOrderBy() drops
        // them as well. For accessories a mark on sName passes, while one on JianDingDanWei ends
        // with no key query.
        const bool shown = std::any_of(list.columns.cbegin(), list.columns.cend(), [&](const GridColumn& c) {
            return c.field.compare(m.field, Qt::CaseInsensitive) == 0;
        });
        if (shown && expression(m.field).isEmpty())
            return std::nullopt;
    }
    QStringList select;
    for (const auto& [column, expr] : list.keyColumns)
        select << QStringLiteral("%1 AS %2").arg(expr, column);
    ReminderStatement st =
        reminderStatement(list, days, today, select.join(QStringLiteral(", ")), list.keySource, expression);
    // Named as the list's columns, so that its ORDER BY applies unchanged.
    st.sql = QStringLiteral("SELECT * FROM (%1) k").arg(st.sql);
    return st;
}

// The same marks go to the key query and to the order. That keeps them consistent: a key query is
// set only if it offers every shown column that the ORDER BY takes from the marks.
void SetReminderQuery(RecordSet& rs, const ReminderListDef& list, int days, const QList<SortMark>& marks,
                      const QDate& today)
{
    const ReminderStatement st = BuildReminderQuery(list, days, today);
    rs.setQuery(st.sql, st.params);
    if (const std::optional<ReminderStatement> keys = BuildReminderKeyQuery(list, days, marks, today))
        rs.setKeyQuery(keys->sql, keys->params);
    rs.setOrderBy(ReminderOrderBy(list, marks, Dialect(rs.database())));
}

// Puts the user's marks first, then the default order, then the key. For calibration, a descending
// mark on SheBeiMingCheng gives that term with DESC, followed by SheBeiBianHao and BianHao. If a
// field is marked twice the first mark wins, and a default field the user has already marked is
// not repeated.
QString ReminderOrderBy(const ReminderListDef& list, const QList<SortMark>& marks, const Dialect& dialect)
{
    QStringList parts;
    QStringList used;
    for (const SortMark& m : marks) {
        const auto column = std::find_if(list.columns.cbegin(), list.columns.cend(), [&](const GridColumn& c) {
            return c.field.compare(m.field, Qt::CaseInsensitive) == 0;
        });
        if (column == list.columns.cend() || used.contains(column->field, Qt::CaseInsensitive))
            continue;
        // Records the list's own spelling instead of the mark's, so the SQL names the column as it
        // is defined.
        used << column->field;
        const QString term = dialect.sortTerm(column->field);
        parts << (m.descending ? term + QStringLiteral(" DESC") : term);
    }
    for (const QString& field : list.defaultOrder)
        if (!used.contains(field, Qt::CaseInsensitive))
            parts << dialect.sortTerm(field);
    parts << dialect.sortTerm(list.keyColumn); // unique, so paging and equal rows stay put
    return parts.join(QStringLiteral(", "));
}

// Runs the list with its default order and copies the result into plain rows. On failure it
// returns false and leaves *rows as it was, since the clearing happens after the error check. The
// rows pointer must not be null; error may be.
bool ReadReminderRows(const QSqlDatabase& db, const ReminderListDef& list, int days, QList<ReminderRow>* rows,
                      QString* error, const QDate& today)
{
    const ReminderStatement st = BuildReminderQuery(list, days, today);
    QSqlQuery q = Exec(db, st.sql + QStringLiteral(" ORDER BY ") + ReminderOrderBy(list, {}, Dialect(db)), st.params);
    if (q.lastError().isValid()) {
        setError(error, EngineErrorText(q.lastError()));
        return false;
    }
    rows->clear();
    // Positions are looked up by name once, before the loop. A column missing from the result
    // gives -1 and then a null value, so row.values keeps the same length and order as
    // list.columns.
    const QSqlRecord rec = q.record();
    QList<int> positions;
    for (const GridColumn& c : list.columns)
        positions << rec.indexOf(c.field);
    const int keyPos = rec.indexOf(list.ledgerKeyColumn);
    // A source without a CatalogID column leaves catalogId null.
    const int catalogPos = rec.indexOf(QStringLiteral("CatalogID"));
    while (q.next()) {
        ReminderRow row;
        for (int i = 0; i < positions.size(); ++i) {
            QVariant v = positions[i] >= 0 ? q.value(positions[i]) : QVariant();
            // Dates come back as text on SQLite.
            if (list.columns[i].kind == GridColumn::Kind::Date && !v.isNull())
                v = ToDateTime(v);
            row.values << v;
        }
        row.ledgerKey = keyPos >= 0 ? q.value(keyPos) : QVariant();
        row.catalogId = catalogPos >= 0 ? q.value(catalogPos) : QVariant();
        rows->append(row);
    }
    return true;
}

// Returns false both when nothing is due and when the query fails, so the caller has to look at
// error to tell them apart. No sort marks are passed, which means the key query is missing only
// for lists without a keySource, and those use the full statement.
bool ReminderRowsExist(const QSqlDatabase& db, const ReminderListDef& list, int days, QString* error,
                       const QDate& today)
{
    // The base tables answer it, without the view's look-ups.
    const ReminderStatement st =
        BuildReminderKeyQuery(list, days, {}, today).value_or(BuildReminderQuery(list, days, today));
    // One row answers the question; the server need not build or send the rest.
    const QString sql = Dialect(db).limitOne(QStringLiteral("SELECT 1 FROM (%1) due").arg(st.sql));
    QSqlQuery q = Exec(db, sql, st.params);
    if (q.lastError().isValid()) {
        setError(error, EngineErrorText(q.lastError()));
        return false;
    }
    return q.next();
}

// Takes the row with the lowest ID, the same one SaveWakeDays() updates. An empty result means
// either no row or a failed query; error is written only in the second case, so pass in an empty
// string to tell them apart.
std::optional<int> ReadWakeDays(const QSqlDatabase& db, const QString& table, QString* error)
{
    QSqlQuery q = Exec(db, Dialect(db).limitOne(QStringLiteral("SELECT WakeDays FROM %1 ORDER BY ID").arg(table)));
    if (q.lastError().isValid()) {
        setError(error, EngineErrorText(q.lastError()));
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    // A NULL WakeDays converts to 0 and is returned as a value, so the caller's default for a
    // missing row does not apply.
    return q.value(0).toInt();
}

// Updates the first settings row or creates it, without a transaction, by trying at most twice. On
// an empty table the first pass inserts ID 1; if another user has just taken that key, the second
// pass finds the row and updates it. If the row vanishes between read and update, the second pass
// starts again from a fresh read.
bool SaveWakeDays(const QSqlDatabase& db, const QString& table, int days, QString* error)
{
    const RecordWriter writer(db, table);
    for (int attempt = 0; attempt < 2; ++attempt) {
        QString readError;
        // MIN() over an empty table still returns one row holding NULL, so a null value means no
        // settings row, while a failure shows up in readError.
        const QVariant first = ScalarValue(db, QStringLiteral("SELECT MIN(ID) FROM %1").arg(table), {}, &readError);
        if (!readError.isEmpty()) {
            setError(error, readError);
            return false;
        }
        if (!first.isNull()) {
            const WriteOutcome updated =
                writer.update({{QStringLiteral("WakeDays"), days}}, {{QStringLiteral("ID"), first}});
            if (!updated.ok) {
                setError(error, updated.message());
                return false;
            }
            if (updated.rows > 0)
                return true;
            continue; // deleted meanwhile
        }
        // No row yet: create the first one. Another user may create it at the
        // same moment; then the key is taken and the update is tried again.
        const WriteOutcome inserted = writer.insert({{QStringLiteral("ID"), 1}, {QStringLiteral("WakeDays"), days}});
        if (inserted.ok)
            return true;
        // A taken key is the one insert failure worth another pass; anything else is reported at
        // once.
        if (!inserted.keyTaken) {
            setError(error, inserted.message());
            return false;
        }
    }
    // Reached when both passes lost out to changes by others, so the value has not been saved.
    setError(error, QStringLiteral("%1: no row to update").arg(table));
    return false;
}

// With 30 days the calibration list gives "未来30天内到期仪器"; without a day count the number is simply
// left out.
QString AheadTabCaption(const ReminderListDef& list, std::optional<int> wakeDays)
{
    return QStringLiteral("未来") + (wakeDays ? QString::number(*wakeDays) : QString()) + list.aheadTabSuffix;
}

} // namespace tarvex

namespace tarvex {

// Appends the order to the SQL text for callers that run the statement directly instead of through
// a RecordSet. The parameters stay exactly as BuildReminderQuery() bound them.
ReminderStatement OrderedReminderQuery(const ReminderListDef& list, int days, const QList<SortMark>& marks,
                                       const Dialect& dialect, const QDate& today)
{
    ReminderStatement st = BuildReminderQuery(list, days, today);
    st.sql += QStringLiteral(" ORDER BY ") + ReminderOrderBy(list, marks, dialect);
    return st;
}

} // namespace tarvex
