#include "ledger/Registers.h"

#include "foundation/NextNumber.h"
#include "foundation/SchemaModel.h"

#include <algorithm>

namespace tarvex {

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

using K = GridColumn::Kind;

// Builds a register's columns, taking text limits from the table's definition.
class Columns
{
public:
    explicit Columns(const char* table) : m_table(findTable(QString::fromLatin1(table))) {}

    Columns& add(const char* field, const char* caption, K kind = K::Text)
    {
        RegisterColumn c;
        c.field = QString::fromLatin1(field);
        c.caption = u(caption);
        c.kind = kind;
        if (kind == K::Text && m_table)
            if (const ColumnDef* def = m_table->column(c.field); def && def->type == ColType::Text)
                c.maxLength = def->size;
        m_columns << c;
        return *this;
    }
    Columns& fixed(const char* caption, const char* text, bool hidden = false)
    {
        RegisterColumn c;
        c.field = QStringLiteral("Calc_FuJian");
        c.caption = u(caption);
        c.fixedText = u(text);
        c.hidden = hidden;
        m_columns << c;
        return *this;
    }
    // The last column added offers the calibration agencies.
    Columns& agencies()
    {
        RegisterColumn& c = m_columns.last();
        c.listTable = QStringLiteral("J_JianDingDanWei");
        c.listColumn = QStringLiteral("MingCheng");
        c.pickOnDoubleClick = true;
        return *this;
    }
    QList<RegisterColumn> list() const { return m_columns; }

private:
    const TableDef* m_table;
    QList<RegisterColumn> m_columns;
};

QList<RegisterColumn> calibrationColumns(const char* table, bool filesShown)
{
    return Columns(table)
        .add("JianDingRiQi", "检定日期", K::Date)
        .add("JianDingDanWei", "检定单位")
        .agencies()
        .add("JianDingJieGuo", "检定结果")
        .add("JianDingJieLun", "检定结论")
        .add("JianDingFeiYong", "检定费(元)", K::Money)
        .add("ZhengShuBianHao", "检定证书编号")
        .add("JianDingRen", "检定/校准人")
        .add("IsNoBiaoShiFaFang", "标识发放", K::Check)
        .fixed("附件", "双击打开", !filesShown)
        .add("BeiZhu", "备注")
        .list();
}

struct Naming
{
    const char* noun;      // in the menu captions
    const char* question;  // "确定要删除当前…吗?"
    const char* closeNoun; // "…数据已更改，是/否保存？"
    const char* exportTitle;
    char lastColumn;
};

void name(RegisterDescriptor& d, const Naming& n)
{
    d.exportCaption = u("导出") + u(n.noun);
    d.addCaption = u("新增") + u(n.noun);
    d.deleteCaption = u("删除") + u(n.noun);
    d.deleteQuestion = u("确定要删除当前") + u(n.question) + u("吗?");
    d.closeQuestion = u(n.closeNoun) + u("数据已更改，是/否保存？");
    d.exportTitle = u(n.exportTitle);
    d.exportLastColumn = QLatin1Char(n.lastColumn);
}

RegisterDescriptor base(RegisterId id, const char* table, const char* tab, const char* grid)
{
    RegisterDescriptor d;
    d.id = id;
    d.table = QString::fromLatin1(table);
    d.keyColumn = QStringLiteral("BianHao");
    d.ownerColumn = QStringLiteral("SBBH");
    d.listQuery = QStringLiteral("select * from %1 where SBBH = :SBBH").arg(d.table);
    // The order rows were entered in, where the list has no order of its own.
    d.orderBy = QStringLiteral("BianHao");
    d.tabCaption = u(tab);
    d.gridName = QString::fromLatin1(grid);
    d.missingOwnerMessage = u("请先输入台帐数据！");
    return d;
}

std::vector<RegisterDescriptor> build()
{
    using Id = RegisterId;
    std::vector<RegisterDescriptor> out;

    RegisterDescriptor cal = base(Id::Calibration, "C_JianDingRiQi", "检定记录", "DBG_JianDingJiLv");
    cal.columns = calibrationColumns("C_JianDingRiQi", true);
    cal.falseFlags = {QStringLiteral("IsNoBiaoShiFaFang"), QStringLiteral("IsNoGuiDang"),
                      QStringLiteral("IsNoJieGuoQueRen")};
    cal.menuNeedsRows = true;
    name(cal, {"检定记录", "检定记录", "检定记录", "仪器设备检定记录", 'J'});
    out.push_back(cal);

    RegisterDescriptor use = base(Id::Borrowing, "C_JieYongJiLv", "借用记录", "DBG_JieYongJiLv");
    use.listQuery = QStringLiteral("select * from C_JieYongJiLv where JiLvType = 1 AND SBBH = :SBBH");
    use.columns = Columns("C_JieYongJiLv")
                      .add("JieYongRiQi", "借用日期", K::Date)
                      .add("JieYongBuMen", "使用部门")
                      .add("JieYongRen", "借用人")
                      .add("JieYongLinkmanTel", "联系电话")
                      .add("ZhuangTai", "使用状况")
                      .add("JieYongJingShouRen", "登记人")
                      .add("GuiHuanRiQi", "归还日期", K::Date)
                      .add("GuiHuanRen", "归还人")
                      .add("GuiHuanZhuangKuang", "归还后状况")
                      .add("GuiHuanYanShouRen", "验收人")
                      .add("BeiZhu", "备注")
                      .list();
    use.firstSaveValues = {{QStringLiteral("JiLvType"), 1}};
    name(use, {"借用记录", "借用记录", "借用记录", "仪器设备借用记录", 'K'});
    out.push_back(use);

    RegisterDescriptor rep = base(Id::Repair, "C_WeiXiuJiLv", "维修记录", "DBG_WeiXiuJiLv");
    rep.columns = Columns("C_WeiXiuJiLv")
                      .add("WeiXiuRiQi", "维修日期", K::Date)
                      .add("SunHuaiYuanYin", "损坏原因")
                      .add("ShiYongBuMen", "使用部门")
                      .add("ShiYongRen", "使用人")
                      .add("WeiXiuNeiRong", "维修项目")
                      .add("WeiXiuDanWei", "维修单位")
                      .add("WeiXiuFeiYong", "维修费用(元)", K::Money)
                      .add("WeiXiuJieGuo", "维修结果")
                      .add("WeiXiuCiShu", "维修次数", K::Number)
                      .add("BeiZhu", "备注")
                      .list();
    rep.falseFlags = {QStringLiteral("IsNoBiaoShiFaFang"), QStringLiteral("IsNoGuiDang")};
    name(rep, {"维修记录", "维修记录", "维修记录", "仪器设备维修记录", 'J'});
    out.push_back(rep);

    RegisterDescriptor care = base(Id::Maintenance, "C_BaoYangJiLu", "保养记录", "DBG_BaoYangJiLu");
    care.orderBy = QStringLiteral("XuHao, BianHao");
    care.columns = Columns("C_BaoYangJiLu")
                       .add("XuHao", "序号", K::Number)
                       .add("BaoYangRiQi", "保养日期", K::Date)
                       .add("BaoYangNeiRong", "维护保养内容")
                       .add("BaoYangRen", "维护保养人")
                       .add("YanShouRen", "验收人")
                       .add("BeiZhu", "备注")
                       .list();
    care.falseFlags = {QStringLiteral("IsNoGuiDang")};
    care.hasSequence = true;
    name(care, {"保养记录", "保养记录", "保养记录", "仪器设备维护保养记录", 'F'});
    out.push_back(care);

    RegisterDescriptor chk = base(Id::Checks, "C_HeChaJiLu", "期间核查", "DBG_HeChaJiLu");
    chk.columns = Columns("C_HeChaJiLu")
                      .add("HeChaRiQi", "核查日期", K::Date)
                      .add("HeChaDanWei", "核查部门")
                      .add("HeChaJieGuo", "核查结果")
                      .add("HeChaRen", "核查人")
                      .add("IsNoJieGuoQueRen", "结果确认", K::Check)
                      .add("IsNoGuiDang", "是否归档", K::Check)
                      .add("BeiZhu", "备注")
                      .list();
    chk.falseFlags = {QStringLiteral("IsNoJieGuoQueRen"), QStringLiteral("IsNoBiaoShiFaFang"),
                      QStringLiteral("IsNoGuiDang")};
    name(chk, {"核查记录", "核查记录", "检查记录", "仪器设备核查记录", 'G'});
    out.push_back(chk);

    RegisterDescriptor docs = base(Id::Documents, "C_SuiJiZiLiao", "随机资料", "DBG_SuiJiZiLiao");
    docs.orderBy = QStringLiteral("XuHao, BianHao");
    docs.columns = Columns("C_SuiJiZiLiao")
                       .add("XuHao", "序号", K::Number)
                       .add("sName", "名称")
                       .add("ShuLiang", "数量", K::Number)
                       .add("IsNoGuiDang", "是否归档", K::Check)
                       .list();
    docs.falseFlags = {QStringLiteral("IsNoGuiDang")};
    docs.hasSequence = true;
    name(docs, {"随机资料", "随机资料", "随机资料", "仪器设备随机资料", 'D'});
    out.push_back(docs);

    RegisterDescriptor acc = base(Id::Accessories, "C_FuJian", "主要附件", "DBG_FuJian");
    acc.orderBy = QStringLiteral("XuHao, BianHao");
    acc.columns = Columns("C_FuJian")
                      .add("XuHao", "序号", K::Number)
                      .add("sName", "名称")
                      .add("XingHao", "型号")
                      .add("ShuLiang", "数量", K::Number)
                      .add("ChuChangBianHao", "出厂编号")
                      .add("ChangJia", "生产厂家")
                      .add("JianDingZhouQi", "检定周期(月)", K::Number)
                      .add("IsNoGuiDang", "是否归档", K::Check)
                      .list();
    acc.falseFlags = {QStringLiteral("IsNoGuiDang")};
    acc.hasSequence = true;
    name(acc, {"主要附件", "附件", "主要附件", "仪器设备主要附件", 'H'});
    out.push_back(acc);

    RegisterDescriptor fcal = base(Id::AccessoryCalibration, "C_F_JianDingRiQi", "", "DBG_F_JianDingJiLv");
    fcal.ownerColumn = QStringLiteral("FJBH");
    fcal.listQuery = QStringLiteral("select * from C_F_JianDingRiQi where FJBH = :FJBH");
    fcal.columns = calibrationColumns("C_F_JianDingRiQi", false);
    fcal.falseFlags = cal.falseFlags;
    fcal.missingOwnerMessage = u("请先输入附件数据！");
    name(fcal, {"附件检定记录", "附件检定记录", "主要附件检定记录", "附件检定记录", 'J'});
    out.push_back(fcal);

    RegisterDescriptor stop = base(Id::Stopping, "C_TingYongJiLv", "停用记录", "DBG_TingYongJiLv");
    stop.columns = Columns("C_TingYongJiLv")
                       .add("ShenQingRiQi", "申请日期", K::Date)
                       .add("ShenQingRen", "申请人")
                       .add("IsNoPiFu", "是否已批复", K::Check)
                       .add("TingYongRiQi", "停用日期", K::Date)
                       .add("HuiFuShiYongRiQi", "恢复使用日期", K::Date)
                       .add("BeiZhu", "备注")
                       .list();
    stop.falseFlags = {QStringLiteral("IsNoPiFu"), QStringLiteral("IsNoGuiDang")};
    name(stop, {"停用记录", "停用记录", "停用记录", "仪器设备停用记录", 'F'});
    out.push_back(stop);

    RegisterDescriptor scrap = base(Id::Scrapping, "C_BaoFeiJiLv", "报废记录", "DBG_BaoFeiJiLv");
    scrap.columns = Columns("C_BaoFeiJiLv")
                        .add("ShenQingRiQi", "申请报废日期", K::Date)
                        .add("ShenQingRen", "申请人")
                        .add("IsNoPiFu", "是否已批复", K::Check)
                        .add("BaoFeiRiQi", "报废生效日期", K::Date)
                        .add("IsNoGuiDang", "是否归档", K::Check)
                        .add("BeiZhu", "备注")
                        .list();
    scrap.falseFlags = {QStringLiteral("IsNoPiFu"), QStringLiteral("IsNoGuiDang")};
    name(scrap, {"报废记录", "报废记录", "报废记录", "仪器设备报废记录", 'F'});
    out.push_back(scrap);

    // PostAll saves, and the close questions ask, in this order.
    const Id order[] = {Id::Calibration, Id::Borrowing, Id::Documents,   Id::Repair,
                        Id::Maintenance, Id::Checks,    Id::Accessories, Id::AccessoryCalibration,
                        Id::Scrapping,   Id::Stopping};
    for (RegisterDescriptor& d : out) {
        const int at = int(std::find(std::begin(order), std::end(order), d.id) - std::begin(order));
        d.postOrder = at;
        d.closeOrder = at;
    }
    return out;
}

QList<RegisterId> sortedBy(int RegisterDescriptor::*order)
{
    std::vector<const RegisterDescriptor*> all;
    for (const RegisterDescriptor& d : RegisterDescriptors())
        all.push_back(&d);
    std::stable_sort(all.begin(), all.end(), [order](const RegisterDescriptor* a, const RegisterDescriptor* b) {
        return a->*order < b->*order;
    });
    QList<RegisterId> ids;
    for (const RegisterDescriptor* d : all)
        ids << d->id;
    return ids;
}

} // namespace

