#include "reminders/ReminderQueries.h"

#include <QSqlRecord>
#include <algorithm>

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
    calibration.pageCaption = QStringLiteral("仪器检定提醒");
    calibration.aheadTabSuffix = QStringLiteral("天内到期仪器");
    calibration.overdueTabCaption = QStringLiteral("过期仪器");
    calibration.csvName = QStringLiteral("calibration");

    ReminderListDef check = calibration;
    check.id = QStringLiteral("check");
    check.dateColumn = QStringLiteral("XiaCiHeChaRiQi");
    check.columns[3] = date("XiaCiHeChaRiQi", "下次核查日期");
    check.pageCaption = QStringLiteral("期间核查提醒");
    check.aheadTabSuffix = QStringLiteral("天内到期核查");
    check.overdueTabCaption = QStringLiteral("过期核查");
    check.csvName = QStringLiteral("check");

    ReminderListDef accessory = calibration;
    accessory.id = QStringLiteral("accessory");
    accessory.source = QStringLiteral("v_FuJian");
    accessory.defaultOrder = {QStringLiteral("SheBeiBianHao"), QStringLiteral("XuHao")};
    accessory.columns = {text("SheBeiBianHao", "仪器编号"),  text("SheBeiMingCheng", "仪器名称"),
                         text("sName", "附件名称"),          date("XiaCiJianDingRiQi", "下次检定日期"),
                         text("JianDingDanWei", "检定单位"), text("JieYongBuMen", "现使用单位"),
                         text("CunFanWeiZi", "存放位置")};
    accessory.ledgerKeyColumn = QStringLiteral("SBBH");
    accessory.pageCaption = QStringLiteral("附件检定提醒");
    accessory.aheadTabSuffix = QStringLiteral("天内到期附件");
    accessory.overdueTabCaption = QStringLiteral("过期附件");
    accessory.csvName = QStringLiteral("accessory");

    return {calibration, check, accessory};
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

const ReminderListDef& ReminderListOf(ReminderKind kind)
{
    static const QList<ReminderListDef> lists = makeLists();
    return lists[int(kind)];
}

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

ReminderBounds ReminderBoundsFor(int days, const QDate& today)
{
    days = std::max(days, 0);
    ReminderBounds b;
    b.before = QDateTime(today.addDays(days + 1), QTime(0, 0));
    if (days > 0)
        b.notBefore = QDateTime(today, QTime(0, 0));
    return b;
}

ReminderStatement BuildReminderQuery(const ReminderListDef& list, int days, const QDate& today)
{
    const ReminderBounds bounds = ReminderBoundsFor(days, today);
    ReminderStatement st;
    QStringList conditions;
    if (!list.stateColumn.isEmpty()) {
        QStringList marks;
        const QStringList& states = ExcludedInstrumentStates();
        for (int i = 0; i < states.size(); ++i) {
            const QString mark = QStringLiteral(":State%1").arg(i);
            marks << mark;
            st.params << Binding{mark, states[i]};
        }
        conditions
            << QStringLiteral("(%1 IS NULL OR %1 NOT IN (%2))").arg(list.stateColumn, marks.join(QStringLiteral(", ")));
    }
    const QString upper = QLatin1Char(':') + list.dateColumn;
    conditions << QStringLiteral("%1 < %2").arg(list.dateColumn, upper);
    st.params << Binding{upper, bounds.before};
    if (bounds.notBefore.isValid()) {
        const QString lower = upper + QLatin1Char('1');
        conditions << QStringLiteral("%1 >= %2").arg(list.dateColumn, lower);
        st.params << Binding{lower, bounds.notBefore};
    }
    st.sql = QStringLiteral("SELECT * FROM %1 WHERE %2").arg(list.source, conditions.join(QStringLiteral(" AND ")));
    return st;
}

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

QList<SortMark> ClickedSortMarks(const QList<SortMark>& marks, const QString& field, bool add)
{
    QList<SortMark> out = marks;
    const auto at = std::find_if(out.begin(), out.end(),
                                 [&](const SortMark& m) { return m.field.compare(field, Qt::CaseInsensitive) == 0; });
    if (add) {
        if (at == out.end())
            out.append({field, false});
        else
            at->descending = !at->descending;
        return out;
    }
    const bool descending = at != out.end() && !at->descending;
    return {SortMark{field, descending}};
}

bool ReadReminderRows(const QSqlDatabase& db, const ReminderListDef& list, int days, QList<ReminderRow>* rows,
                      QString* error, const QDate& today)
{
    const ReminderStatement st = BuildReminderQuery(list, days, today);
    QSqlQuery q = Exec(db, st.sql + QStringLiteral(" ORDER BY ") + ReminderOrderBy(list, {}, Dialect(db)), st.params);
    if (q.lastError().isValid()) {
        setError(error, q.lastError().text());
        return false;
    }
    rows->clear();
    const QSqlRecord rec = q.record();
    QList<int> positions;
    for (const GridColumn& c : list.columns)
        positions << rec.indexOf(c.field);
    const int keyPos = rec.indexOf(list.ledgerKeyColumn);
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

bool ReminderRowsExist(const QSqlDatabase& db, const ReminderListDef& list, int days, QString* error,
                       const QDate& today)
{
    const ReminderStatement st = BuildReminderQuery(list, days, today);
    // One row answers the question; the server need not build or send the rest.
    const QString sql = Dialect(db).limitOne(QStringLiteral("SELECT 1 FROM (%1) due").arg(st.sql));
    QSqlQuery q = Exec(db, sql, st.params);
    if (q.lastError().isValid()) {
        setError(error, q.lastError().text());
        return false;
    }
    return q.next();
}

std::optional<int> ReadWakeDays(const QSqlDatabase& db, const QString& table, QString* error)
{
    QSqlQuery q = Exec(db, Dialect(db).limitOne(QStringLiteral("SELECT WakeDays FROM %1 ORDER BY ID").arg(table)));
    if (q.lastError().isValid()) {
        setError(error, q.lastError().text());
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return q.value(0).toInt();
}

bool SaveWakeDays(const QSqlDatabase& db, const QString& table, int days, QString* error)
{
    const QString update = QStringLiteral("UPDATE %1 SET WakeDays = :d WHERE ID = (SELECT MIN(ID) FROM %1)").arg(table);
    for (int attempt = 0; attempt < 2; ++attempt) {
        QSqlQuery q = Exec(db, update, {{QStringLiteral(":d"), days}});
        if (q.lastError().isValid()) {
            setError(error, q.lastError().text());
            return false;
        }
        if (q.numRowsAffected() > 0)
            return true;
        // No row yet: create the first one. Another user may create it at the
        // same moment; then the key is taken and the update is tried again.
        QSqlError insertError;
        const bool inserted = WithSavepoint(db, [&] {
            QSqlQuery ins = Exec(db, QStringLiteral("INSERT INTO %1 (ID, WakeDays) VALUES (1, :d)").arg(table),
                                 {{QStringLiteral(":d"), days}});
            insertError = ins.lastError();
            return !insertError.isValid();
        });
        if (inserted)
            return true;
        if (!IsKeyViolation(insertError)) {
            setError(error, insertError.text());
            return false;
        }
    }
    setError(error, QStringLiteral("%1: no row to update").arg(table));
    return false;
}

QString AheadTabCaption(const ReminderListDef& list, std::optional<int> wakeDays)
{
    return QStringLiteral("未来") + (wakeDays ? QString::number(*wakeDays) : QString()) + list.aheadTabSuffix;
}

} // namespace tarvex
