/*
 * Builds the SQL behind the instrument list and hands it to a RecordSet, which reads the rows. The
 * methods that show a category, several categories or a sorted list all end in reopen, which sets
 * the list query, a lighter key query over the same instruments and the order before it opens the
 * set. The Cal_ and Lookup_ names are aliases made in listSelect; the column list, the text search
 * and linkedInfo rely on them, so they have to change together. Searching is a separate path:
 * matchingKeys collects instrument keys from the database and nextMatchingRow finds them among the
 * rows of the record set. Throughout, a missing or empty category list means no category filter.
 */
#include "ledger/LedgerStore.h"

#include "foundation/schema/SchemaModel.h"
#include "ledger/Registers.h"

namespace tarvex {

namespace {

using K = GridColumn::Kind;

QString formatDate(const QVariant& v)
{
    // A null or unreadable value gives an invalid date-time and so an empty text.
    const QDateTime dt = ToDateTime(v);
    return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// As the system shows a date-time: the time only when there is one.
QString formatDateTime(const QVariant& v)
{
    const QDateTime dt = ToDateTime(v);
    if (!dt.isValid())
        return {};
    // Midnight counts as having no time: 2024-03-01 00:00 shows as "2024-03-01", 2024-03-01 14:30
    // as "2024-03-01 14:30:00".
    return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                    : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

const QList<GridColumn>& LedgerListColumns()
{
    // Built once and shared by reference. The fields marked readOnly are the ones listSelect
    // computes from joined tables; D_YiQiSheBei has no column of that name to write to. Their
    // prefixes matter too: matchingKeys uses Cal_ and Lookup_ to tell them from the table's own
    // columns.
    static const QList<GridColumn> columns = {
        {.field = "SheBeiBianHao", .caption = "统一编号"},
        {.field = "GuZiBianHao", .caption = "固资编号"},
        {.field = "SheBeiMingCheng", .caption = "仪器名称"},
        {.field = "SheBeiPinPai", .caption = "仪器品牌"},
        {.field = "ChuChangBianHao", .caption = "出厂编号"},
        {.field = "XingHaoGuiGe", .caption = "型号规格"},
        {.field = "JingDu", .caption = "仪器精度"},
        {.field = "SheBeiDengJi", .caption = "仪器等级"},
        {.field = "ShengChanRiQi", .caption = "出厂日期", .kind = K::Date},
        {.field = "DanJia", .caption = "原值(元)", .kind = K::Number},
        {.field = "GouRuRiQi", .caption = "购买日期", .kind = K::Date},
        {.field = "ShengChanChangJia", .caption = "生产厂家"},
        {.field = "Lookup_YiQiType", .caption = "仪器类别", .readOnly = true},
        {.field = "SheBeiZhuangTai", .caption = "仪器状态"},
        {.field = "ZheJiuNianXian", .caption = "折旧年限(年)", .kind = K::Number},
        {.field = "PeiShuDanWei", .caption = "管理部门"},
        {.field = "CunFanWeiZi", .caption = "存放位置"},
        {.field = "Cal_JieYongBuMen", .caption = "使用部门", .readOnly = true},
        {.field = "Cal_JieYongRiQi", .caption = "借用日期", .kind = K::Date, .readOnly = true},
        {.field = "Cal_JieYongRen", .caption = "借用人", .readOnly = true},
        {.field = "Cal_JieYongLinkmanTel", .caption = "联系电话", .readOnly = true},
        {.field = "Cal_JianDingRiQi", .caption = "检定日期", .kind = K::Date, .readOnly = true},
        {.field = "JianDingZhouQi", .caption = "检定周期(月)", .kind = K::Number},
        {.field = "Cal_JianDingDanWei", .caption = "检定单位", .readOnly = true},
        {.field = "Cal_JianDingJieGuo", .caption = "检定结果", .readOnly = true},
        {.field = "Cal_JianDingJieLun", .caption = "检定结论", .readOnly = true},
        {.field = "Cal_JianDingRen", .caption = "检定人", .readOnly = true},
        {.field = "BeiZhu", .caption = "备注"},
    };
    return columns;
}

bool IsLedgerSortable(const QString& field)
{
    // Only columns stored in D_YiQiSheBei may stand here, because keySelect reads that table alone
    // and the order is applied to it as well. A Cal_ or Lookup_ name would be unknown there.
    static const QStringList sortable = {
        QStringLiteral("SheBeiBianHao"), QStringLiteral("SheBeiMingCheng"), QStringLiteral("ChuChangBianHao"),
        QStringLiteral("XingHaoGuiGe"),  QStringLiteral("JingDu"),          QStringLiteral("ShengChanRiQi"),
        QStringLiteral("DanJia"),        QStringLiteral("GouRuRiQi"),       QStringLiteral("ShengChanChangJia"),
        QStringLiteral("CunFanWeiZi"),   QStringLiteral("JianDingZhouQi")};
    return sortable.contains(field, Qt::CaseInsensitive);
}

QString LedgerSortMarks::orderBy() const
{
    // Marks keep their marking order: name ascending, then price descending gives
    // "SheBeiMingCheng, DanJia DESC". With no usable mark the result is empty, and showSorted then
    // falls back to the key.
    QStringList parts;
    for (const SortMark& m : marks())
        if (IsLedgerSortable(m.field)) // only the list's own column names reach SQL
            parts << (m.descending ? m.field + QStringLiteral(" DESC") : m.field);
    return parts.join(QStringLiteral(", "));
}

void LedgerListModel::marksChanged()
{
    // The range given to the signal ends at columnCount() - 1, which would be -1 before any
    // columns are set.
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QString LedgerListModel::title(int section) const
{
    // Sections outside the column list get an empty title instead of an out-of-range access.
    if (section < 0 || section >= columns().size())
        return {};
    const GridColumn& c = columns()[section];
    return m_marks.title(c.field, c.caption);
}

QVariant LedgerListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the displayed text of the horizontal titles carries sort marks; other roles and the row
    // headers come from the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return title(section);
    return RecordSet::headerData(section, orientation, role);
}

LedgerStore::LedgerStore(QSqlDatabase db) : m_db(std::move(db)) {}

// One row per instrument with its category name, latest calibration and latest borrowing. The
// aliases d, t, j and u are fixed: the column expressions here, and catalogFilter through d, refer
// to them.
QString LedgerStore::listSelect(const std::optional<QList<int>>& catalogIds) const
{
    const Dialect sql(m_db);
    QStringList cols;
    // Pictures stay out: they are read by the picture page for one instrument.
    for (const ColumnDef& c : findTable(QStringLiteral("D_YiQiSheBei"))->columns)
        if (c.type != ColType::Blob)
            cols << QStringLiteral("d.") + QString::fromLatin1(c.name);
    // Lent out: the latest borrowing row exists and has no return date.
    const QString lent = QStringLiteral("u.BianHao IS NOT NULL AND u.GuiHuanRiQi IS NULL");
    // The test on u.BianHao is needed because an instrument never borrowed has only nulls from the
    // left join, so its return date is null too and it would pass for lent out. When it is not
    // lent out, the department falls back to PeiShuDanWei while borrower, date and phone become
    // null.
    cols << QStringLiteral("t.Name AS Lookup_YiQiType")
         << QStringLiteral("CASE WHEN %1 THEN u.JieYongBuMen ELSE d.PeiShuDanWei END AS Cal_JieYongBuMen").arg(lent)
         << QStringLiteral("CASE WHEN %1 THEN u.JieYongRen END AS Cal_JieYongRen").arg(lent)
         << QStringLiteral("CASE WHEN %1 THEN u.JieYongRiQi END AS Cal_JieYongRiQi").arg(lent)
         << QStringLiteral("CASE WHEN %1 THEN u.JieYongLinkmanTel END AS Cal_JieYongLinkmanTel").arg(lent)
         << QStringLiteral("j.JianDingRiQi AS Cal_JianDingRiQi")
         << QStringLiteral("j.JianDingDanWei AS Cal_JianDingDanWei")
         << QStringLiteral("j.JianDingJieGuo AS Cal_JianDingJieGuo")
         << QStringLiteral("j.JianDingJieLun AS Cal_JianDingJieLun")
         << QStringLiteral("j.JianDingRen AS Cal_JianDingRen")
         << sql.addMonths(QStringLiteral("j.JianDingRiQi"), QStringLiteral("d.JianDingZhouQi")) +
                QStringLiteral(" AS Cal_XiaCiJianDingRiQi");
    // The left join keeps instruments whose category is missing. All three places are filled in
    // one arg call, so a percent sign inside an inserted piece is not taken for a place marker.
    QString select =
        QStringLiteral("SELECT %1\nFROM D_YiQiSheBei d\nLEFT JOIN J_YiQiType t ON t.ID = d.CatalogID\n%2\n%3")
            .arg(cols.join(QStringLiteral(", ")),
                 sql.latestJoin({QStringLiteral("C_JianDingRiQi"),
                                 QStringLiteral("j"),
                                 QStringLiteral("SBBH"),
                                 QStringLiteral("d.BianHao"),
                                 QString(),
                                 {}}),
                 sql.latestJoin({QStringLiteral("C_JieYongJiLv"),
                                 QStringLiteral("u"),
                                 QStringLiteral("SBBH"),
                                 QStringLiteral("d.BianHao"),
                                 QStringLiteral("JiLvType = 1"),
                                 {}}));
    return select + catalogFilter(catalogIds);
}

// The filtered PostgreSQL form yields only BianHao and SheBeiBianHao, so an order used with a
// category filter may name no other column. showCatalogs keeps to these two; showSorted passes no
// filter and therefore gets every column of d.
QString LedgerStore::keySelect(const std::optional<QList<int>>& catalogIds, Engine engine)
{
    // The instrument table alone: the list's order and filter name only its columns.
    if (engine != Engine::PostgreSQL || !catalogIds || catalogIds->isEmpty())
        return QStringLiteral("SELECT d.* FROM D_YiQiSheBei d") + catalogFilter(catalogIds);
    // Codes often begin with their category's letters, so the rows of a category
    // sit together in code order; PostgreSQL, taking them for spread evenly, would
    // walk the code index from its start to find the first page. Each category's
    // rows read on their own from the category index, then sorted, cost what
    // the category holds.
    QStringList branches;
    QSet<int> seen;            // a category listed twice would list its rows twice
    for (int id : *catalogIds) // integers of the program's own tree
        if (!seen.contains(id)) {
            seen.insert(id);
            branches << QStringLiteral("SELECT d.BianHao, d.SheBeiBianHao FROM D_YiQiSheBei d WHERE d.CatalogID = %1")
                            .arg(id);
        }
    // UNION ALL does not remove duplicates, which is why repeated ids are dropped above: 3, 5, 3
    // gives two branches.
    return branches.join(QStringLiteral("\nUNION ALL\n"));
}

QString LedgerStore::catalogFilter(const std::optional<QList<int>>& catalogIds)
{
    // An empty list means every instrument, not none; it also avoids "IN ()", which is not valid
    // SQL.
    if (!catalogIds || catalogIds->isEmpty())
        return {};
    QStringList ids; // integers of the program's own tree
    for (int id : *catalogIds)
        ids << QString::number(id);
    // Ids 3 and 5 give "WHERE d.CatalogID IN (3,5)". The leading line break separates the clause
    // from the statement it is appended to.
    return QStringLiteral("\nWHERE d.CatalogID IN (%1)").arg(ids.join(QLatin1Char(',')));
}

bool LedgerStore::reopen(RecordSet& rs, const std::optional<QList<int>>& catalogIds, const QString& orderBy,
                         const QVariant& keepKey)
{
    // Columns are set only the first time, so a record set that already has its own columns keeps
    // them.
    if (rs.columns().isEmpty())
        rs.setColumns(LedgerListColumns());
    rs.setQuery(listSelect(catalogIds));
    // The key query must describe the same instruments as the list query, so both are built from
    // the same catalogIds.
    rs.setKeyQuery(keySelect(catalogIds, EngineOf(m_db)));
    // A category's rows counted from the category index alone, whatever shape its keys are read in.
    if (catalogIds && !catalogIds->isEmpty())
        rs.setCountQuery(QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei d") + catalogFilter(catalogIds));
    rs.setOrderBy(orderBy);
    // Opening comes last, once queries and order are in place; keepKey names the instrument that
    // should stay current.
    return rs.open(keepKey);
}

bool LedgerStore::showCatalogs(RecordSet& rs, const QList<int>& catalogIds, const QVariant& keepKey)
{
    // BianHao breaks ties, so instruments with equal or missing codes keep one fixed order between
    // reads.
    return reopen(rs, catalogIds, QStringLiteral("SheBeiBianHao, BianHao"), keepKey);
}

bool LedgerStore::showCategory(RecordSet& rs, const CatalogTree& tree, int catalogId, const QVariant& keepKey)
{
    // The root holds every instrument: no filter, so the list reads only what it shows.
    if (catalogId == CatalogTree::RootID)
        return showCatalogs(rs, {}, keepKey);
    return showCatalogs(rs, tree.SubtreeIDs(catalogId), keepKey);
}

bool LedgerStore::showSorted(RecordSet& rs, const LedgerSortMarks& marks, const QVariant& keepKey)
{
    // Sorting lists every instrument, whatever category the tree shows.
    // Ties go by key the way the last mark runs: an order of one direction pages by its values.
    const QString order = marks.orderBy();
    // "SheBeiMingCheng, DanJia DESC" becomes "SheBeiMingCheng, DanJia DESC, BianHao DESC"; "DanJia
    // DESC, SheBeiMingCheng" ends in a plain ", BianHao".
    const QString key =
        order.endsWith(QLatin1String(" DESC")) ? QStringLiteral(", BianHao DESC") : QStringLiteral(", BianHao");
    return reopen(rs, std::nullopt, order.isEmpty() ? QStringLiteral("BianHao") : order + key, keepKey);
}

// Returns the BianHao of every instrument with the text in one of its searched text columns. Dates
// and numbers are not searched. An empty set means either no match or a failure; only error tells
// them apart.
QSet<qlonglong> LedgerStore::matchingKeys(const QString& text, QString* error) const
{
    QSet<qlonglong> keys;
    if (text.isEmpty())
        return keys;
    const Dialect dialect(m_db);
    // Three small searches instead of one over the joined list: each reads only
    // the rows that can match, so finding stays quick in a long ledger.
    const auto search = [&](const QString& select, const QStringList& columns) {
        QStringList conditions;
        QList<Binding> params;
        for (const QString& c : columns) {
            // The mark is numbered by the bindings made so far, :t0, :t1 and so on, so each column
            // has its own placeholder. The typed text reaches the database only as a bound value.
            const QString mark = QStringLiteral(":t%1").arg(params.size());
            conditions << dialect.containsCondition(c, mark);
            params << Binding{mark, ContainsPattern(text)};
        }
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.prepare(select.arg(conditions.join(QStringLiteral(" OR "))));
        for (const auto& [name, value] : params)
            q.bindValue(name, value);
        if (!q.exec()) {
            if (error)
                *error = EngineErrorText(q.lastError());
            return false;
        }
        // The first column of each select is the instrument's key, BianHao or the SBBH that refers
        // to it, so the searches can share one set and an instrument found twice counts once.
        while (q.next())
            keys.insert(q.value(0).toLongLong());
        return true;
    };
    QStringList own;
    for (const GridColumn& c : LedgerListColumns())
        if (c.kind == K::Text && !c.field.startsWith(QLatin1String("Cal_")) &&
            !c.field.startsWith(QLatin1String("Lookup_")))
            own << QStringLiteral("d.") + c.field;
    // The category name is searched under its real column, since the alias Lookup_YiQiType exists
    // only in listSelect's result.
    own << QStringLiteral("t.Name");
    // The searches stop at the first failure. Calibration and borrowing rows count only when they
    // are the instrument's latest, the highest BianHao for its SBBH, so that a hit is on a text
    // the list shows. The department of an instrument not lent out is covered by the first search
    // through d.PeiShuDanWei.
    const bool ok =
        search(QStringLiteral("SELECT d.BianHao FROM D_YiQiSheBei d LEFT JOIN J_YiQiType t ON t.ID = d.CatalogID "
                              "WHERE %1"),
               own) &&
        search(QStringLiteral("SELECT j.SBBH FROM C_JianDingRiQi j WHERE (%1) AND j.BianHao = "
                              "(SELECT MAX(BianHao) FROM C_JianDingRiQi x WHERE x.SBBH = j.SBBH)"),
               {QStringLiteral("j.JianDingDanWei"), QStringLiteral("j.JianDingJieGuo"),
                QStringLiteral("j.JianDingJieLun"), QStringLiteral("j.JianDingRen")}) &&
        // The borrower columns show only while the instrument is lent out.
        search(
            QStringLiteral("SELECT u.SBBH FROM C_JieYongJiLv u WHERE (%1) AND u.JiLvType = 1 AND u.GuiHuanRiQi IS "
                           "NULL AND u.BianHao = (SELECT MAX(BianHao) FROM C_JieYongJiLv x WHERE x.SBBH = u.SBBH "
                           "AND x.JiLvType = 1)"),
            {QStringLiteral("u.JieYongBuMen"), QStringLiteral("u.JieYongRen"), QStringLiteral("u.JieYongLinkmanTel")});
    // A failure in a later search also drops the keys already found, so a partial result is not
    // taken for a full one.
    if (!ok)
        keys.clear();
    return keys;
}

int LedgerStore::nextMatchingRow(const RecordSet& rs, const QSet<qlonglong>& keys, int from, bool forward)
{
    if (rs.count() == 0 || keys.isEmpty())
        return -1;
    // The predicate sees only the key, so rows are matched without comparing their texts again.
    return rs.findRow([&keys](const QVariant& key) { return keys.contains(key.toLongLong()); }, from, forward);
}

int LedgerStore::rowOfKey(const RecordSet& rs, const QVariant& key)
{
    if (!key.isValid() || key.isNull())
        return -1;
    // The key is brought to a 64-bit integer first, so a key held as text or as a smaller integer
    // is looked up in the same form.
    return rs.rowOfKey(QVariant(key.toLongLong()));
}

LinkedInfo LedgerStore::linkedInfo(const QVariant& bianHao, QString* error) const
{
    LinkedInfo info;
    if (!bianHao.isValid() || bianHao.isNull())
        return info;
    // The list's SELECT is wrapped as a subquery so that the panel shows the same computed values
    // as the list, and BianHao can be named without a table alias.
    QSqlQuery q = Exec(m_db, QStringLiteral("SELECT * FROM (%1) sub WHERE sub.BianHao = :BianHao").arg(listSelect()),
                       {{QStringLiteral(":BianHao"), bianHao}});
    if (q.lastError().isValid()) {
        if (error)
            *error = EngineErrorText(q.lastError());
        return info;
    }
    // No such instrument is not an error: the info stays empty and error is left untouched.
    if (!q.next())
        return info;
    const QSqlRecord r = q.record();
    const auto v = [&](const char* field) { return r.value(QString::fromLatin1(field)); };
    info.department = v("Cal_JieYongBuMen").toString();
    info.borrower = v("Cal_JieYongRen").toString();
    info.borrowDate = formatDate(v("Cal_JieYongRiQi"));
    info.phone = v("Cal_JieYongLinkmanTel").toString();
    info.calibrationDate = formatDate(v("Cal_JianDingRiQi"));
    info.agency = v("Cal_JianDingDanWei").toString();
    info.result = v("Cal_JianDingJieGuo").toString();
    info.conclusion = v("Cal_JianDingJieLun").toString();
    info.calibrator = v("Cal_JianDingRen").toString();
    // The due date is the latest calibration date advanced by the period in months, not the stored
    // XiaCiJianDingRiQi. Unlike the other dates here it keeps a time of day when it has one.
    info.dueDate = formatDateTime(v("Cal_XiaCiJianDingRiQi"));
    return info;
}

bool LedgerStore::deleteCurrentInstrument(RecordSet& rs, QString* error)
{
    return InstrumentRegisters().deleteCurrentMaster(rs, error);
}

} // namespace tarvex