QList<GridColumn> RegisterDescriptor::gridColumns() const
{
    QList<GridColumn> out;
    for (const RegisterColumn& c : columns)
        out << GridColumn{c.field, c.caption, c.kind, !c.fixedText.isEmpty()};
    return out;
}

int RegisterDescriptor::columnIndex(const QString& field) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const std::vector<RegisterDescriptor>& RegisterDescriptors()
{
    static const std::vector<RegisterDescriptor> all = build();
    return all;
}

const RegisterDescriptor& RegisterOf(RegisterId id)
{
    for (const RegisterDescriptor& d : RegisterDescriptors())
        if (d.id == id)
            return d;
    return RegisterDescriptors().front();
}

QList<RegisterId> RegistersInPostOrder()
{
    return sortedBy(&RegisterDescriptor::postOrder);
}

QList<RegisterId> RegistersInCloseOrder()
{
    return sortedBy(&RegisterDescriptor::closeOrder);
}

RegisterList::RegisterList(const RegisterDescriptor& descriptor, QSqlDatabase db, QObject* parent)
    : QObject(parent), m_descriptor(descriptor), m_rs(new RecordSet(db, this))
{
    const RegisterDescriptor& d = m_descriptor;
    m_rs->setTable(d.table, d.keyColumn, RecordSet::KeyMode::Database);
    m_rs->setOrderBy(d.orderBy);
    m_rs->setColumns(d.gridColumns());
    m_rs->setQuery(d.listQuery, QList<Binding>{{d.ownerParam(), QVariant()}});
    m_rs->setNewRowDefaults([this](RecordSet& rs) {
        for (const QString& flag : m_descriptor.falseFlags)
            rs.setValue(flag, false);
        if (m_descriptor.hasSequence) {
            const int next = nextSequence();
            if (next > 0)
                rs.setValue(QStringLiteral("XuHao"), next);
        }
    });
    // A row belongs to the owner shown when it was first saved; later edits keep it.
    m_rs->setBeforeWrite([this](RecordSet& rs) {
        if (rs.state() != RecordSet::State::Insert)
            return;
        rs.setValue(m_descriptor.ownerColumn, m_owner);
        for (const auto& [field, value] : m_descriptor.firstSaveValues)
            rs.setValue(field, value);
    });
}

