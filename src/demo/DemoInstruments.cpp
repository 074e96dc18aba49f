// The instruments of the demo organisation with all their records.
#include "demo/DemoGenerator.h"

#include <QSet>
#include <algorithm>
#include <array>

namespace tarvex::demo {

// The order is binding: the value list at the end of instrument() carries no names, so its 45
// entries must follow these 45 columns one for one.
const QStringList kInstrumentColumns = cols(
    "BianHao,SheBeiBianHao,GuZiBianHao,SheBeiMingCheng,SheBeiPinPai,ChuChangBianHao,XingHaoGuiGe,JingDu,SheBeiDengJi,"
    "LiangCheng,ShengChanRiQi,DanJia,GouRuRiQi,QiYouRiQi,ShengChanChangJia,JingXiaoShang,JingXiaoShangTel,CatalogID,"
    "SheBeiZhuangTai,PeiShuDanWei,ShiYouBuMen,CunFanWeiZi,FangZhiDiDian_ID,SuoYongWeiZhi,JianDingZhouQi,ZheJiuNianXian,"
    "CanZhiLv,YiQiLeiBie,JiLiangLeiBie,JiLiang,IsNoInfoCar,IsNoCheck,ShuLiang,ZeRenRen,BaoGuanRen,JianDingRiQi,"
    "XiaCiJianDingRiQi,JianDingDanWei,JianDingJieGuo,JianDingJieLun,JiaoZhunLeiBie,JianKangZhuangKuang,LuRuYuan,"
    "LuRuRiQi,BeiZhu");

// Opens one batch per table, has instrument() fill them for each new number, then flushes them. On
// the first failure it returns false with the reason in m_error.
bool Generator::instruments()
{
    // Each column list below is matched by position with the values instrument() adds to that
    // batch, so the two must change together.
    m_instr.emplace(m_db, "D_YiQiSheBei", kInstrumentColumns);
    m_cal.emplace(m_db, "C_JianDingRiQi",
                  cols("SBBH,JianDingRiQi,JianDingDanWei,JianDingJieGuo,JianDingJieLun,ZhengShuBianHao,JianDingRen,"
                       "JianDingFeiYong,IsNoBiaoShiFaFang,IsNoJieGuoQueRen,IsNoGuiDang,BeiZhu"));
    m_borrow.emplace(m_db, "C_JieYongJiLv",
                     cols("SBBH,JiLvType,JieYongRiQi,JieYongBuMen,JieYongRen,JieYongLinkmanTel,ZhuangTai,"
                          "JieYongJingShouRen,GuiHuanRiQi,GuiHuanRen,GuiHuanZhuangKuang,GuiHuanYanShouRen,ShuLiang,"
                          "JieYongBanZu,JieYongRenGongHao,JieYongTianShu"));
    m_repair.emplace(
        m_db, "C_WeiXiuJiLv",
        cols("SBBH,BaoXiuRiQi,WeiXiuRiQi,SunHuaiYuanYin,ShiYongBuMen,ShiYongRen,WeiXiuNeiRong,WeiXiuDanWei,"
             "WeiXiuFeiYong,WeiXiuJieGuo,WeiXiuCiShu,IsNoBiaoShiFaFang,IsNoGuiDang"));
    m_maint.emplace(m_db, "C_BaoYangJiLu",
                    cols("SBBH,XuHao,BaoYangRiQi,BaoYangNeiRong,BaoYangRen,YanShouRen,IsNoGuiDang"));
    m_check.emplace(m_db, "C_HeChaJiLu",
                    cols("SBBH,HeChaRiQi,HeChaDanWei,HeChaJieGuo,HeChaRen,IsNoJieGuoQueRen,IsNoBiaoShiFaFang,"
                         "IsNoGuiDang"));
    m_doc.emplace(m_db, "C_SuiJiZiLiao", cols("SBBH,XuHao,sName,ShuLiang,IsNoGuiDang"));
    m_acc.emplace(
        m_db, "C_FuJian",
        cols("BianHao,SBBH,XuHao,sName,XingHao,ChangJia,ChuChangBianHao,ShuLiang,JianDingZhouQi,IsNoGuiDang"));
    m_accCal.emplace(m_db, "C_F_JianDingRiQi",
                     cols("FJBH,JianDingRiQi,JianDingDanWei,JianDingJieGuo,JianDingJieLun,ZhengShuBianHao,JianDingRen,"
                          "JianDingFeiYong,IsNoBiaoShiFaFang,IsNoJieGuoQueRen,IsNoGuiDang"));
    m_stop.emplace(m_db, "C_TingYongJiLv",
                   cols("SBBH,ShenQingRiQi,ShenQingRen,IsNoPiFu,TingYongRiQi,HuiFuShiYongRiQi,IsNoGuiDang,BeiZhu"));
    m_scrap.emplace(m_db, "C_BaoFeiJiLv", cols("SBBH,ShenQingRiQi,ShenQingRen,IsNoPiFu,BaoFeiRiQi,IsNoGuiDang,BeiZhu"));

    // Read once, then counted up in memory: with 30 as the highest key present, the first new
    // accessory becomes 31.
    m_accessoryKey = maxKey("C_FuJian", "BianHao");
    // Numbering continues after the highest number present, so a further run does not collide with
    // existing rows. The placing pattern follows this number and not n: after 200 the run starts
    // at 201, which is slot 1.
    const int first = maxKey("D_YiQiSheBei", "BianHao") + 1;
    const int total = m_opt.instruments;
    for (int n = 0; n < total; ++n) {
        if (!instrument(first + n))
            return false;
        // With 2500 instruments this reports 1000 and 2000, and the call after the flush reports
        // 2500. A multiple of 1000 is not reported twice.
        if (m_opt.progress && (n + 1) % 1000 == 0)
            m_opt.progress(n + 1, total);
    }
    // Rows still waiting in the batches go out here. The walk stops at the first batch that fails
    // and keeps its error.
    for (auto* b :
         {&m_instr, &m_cal, &m_borrow, &m_repair, &m_maint, &m_check, &m_doc, &m_acc, &m_accCal, &m_stop, &m_scrap})
        if (!(*b)->flush()) {
            m_error = (*b)->error();
            return false;
        }
    if (m_opt.progress && total % 1000 != 0)
        m_opt.progress(total, total);
    return true;
}

// One instrument with all its records. The pattern of the number places a
// few instruments on purpose: due within the month, overdue, a check due or
// overdue, an accessory due or overdue; everything else is drawn at random.
bool Generator::instrument(int bianHao)
{
    // Roles repeat every 20 numbers: slot 1 has a calibration due soon and 2 an overdue one, 3 and
    // 4 the same for a check, 5 and 6 for an accessory. Number 1045 is slot 5.
    const int slot = bianHao % 20;
    // The instruments placed for the accessory reminders are of a kind with calibrated accessories.
    const QList<int>& wheel = slot == 5 || slot == 6 ? m_calibratedAccessoryWheel : m_kindWheel;
    // The wheel holds indices into Kinds(), so an index listed several times is drawn more often.
    // It must not be empty, and the kind needs at least three makes for the next line.
    const Kind& kind = Kinds()[wheel[pick(int(wheel.size()))]];
    const Make& make = kind.makes[pick(3)];
    // Placed instruments get the first entry of States(), so that no state the reminders leave out
    // can hide them.
    const bool placed = slot >= 1 && slot <= 6;
    // One in a hundred in each state the reminders leave out, so that even a small demo has them all.
    static const char* const kRetired[] = {"停用", "报废", "待报废", "丢失", "无需再检定"};
    // Numbers ending in 07 to 11 map to 0 to 4: 207 gets the first entry of kRetired, 211 the
    // last. Within their block of 20 these are slots 7 to 11, so they never clash with the placed
    // slots.
    const int retiredSlot = bianHao % 100 - 7;
    const QString stateName = placed ? u(States()[0].name)
                              : retiredSlot >= 0 && retiredSlot < 5
                                  ? u(kRetired[retiredSlot])
                                  : u(States()[m_stateWheel[pick(int(m_stateWheel.size()))]].name);
    // Tested by name and not by retiredSlot, so that the same state drawn from m_stateWheel is
    // treated alike.
    const bool retired = stateName == u("停用") || stateName == u("报废") || stateName == u("待报废") ||
                         stateName == u("丢失") || stateName == u("无需再检定");
    const int period = kind.period;
    // Integer division rounds to the nearest ten: 1234 becomes 1230 and 1235 becomes 1240.
    const int price = (between(kind.priceLo, kind.priceHi) + 5) / 10 * 10;

    // The latest calibration, and from it backwards the earlier ones.
    QDate latest;
    // Works back from the wanted due date. On 10 June, with a draw of 10 and a period of 12
    // months, the target is 20 June, latest is 20 June of the year before, and the due date stored
    // at the end is 19 June. Unplaced instruments in service reach up to period * 30 + 14 days
    // back, 374 for 12 months, so a few have just run out.
    if (slot == 1)
        latest = m_today.addDays(between(4, 26)).addMonths(-period);
    else if (slot == 2)
        latest = m_today.addDays(-between(3, 60)).addMonths(-period);
    else if (retired)
        latest = m_today.addDays(-(period * 30 + between(60, 700)));
    else
        latest = m_today.addDays(-pick(period * 30 + 15));
    const int calibrations = 1 + pick(7);
    QList<QDate> calDates;
    // j counts down so that the list runs from oldest to newest. Only earlier dates are shifted;
    // latest stays exact because the due date is computed from it.
    for (int j = calibrations - 1; j >= 0; --j)
        calDates << (j == 0 ? latest : latest.addMonths(-period * j).addDays(between(-10, 10)));
    // The first entry is the oldest calibration, so purchase precedes them all.
    const QDate bought = calDates.first().addDays(-between(10, 120));
    const QDate made = bought.addDays(-between(30, 300));

    const int agencyIndex = [&] {
        const QString top = m_topCode.value(kind.category);
        // The price test comes before the category. Index 6 also decides who signs the calibration
        // rows below.
        if (price < 500 && chance(700))
            return 6;
        if (top == QLatin1String("CH"))
            return chance(600) ? 2 : 0;
        if (top == QLatin1String("TG") || top == QLatin1String("LX") || top == QLatin1String("SN") ||
            top == QLatin1String("LQ"))
            return chance(600) ? 3 : 1;
        return std::array{0, 1, 4, 5}[pick(4)];
    }();
    const QString agency = u(Agencies()[agencyIndex].name);
    // One percent of the price, held within 50 to 2000 and cut to a full ten: 12340 gives 120 and
    // 800 gives 50.
    const int fee = std::clamp(price / 100, 50, 2000) / 10 * 10;
    QString lastResult, lastConclusion;
    for (int j = 0; j < calibrations; ++j) {
        const bool newest = j == calibrations - 1;
        QString result = u("合格"), conclusion = std::array{u("合格"), u("准予使用"), u("符合要求")}[pick(3)];
        // Only an older calibration can fail, so the result copied into the instrument row is
        // never a failure.
        if (chance(30)) {
            result = u("校准");
            conclusion = u("符合使用要求");
        } else if (!newest && chance(15)) {
            result = u("不合格");
            conclusion = u("限制使用");
        }
        if (newest) {
            lastResult = result;
            lastConclusion = conclusion;
        }
        // Only the newest row may have open flags or a remark. The certificate counter is shared
        // with the accessory calibrations, so the two never use the same running number.
        m_cal->add({bianHao, calDates[j], agency, result, conclusion,
                    QStringLiteral("JD%1-%2").arg(calDates[j].year()).arg(++m_certificateNo, 7, 10, QLatin1Char('0')),
                    agencyIndex == 6 ? u("张伟") : person(), double(fee), true, !newest || chance(700),
                    !newest || chance(500), newest && chance(50) ? t("证书待取回") : t("")});
    }

    // Borrowings spread over the time since purchase; the newest may still be out.
    const int span = int(bought.daysTo(m_today)) - 10;
    // At most one borrowing per six days: a span under 6 gives none, and the loop never divides by
    // zero.
    const int borrowings = std::min(pick(5), std::max(0, span / 6));
    const QString dept = u(one(Departments()).name);
    const QString team = dept + std::array{u("一班"), u("二班"), u("测量组"), u("试验组")}[pick(4)];
    bool lentOut = false;
    for (int j = 0; j < borrowings; ++j) {
        // Each borrowing has its own stretch of days. With span 100 and 4 borrowings a stretch is
        // 25 days: the loan starts on one of the first 8 and lasts 3 to 12, so it ends before the
        // next stretch begins.
        const int slotDays = span / borrowings;
        const QDate out = bought.addDays(10 + j * slotDays + pick(std::max(1, slotDays / 3)));
        const int days = std::max(1, between(std::min(3, slotDays / 2), std::max(1, slotDays / 2)));
        // Only the newest borrowing of an instrument in use can be open; an invalid return date
        // marks it.
        const bool open = j == borrowings - 1 && stateName == u("在用") && chance(400);
        QDate back = open ? QDate() : out.addDays(days);
        if (back.isValid() && back > m_today)
            back = m_today;
        const QString who = person();
        // The newest borrowing goes to dept, which the instrument row also stores, so the two
        // agree.
        const QString where = j == borrowings - 1 ? dept : u(one(Departments()).name);
        // For an open borrowing the number of days is a typed null and not 0, which would read as
        // a real duration.
        m_borrow->add({bianHao, 1, out, where, who, phone(), u("正常使用"), u("张伟"), date(back),
                       back.isValid() ? QVariant(who) : t(""),
                       back.isValid() ? QVariant(chance(900) ? u("完好") : u("外观轻微磨损")) : t(""),
                       back.isValid() ? QVariant(u("张伟")) : t(""), 1, team,
                       QStringLiteral("G%1").arg(between(10000, 99999)),
                       back.isValid() ? QVariant(int(out.daysTo(back))) : QVariant(QMetaType::fromType<int>())});
        lentOut = lentOut || open;
    }
    // Collects the instruments that are in use and not lent out.
    if (stateName == u("在用") && !lentOut)
        m_inUse << bianHao;

    // Repairs: now and then; an instrument under repair has an unfinished one.
    int repairs = chance(200) ? 1 : 0;
    if (repairs && chance(250))
        repairs = 2;
    const bool underRepair = stateName == u("维修中");
    // An instrument under repair gets one extra round: after one finished repair, the current one
    // has j = 1 and is numbered 2.
    for (int j = 0; j < repairs + (underRepair ? 1 : 0); ++j) {
        const bool current = j == repairs;
        const QDate when = current ? m_today.addDays(-between(2, 40)) : bought.addDays(between(30, std::max(31, span)));
        const QString work = u(one(RepairWorks()));
        // An unfinished repair has neither repair date nor cost. Otherwise the cost is a twentieth
        // of the price within 100 to 30000: 900 gives 100, 30000 gives 1500.
        m_repair->add({bianHao, when.addDays(-between(1, 7)), current ? nullDate() : QVariant(when),
                       u(one(RepairCauses())), dept, person(), work,
                       chance(600) ? m_makerOfBrand.value(u(make.brand)) : u("本单位维修组"),
                       current ? nullNumber() : QVariant(double(std::clamp(price / 20, 100, 30000) / 10 * 10)),
                       current ? u("维修中") : u("已修复"), j + 1, false, !current});
    }

    // Maintenance of machines and of dear instruments.
    const QString top = m_topCode.value(kind.category);
    const bool machine = top == QLatin1String("TG") || top == QLatin1String("LX") || top == QLatin1String("SN") ||
                         top == QLatin1String("LQ") || top == QLatin1String("RG");
    if ((machine || price >= 20000) && chance(600)) {
        // The last row lies 60 to 120 days back and is the only one not archived.
        const int rows = between(1, 4);
        for (int j = 0; j < rows; ++j)
            m_maint->add({bianHao, j + 1, m_today.addDays(-(rows - j) * between(60, 120)), u(one(MaintenanceWorks())),
                          person(), u("张伟"), j < rows - 1});
    }

    // Periodic checks between calibrations.
    if (slot == 3 || slot == 4 || (price >= 5000 && chance(500))) {
        QDate last;
        // Counted one period on, the last check falls due 4 to 26 days ahead for slot 3 and 3 to
        // 45 days ago for slot 4.
        if (slot == 3)
            last = m_today.addDays(between(4, 26)).addMonths(-period);
        else if (slot == 4)
            last = m_today.addDays(-between(3, 45)).addMonths(-period);
        else
            last = m_today.addDays(-pick(period * 30));
        const int rows = between(1, 3);
        for (int j = rows - 1; j >= 0; --j)
            m_check->add({bianHao, last.addMonths(-period * j), u("计量室"), chance(970) ? u("合格") : u("偏差超限"),
                          u("张伟"), j > 0, true, j > 0});
    }

    // Accompanying documents of instruments worth filing.
    if (price >= 2000) {
        const int rows = between(2, int(Documents().size()));
        for (int j = 0; j < rows; ++j)
            m_doc->add({bianHao, j + 1, u(Documents()[j]), 1, true});
    }

    // Accessories; those with a period have calibration records of their own.
    if (kind.accessories >= 0 && (slot == 5 || slot == 6 || chance(700))) {
        const auto set = AccessorySets()[kind.accessories];
        // Placed slots take the whole set, since a shorter pick could miss the accessory with a
        // period.
        const int rows = slot == 5 || slot == 6 ? int(set.size()) : between(1, int(set.size()));
        bool placedOne = false;
        for (int j = 0; j < rows; ++j) {
            const Accessory& a = set[j];
            const int key = ++m_accessoryKey;
            m_acc->add({key, bianHao, j + 1, u(a.name), t(a.model), m_makerOfBrand.value(u(make.brand)),
                        QStringLiteral("F%1").arg(pick(10000000), 7, 10, QLatin1Char('0')), 1,
                        a.period ? QVariant(a.period) : QVariant(QMetaType::fromType<int>()), true});
            if (!a.period)
                continue;
            QDate last;
            // Only the first accessory with a period gets the placed date; any further ones draw
            // theirs at random.
            if ((slot == 5 || slot == 6) && !placedOne) {
                last = slot == 5 ? m_today.addDays(between(4, 26)).addMonths(-a.period)
                                 : m_today.addDays(-between(3, 60)).addMonths(-a.period);
                placedOne = true;
            } else {
                last = m_today.addDays(-pick(a.period * 30 + 30));
            }
            const int records = between(1, 3);
            for (int r = records - 1; r >= 0; --r)
                m_accCal->add(
                    {key, last.addMonths(-a.period * r), agency, u("合格"), u("合格"),
                     QStringLiteral("FJ%1-%2").arg(last.year()).arg(++m_certificateNo, 7, 10, QLatin1Char('0')),
                     person(), double(std::clamp(fee / 2, 30, 500)), true, r > 0, r > 0});
        }
    }

    // Stopping and scrapping.
    QString remark;
    if (stateName == u("停用") || stateName == u("封存") || (stateName == u("在用") && chance(20))) {
        const bool resumed = stateName == u("在用");
        // A stop that has ended was requested at least 200 days ago and lifted at most 150 days
        // later, so the resumption lies in the past, as the state in use requires.
        const QDate asked = resumed ? m_today.addDays(-between(200, 700)) : m_today.addDays(-between(20, 400));
        m_stop->add({bianHao, asked, person(), true, asked.addDays(between(1, 10)),
                     resumed ? QVariant(asked.addDays(between(30, 150))) : nullDate(), !resumed,
                     stateName == u("封存") ? t("项目间歇期封存") : t("")});
    }
    if (stateName == u("报废") || stateName == u("待报废")) {
        // A scrapping still waiting for its decision has no approval and no date.
        const bool done = stateName == u("报废");
        const QDate asked = m_today.addDays(-between(10, 500));
        m_scrap->add({bianHao, asked, person(), done, done ? QVariant(asked.addDays(between(15, 60))) : nullDate(),
                      done, done ? t("超过使用年限，修复价值低") : t("待设备物资部批复")});
    }
    if (stateName == u("丢失"))
        remark = u(one(LossRemarks()));
    else if (chance(100))
        remark = u(one(Remarks()));

    // The instrument row itself, with the stored copies of its latest calibration.
    const QString location = u(one(StorageLocations()).name);
    const QString code = m_topCode.value(kind.category);
    // The serial runs per top code and does not restart with the year: serial 3 under TG, bought
    // in 2021, gives TG-2021-00003.
    const int serial = ++m_codeCounter[code];
    const QString managing = u(one(ManagingDepartments()).name);
    const int years = price >= 50000 ? 10 : price >= 5000 ? 8 : 5;
    const QString instrClass = price >= 20000 ? u("A类") : price >= 2000 ? u("B类") : u("C类");
    const Dealer& dealer = one(Dealers());
    // latest, agency and the last result and conclusion must equal the newest m_cal row. The due
    // date is one day short of the full period: 15 March 2024 with 12 months gives 14 March 2025.
    m_instr->add({
        bianHao,
        QStringLiteral("%1-%2-%3").arg(code).arg(bought.year()).arg(serial, 5, 10, QLatin1Char('0')),
        price >= 2000 ? QVariant(QStringLiteral("GZ%1%2").arg(bought.year()).arg(bianHao, 6, 10, QLatin1Char('0')))
                      : t(""),
        u(kind.name),
        u(make.brand),
        QStringLiteral("%1%2%3")
            .arg(QChar(u'A' + pick(26)))
            .arg(made.year() % 100, 2, 10, QLatin1Char('0'))
            .arg(pick(1000000), 6, 10, QLatin1Char('0')),
        u(make.model),
        t(kind.accuracy),
        t(kind.grade),
        t(kind.range),
        made,
        double(price),
        bought,
        bought.addDays(between(0, 20)),
        m_makerOfBrand.value(u(make.brand)),
        u(dealer.name),
        u(dealer.tel),
        kind.category,
        stateName,
        managing,
        dept,
        location,
        m_locationKeys.value(location),
        chance(500) ? QVariant(u(one(PlacesOfUse()).name)) : t(""),
        period,
        years,
        0.05,
        QString::number(m_classKeys.value(instrClass)),
        QString::number(m_metrologyKeys.value(u(kind.metrology))),
        !chance(30),
        false,
        false,
        1,
        person(),
        person(),
        latest,
        latest.addMonths(period).addDays(-1),
        agency,
        lastResult,
        lastConclusion,
        lastResult == u("校准") ? u("校准") : u("检定"),
        underRepair ? u("故障") : u("良好"),
        chance(700) ? QStringLiteral("zhangwei") : QStringLiteral("Admin"),
        bought.addDays(between(1, 15)),
        t(remark),
    });
    // The add() calls above are not checked singly; an error kept by a batch surfaces here and
    // ends the run.
    for (auto* b :
         {&m_instr, &m_cal, &m_borrow, &m_repair, &m_maint, &m_check, &m_doc, &m_acc, &m_accCal, &m_stop, &m_scrap})
        if (!(*b)->error().isEmpty()) {
            m_error = (*b)->error();
            return false;
        }
    return true;
}

} // namespace tarvex::demo
