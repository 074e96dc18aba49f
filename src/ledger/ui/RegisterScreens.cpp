/*
 * Registers one catalog screen for each register that has a tab, plus one with a calibration
 * record being added. A maker first asks pick for an instrument with a handful of rows in the
 * register, then builds an editable register area on it. When the demo database has no such
 * instrument, ensureRows fills the empty registers of a fixed instrument, which is shown instead.
 * The result of pick is shared with the preparation step, which selects the tab and, for
 * accessories, the row whose calibrations should appear. The tab number is counted while walking
 * the descriptors, so it relies on their order.
 */
#include "ledger/ui/RegisterScreens.h"

#include "foundation/base/TextUtils.h"
#include "foundation/database/Database.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/windows/ScreenCatalog.h"
#include "ledger/Registers.h"
#include "ledger/ui/InstrumentRegisterArea.h"

#include <QAction>
#include <QDate>
#include <QTabWidget>
#include <memory>

namespace tarvex {

namespace {

// The instrument given rows of its own when the demo organisation has none in a register.
constexpr int kInstrument = 21;

// The owner value is always kInstrument; only the table and the column that refers to it can vary.
bool hasRows(const QSqlDatabase& db, const QString& table, const QString& owner = QStringLiteral("SBBH"))
{
    // Table and column names cannot be bound as parameters, so they are put into the text, while
    // the value is bound.
    return ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :o").arg(table, owner),
                       {{QStringLiteral(":o"), kInstrument}})
               .toInt() > 0;
}

// A few rows for the fallback instrument in every register it has none in.
void ensureRows()
{
    // Each register is checked on its own, so existing rows stay as they are and a second call
    // finds the rows of the first. Dates count back from today, which keeps the samples recent.
    const QSqlDatabase db = MainDatabase();
    const QDate today = QDate::currentDate();
    // Runs one insert for the fallback instrument. Every statement passed in must contain :s, and
    // the remaining placeholders come from the list.
    const auto run = [&](const char* sql, QList<Binding> more) {
        QSqlQuery q(db);
        q.prepare(QString::fromUtf8(sql));
        q.bindValue(QStringLiteral(":s"), kInstrument);
        // ToDbValue adapts booleans, dates and the like to the connected database before they are
        // bound.
        for (const auto& [name, value] : more)
            q.bindValue(name, ToDbValue(db, value));
        q.exec();
    };
    if (!hasRows(db, QStringLiteral("C_JianDingRiQi")))
        run("INSERT INTO C_JianDingRiQi (SBBH, JianDingRiQi, JianDingDanWei, JianDingJieGuo, JianDingJieLun, "
            "ZhengShuBianHao, JianDingRen, JianDingFeiYong, IsNoBiaoShiFaFang, IsNoGuiDang, IsNoJieGuoQueRen) "
            "VALUES (:s, :d, '省计量科学研究院', '合格', '符合要求', 'JD-0001', '王工', 320, :t, :f, :f)",
            {{QStringLiteral(":d"), today.addMonths(-5)}, {QStringLiteral(":t"), true}, {QStringLiteral(":f"), false}});
    // The three records lie 12, 8 and 4 months back: for i = 1 the offset is -4 * (4 - 1) = -12.
    if (!hasRows(db, QStringLiteral("C_BaoYangJiLu")))
        for (int i = 1; i <= 3; ++i)
            run("INSERT INTO C_BaoYangJiLu (SBBH, XuHao, BaoYangRiQi, BaoYangNeiRong, BaoYangRen, YanShouRen, "
                "IsNoGuiDang) VALUES (:s, :n, :d, :what, '李明', '张伟', :f)",
                {{QStringLiteral(":n"), i},
                 {QStringLiteral(":d"), today.addMonths(-4 * (4 - i))},
                 {QStringLiteral(":what"), i == 2 ? u("更换电池，检查补偿器") : u("清洁镜头、检查对中器")},
                 {QStringLiteral(":f"), false}});
    if (!hasRows(db, QStringLiteral("C_HeChaJiLu")))
        run("INSERT INTO C_HeChaJiLu (SBBH, HeChaRiQi, HeChaDanWei, HeChaJieGuo, HeChaRen, IsNoJieGuoQueRen, "
            "IsNoBiaoShiFaFang, IsNoGuiDang, BeiZhu) VALUES (:s, :d, '计量室', '合格', '张伟', :t, :f, :t, "
            "'与标准器比对')",
            {{QStringLiteral(":d"), today.addMonths(-2)}, {QStringLiteral(":t"), true}, {QStringLiteral(":f"), false}});
    if (!hasRows(db, QStringLiteral("C_SuiJiZiLiao"))) {
        const char* names[] = {"使用说明书", "合格证", "装箱单", "出厂检定证书"};
        // The numbering starts at 1, and the third document alone gets false for IsNoGuiDang, so
        // both states of the flag appear.
        for (int i = 0; i < 4; ++i)
            run("INSERT INTO C_SuiJiZiLiao (SBBH, XuHao, sName, ShuLiang, IsNoGuiDang) VALUES (:s, :n, :name, 1, :g)",
                {{QStringLiteral(":n"), i + 1},
                 {QStringLiteral(":name"), u(names[i])},
                 {QStringLiteral(":g"), i != 2}});
    }
    if (!hasRows(db, QStringLiteral("C_FuJian"))) {
        run("INSERT INTO C_FuJian (SBBH, XuHao, sName, XingHao, ShuLiang, ChuChangBianHao, ChangJia, JianDingZhouQi, "
            "IsNoGuiDang) VALUES (:s, 1, '棱镜', 'GPR1', 2, 'P-20871', '徕卡', 12, :f)",
            {{QStringLiteral(":f"), false}});
        // The second accessory has no JianDingZhouQi, so the list also shows an empty value there.
        run("INSERT INTO C_FuJian (SBBH, XuHao, sName, XingHao, ShuLiang, ChuChangBianHao, ChangJia, JianDingZhouQi, "
            "IsNoGuiDang) VALUES (:s, 2, '三脚架', 'GST120', 1, 'T-5531', '徕卡', NULL, :f)",
            {{QStringLiteral(":f"), false}});
    }
    // Read back after the inserts above, because the accessory's key is not among the inserted
    // values and its calibrations refer to it.
    const QVariant accessory = ScalarValue(db, QStringLiteral("SELECT MIN(BianHao) FROM C_FuJian WHERE SBBH = :s"),
                                           {{QStringLiteral(":s"), kInstrument}});
    // hasRows does not fit here: these rows belong to an accessory through FJBH, while hasRows
    // always compares with the instrument number. The two records are dated 23 and 11 months back,
    // as -12 * 2 + 1 = -23 and -12 * 1 + 1 = -11. Their certificate numbers carry last year and
    // this year.
    if (ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM C_F_JianDingRiQi WHERE FJBH = :f"),
                    {{QStringLiteral(":f"), accessory}})
            .toInt() == 0)
        for (int i = 0; i < 2; ++i)
            ExecOk(
                db,
                QStringLiteral("INSERT INTO C_F_JianDingRiQi (FJBH, JianDingRiQi, JianDingDanWei, JianDingJieGuo, "
                               "JianDingJieLun, ZhengShuBianHao, JianDingRen, JianDingFeiYong, IsNoBiaoShiFaFang, "
                               "IsNoGuiDang, IsNoJieGuoQueRen) VALUES (:fj, :d, :a, :r, :c, :z, :who, 80, :t, :f, :f)"),
                {{QStringLiteral(":fj"), accessory},
                 {QStringLiteral(":d"), today.addMonths(-12 * (2 - i) + 1)},
                 {QStringLiteral(":a"), u("省计量科学研究院")},
                 {QStringLiteral(":r"), u("合格")},
                 {QStringLiteral(":c"), u("符合要求")},
                 {QStringLiteral(":z"), QStringLiteral("FJ-%1").arg(today.year() - 1 + i)},
                 {QStringLiteral(":who"), u("王工")},
                 {QStringLiteral(":t"), true},
                 {QStringLiteral(":f"), false}});
    // The dates form a sequence: applied for nine months ago, stopped two days later, back in use
    // eight months ago.
    if (!hasRows(db, QStringLiteral("C_TingYongJiLv")))
        run("INSERT INTO C_TingYongJiLv (SBBH, ShenQingRiQi, ShenQingRen, IsNoPiFu, TingYongRiQi, HuiFuShiYongRiQi, "
            "IsNoGuiDang, BeiZhu) VALUES (:s, :a, '赵磊', :t, :b, :c, :f, '补偿器故障，送修期间停用')",
            {{QStringLiteral(":a"), today.addMonths(-9)},
             {QStringLiteral(":b"), today.addMonths(-9).addDays(2)},
             {QStringLiteral(":c"), today.addMonths(-8)},
             {QStringLiteral(":t"), true},
             {QStringLiteral(":f"), false}});
    // An application from 12 days ago with no BaoFeiRiQi yet, which gives the screen an open case.
    if (!hasRows(db, QStringLiteral("C_BaoFeiJiLv")))
        run("INSERT INTO C_BaoFeiJiLv (SBBH, ShenQingRiQi, ShenQingRen, IsNoPiFu, BaoFeiRiQi, IsNoGuiDang, BeiZhu) "
            "VALUES (:s, :a, '李明', :f, NULL, :f, '目镜损坏，维修费用高于残值')",
            {{QStringLiteral(":a"), today.addDays(-12)}, {QStringLiteral(":f"), false}});
    // JiLvType 1 is the kind pick looks for in the borrowing register.
    if (!hasRows(db, QStringLiteral("C_JieYongJiLv")))
        run("INSERT INTO C_JieYongJiLv (SBBH, JiLvType, JieYongRiQi, JieYongBuMen, JieYongRen, JieYongLinkmanTel, "
            "ShuLiang) VALUES (:s, 1, :d, '测量队', '赵磊', '13800000000', 1)",
            {{QStringLiteral(":d"), today.addDays(-20)}});
    if (!hasRows(db, QStringLiteral("C_WeiXiuJiLv")))
        run("INSERT INTO C_WeiXiuJiLv (SBBH, WeiXiuRiQi, WeiXiuNeiRong, WeiXiuJieGuo, WeiXiuFeiYong, WeiXiuDanWei) "
            "VALUES (:s, :d, '更换电池、校准补偿器', '修复', 680, '厂家售后')",
            {{QStringLiteral(":d"), today.addMonths(-6)}});
}