bool RegisterList::open(const QVariant& owner)
{
    // Reread for the same owner, the current row stays current.
    const bool sameOwner = m_rs->isOpen() && m_owner.isNull() == owner.isNull() && m_owner == owner;
    const QVariant keep = sameOwner && m_rs->state() != RecordSet::State::Insert ? m_rs->currentKey() : QVariant();
    m_owner = owner;
    m_rs->setQuery(m_descriptor.listQuery, QList<Binding>{{m_descriptor.ownerParam(), owner}});
    return m_rs->open(keep);
}

void RegisterList::close()
{
    m_rs->close();
}

int RegisterList::nextSequence(QString* error) const
{
    if (!hasOwner())
        return 1;
    return NextNumber(m_rs->database(), QStringLiteral("XuHao"), m_descriptor.table,
                      m_descriptor.ownerColumn + QStringLiteral(" = ") + m_descriptor.ownerParam(),
                      {{m_descriptor.ownerParam(), m_owner}}, error);
}

RegisterList::AppendResult RegisterList::append()
{
    if (!hasOwner())
        return AppendResult::NoOwner;
    if (!m_rs->isOpen() && !open(m_owner))
        return AppendResult::Refused;
    return m_rs->append() ? AppendResult::Appended : AppendResult::Refused;
}

bool RegisterList::deleteCurrent(QString* error)
{
    if (m_rs->isEmpty() || m_rs->currentRow() < 0)
        return true;
    if (m_rs->state() == RecordSet::State::Insert) {
        m_rs->cancel();
        return true;
    }
    const QSqlDatabase db = m_rs->database();
    const QVariant key = m_rs->currentKey();
    Transaction tx(db);
    if (!tx.isActive()) {
        if (error)
            *error = tx.errorText();
        return false;
    }
    // An accessory's calibration records refer to it: they go first.
    if (m_descriptor.id == RegisterId::Accessories &&
        !ExecOk(db, QStringLiteral("DELETE FROM C_F_JianDingRiQi WHERE FJBH = :FJBH"), {{QStringLiteral(":FJBH"), key}},
                error))
        return false;
    if (!m_rs->removeCurrent()) {
        if (error)
            *error = m_rs->lastError();
        return false;
    }
    if (!tx.commit()) {
        if (error)
            *error = tx.errorText();
        // Rolled back: the row is still there.
        m_rs->open(key);
        return false;
    }
    return true;
}

} // namespace tarvex