// What a screen shows: an instrument with a few rows in the register (and, for
// the accessories, the accessory whose calibrations show below).
struct Shown
{
    QVariant instrument;
    QVariant accessory;
};

// Chooses the instrument with the most rows up to six; equal counts go to the lowest number. With
// counts of 9, 6 and 4 the instrument with 6 is taken.
Shown pick(const RegisterDescriptor& d)
{
    const QSqlDatabase db = MainDatabase();
    const Dialect sql(db);
    // Several rows, but not more than the screen holds.
    const auto best = [&](const QString& select) {
        // The query must return two columns, the instrument and the accessory; registers without
        // accessories select NULL for the second. No row gives an empty Shown.
        QSqlQuery q = Exec(db, sql.limitOne(select));
        return q.next() ? Shown{q.value(0), q.value(1)} : Shown{};
    };
    Shown shown;
    // Accessories are grouped by accessory as well, so the count is that of one accessory's
    // calibrations and not of the instrument's accessories.
    if (d.id == RegisterId::Accessories)
        shown = best(QStringLiteral("SELECT f.SBBH, f.BianHao FROM C_FuJian f JOIN C_F_JianDingRiQi c ON c.FJBH = "
                                    "f.BianHao GROUP BY f.SBBH, f.BianHao HAVING COUNT(*) <= 6 "
                                    "ORDER BY COUNT(*) DESC, f.SBBH"));
    else
        shown = best(QStringLiteral("SELECT SBBH, NULL FROM %1 WHERE %2 GROUP BY SBBH HAVING COUNT(*) <= 6 "
                                    "ORDER BY COUNT(*) DESC, SBBH")
                         .arg(d.table, d.id == RegisterId::Borrowing ? QStringLiteral("JiLvType = 1")
                                                                     : QStringLiteral("1 = 1")));
    // In this fallback only the instrument is filled in. The accessory stays unset, and the
    // preparation step then leaves the current row alone.
    if (shown.instrument.isNull() || !shown.instrument.isValid()) {
        ensureRows();
        shown.instrument = kInstrument;
    }
    return shown;
}

} // namespace

void RegisterRegisterScreens()
{
    int tab = 0;
    for (const RegisterDescriptor& d : RegisterDescriptors()) {
        // Registers without a caption have no tab, so they get no screen and must not advance the
        // tab counter.
        if (d.tabCaption.isEmpty())
            continue;
        const int index = tab++;
        // The lambdas run after the loop has moved on, so they keep the id and look the descriptor
        // up again.
        const RegisterId id = RegisterId(d.id);
        // The maker writes the choice and the preparation step reads it later. Both lambdas hold
        // the same object, which is why a shared pointer is used and not a copy.
        auto shown = std::make_shared<Shown>();
        AddScreen({QStringLiteral("registers_") + d.table.toLower(),
                   [id, shown] {
                       *shown = pick(RegisterOf(id));
                       auto* area = new InstrumentRegisterArea(MainDatabase());
                       area->setEditable(true);
                       area->setMaster(shown->instrument);
                       return area;
                   },
                   QSize(1100, 300),
                   [index, shown](QWidget* w) {
                       auto* area = static_cast<RegisterArea*>(w);
                       // The tab is selected before the accessory is located, so the row is set on
                       // the page being shown.
                       area->tabs()->setCurrentIndex(index);
                       // Only the accessories query supplies this key; for the other registers it
                       // is NULL.
                       if (shown->accessory.isValid() && !shown->accessory.isNull())
                           if (auto* grid = area->findChild<DataGrid*>(QStringLiteral("DBG_FuJian")))
                               grid->recordSet()->locate(QStringLiteral("BianHao"), shown->accessory);
                   }});
    }
    // A calibration record being added: the new row with its date being typed.
    AddScreen({QStringLiteral("registers_c_jiandingriqi_adding"),
               [] {
                   auto* area = new InstrumentRegisterArea(MainDatabase());
                   area->setEditable(true);
                   area->setMaster(pick(RegisterOf(RegisterId::Calibration)).instrument);
                   return area;
               },
               QSize(1100, 300),
               [](QWidget* w) {
                   auto* grid = w->findChild<DataGrid*>(QStringLiteral("DBG_JianDingJiLv"));
                   // Adding goes through the area's own command, as a user would do it, and has to
                   // come first because the lines below work on the current row.
                   if (auto* add = w->findChild<QAction*>(QStringLiteral("BarBt_RegAdd")))
                       add->trigger();
                   RecordSet* rs = grid->recordSet();
                   rs->setValue(QStringLiteral("JianDingDanWei"), QString::fromUtf8("省计量科学研究院"));
                   // Opens the editor in the first column of the current row, after the other
                   // field has been given its value.
                   grid->setCurrentIndex(rs->index(rs->currentRow(), 0));
                   grid->edit(grid->currentIndex());
               }});
}

} // namespace tarvex
