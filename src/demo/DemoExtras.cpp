// Tools and fixtures, certificates, standards and stock registrations of the demo.
#include "demo/DemoGenerator.h"
#include "ledger/InstrumentRules.h"

#include <QSet>
#include <algorithm>
#include <array>

namespace tarvex::demo {

// Writes the tools and fixtures with their calibration, borrowing and scrapping rows. The name and
// state dictionaries and the department, agency and location keys must be filled beforehand, since
// a name missing from these maps is stored as key 0.
bool Generator::tools()
{
    const QHash<QString, int> names = keysOf("J_WuZhiMingCheng", "BianHao", "WuZhiMingCheng");
    const QHash<QString, int> states = keysOf("J_WuZhiZhuangTai", "BianHao", "WuZhiZhuangTai");
    // One tool per 25 instruments, within 8 to 400: 60 instruments give 60 / 25 = 2, raised to 8,
    // and 1000 give 40.
    const int count = std::clamp(m_opt.instruments / 25, 8, 400);
    const int first = maxKey("D_BiaoZhunWuZhi", "BianHao");
    BatchInsert tools(m_db, "D_BiaoZhunWuZhi",
                      cols("BianHao,WuZhiBianHao,WuZhiMingCheng,ZhuangTai,XingHaoGuiGe,DengJiJingDu,ShengChanChangJia,"
                           "GouRuRiQi,DanJia,ShuLiang,JianDingRiQi,JianDingZhouQi,XiaCiJianDingRiQi,ShiYongBuMen,"
                           "ShiYongYiQi,ZeRenRen,LuRuYuan,LuRuRiQi,YouXiaoQi,JianDingBuMen,BaoGuanRen,JieYongRen,"
                           "JieYongRiQi,FangZhiDiDian_ID,IsNoInfoCar,JiLiang,ChuChangBianHao,TaiZhangType"));
    // The three history tables refer to the tool through SBBH, which holds its key.
    BatchInsert cal(m_db, "C_B_JianDingRiQi", cols("SBBH,JianDingDanWei,JianDingRiQi,JianDingJieGuo"));
    BatchInsert borrow(m_db, "C_B_JieYongJiLv", cols("SBBH,JieYongRen,JieYongRiQi,GuiHuanRiQi,GuiHuanRen"));
    BatchInsert scrap(m_db, "C_B_BaoFeiJiLv", cols("SBBH,TingYongRiQi,ShenQingRiQi,ShenQingRen,IsNoPiFu,BaoFeiRiQi"));
    const char* toolNames[] = {"扭力扳手", "光滑塞规", "螺纹环规", "螺纹塞规", "力矩扳手", "磁性表座"};
    const char* fixtureNames[] = {"钻模夹具", "焊接夹具", "检验夹具", "试件成型模具"};
    // States are weighted by repetition: of ten equally likely entries five are 可控, two 借出 and one
    // each 维修, 停用 and 报废.
    const char* stateNames[] = {"可控", "可控", "可控", "可控", "可控", "借出", "借出", "维修", "停用", "报废"};
    int tool = 0, fixture = 0;
    for (int n = 1; n <= count; ++n) {
        const int key = first + n;
        // Every fourth row is a fixture, so a count of 8 gives six tools and two fixtures. Each
        // kind has its own counter, which keeps the GJ and JJ numbers free of gaps.
        const bool isFixture = n % 4 == 0;
        // Only the chosen side of the condition draws a number, so each row takes one draw for its
        // name.
        const QString name = u(isFixture ? fixtureNames[pick(4)] : toolNames[pick(6)]);
        const QString state = u(stateNames[pick(10)]);
        const QDate bought = m_today.addDays(-between(200, 2500));
        const QDate last = m_today.addDays(-pick(400));
        // The borrower and the lending date are set together or not at all: any state but 借出
        // leaves both empty, and they are stored as null.
        const QString borrower = state == u("借出") ? person() : QString();
        const QDate lent = borrower.isEmpty() ? QDate() : m_today.addDays(-between(1, 60));
        const QString agency = u(Agencies()[pick(int(Agencies().size()))].name);
        const QString dept = u(one(Departments()).name);
        const QString location = u(one(StorageLocations()).name);
        // Values are matched to the column list by position, so both must change together. Draws
        // inside the braces run from left to right, which keeps the row reproducible; adding,
        // removing or moving one changes the random values that follow. The period of 12 matches
        // the 12-month steps of the calibration history below.
        tools.add({key,
                   isFixture ? QStringLiteral("JJ-%1").arg(++fixture, 4, 10, QLatin1Char('0'))
                             : QStringLiteral("GJ-%1").arg(++tool, 4, 10, QLatin1Char('0')),
                   names.value(name),
                   states.value(state),
                   QStringLiteral("%1型").arg(between(1, 9) * 10),
                   std::array{u("1级"), u("2级"), u("H7"), u("6H")}[pick(4)],
                   u(one(Brands()).maker),
                   bought,
                   double(between(5, 300) * 10),
                   1.0,
                   last,
                   12,
                   *StoredDueDate(last, 12),
                   m_departmentKeys.value(dept),
                   u(one(Brands()).name),
                   person(),
                   QStringLiteral("Admin"),
                   bought.addDays(3),
                   m_today.addYears(2),
                   m_agencyKeys.value(agency),
                   person(),
                   t(borrower),
                   date(lent),
                   m_locationKeys.value(location),
                   false,
                   true,
                   QStringLiteral("T%1").arg(pick(1000000), 6, 10, QLatin1Char('0')),
                   isFixture ? 2 : 1});
        // Three calibrations a year apart, oldest first: 24 and 12 months before the last one,
        // then the last one itself, so the newest history row agrees with the date in the tool's
        // own row.
        for (int r = 2; r >= 0; --r)
            cal.add({key, agency, last.addMonths(-12 * r), u("合格")});
        // Zero to two finished loans. The borrower is drawn once and reused, so the same person
        // takes the tool and returns it.
        const int returned = pick(3);
        for (int r = 0; r < returned; ++r) {
            const QDate out = m_today.addDays(-between(100, 600) + r * 90);
            const QString who = person();
            borrow.add({key, who, out, out.addDays(between(2, 30)), who});
        }
        // The open loan repeats the borrower and date of the tool's row and has no return date or
        // returning person, so both tables tell the same story.
        if (!borrower.isEmpty())
            borrow.add({key, borrower, lent, nullDate(), t("")});
        // A stopped tool gets a request that is not approved and has no scrapping date; a scrapped
        // one is approved and dated 30 days after the request.
        if (state == u("停用") || state == u("报废")) {
            const QDate asked = m_today.addDays(-between(20, 300));
            scrap.add({key, asked, asked, person(), state == u("报废"),
                       state == u("报废") ? QVariant(asked.addDays(30)) : nullDate()});
        }
    }
    for (BatchInsert* b : {&tools, &cal, &borrow, &scrap})
        if (!b->flush() && m_error.isEmpty())
            m_error = b->error();
    return m_error.isEmpty();
}

// Writes the certificate categories, the certificates and their issue history. documents() later
// reads the certificates back to attach files to them.
bool Generator::certificates()
{
    // A parent of 0 marks a root; otherwise it is the id of another row in the array.
    struct Cat
    {
        int id, parent;
        const char* name;
        const char* code;
    };
    const Cat cats[] = {{1, 0, "资质证书", "01"}, {2, 1, "检验检测机构资质", "0101"}, {3, 1, "计量授权", "0102"},
                        {4, 0, "人员证书", "02"}, {5, 4, "试验检测师", "0201"},       {6, 4, "计量检定员", "0202"},
                        {7, 0, "体系认证", "03"}};
    const QDateTime added(m_today.addYears(-2), QTime(10, 0));
    BatchInsert tree(m_db, "J_ZhengShuType", cols("ID,ParentID,Name,Code,Position,Operator,AddTime"));
    // These ids are written as they stand, without a base from maxKey, because the certificates
    // below name them directly. The table must therefore not hold ids 1 to 7 already.
    for (const Cat& c : cats)
        tree.add({c.id, c.parent, u(c.name), u(c.code), c.id, QStringLiteral("Admin"), added});
    // cat is the id of a category above, and years is the length of validity from which the issue
    // date is worked back.
    struct Cert
    {
        int cat;
        const char* name;
        const char* issuer;
        int years;
    };
    const Cert certs[] = {
        {2, "检验检测机构资质认定证书", "浙江省市场监督管理局", 6},
        {2, "公路水运工程试验检测机构等级证书", "交通运输部工程质量监督局", 5},
        {3, "计量授权证书", "杭州市市场监督管理局", 5},
        {3, "计量标准考核证书(全站仪检定装置)", "浙江省市场监督管理局", 4},
        {3, "计量标准考核证书(压力表检定装置)", "浙江省市场监督管理局", 4},
        {7, "质量管理体系认证证书", "中国质量认证中心", 3},
        {7, "环境管理体系认证证书", "中国质量认证中心", 3},
        {7, "职业健康安全管理体系认证证书", "中国质量认证中心", 3},
    };
    BatchInsert info(m_db, "D_ZhengShuInfo",
                     cols("ZhengShuID,CatalogID,ZhengShuBianHao,ZhengShuName,FaZhengDanWei,FaZhengRiQi,YouXiaoRiQi,"
                          "HuanZhengRiQi,BeiZhu,Operator,AddTime"));
    BatchInsert history(m_db, "C_ZhengShu_JiLu",
                        cols("ZhengShuJiLuID,ZhengShuID,ZhengShuBianHao,ZhengShuName,FaZhengDanWei,FaZhengRiQi,"
                             "YouXiaoRiQi,HuanZhengRiQi,Operator,AddTime"));
    int id = maxKey("D_ZhengShuInfo", "ZhengShuID");
    int historyId = maxKey("C_ZhengShu_JiLu", "ZhengShuJiLuID");
    QList<std::tuple<int, QString, QString, int>> all;
    for (const Cert& c : certs)
        all.append({c.cat, u(c.name), u(c.issuer), c.years});
    // Personal certificates, one per member of the metrology and testing staff.
    for (int i = 0; i < 16; ++i)
        all.append({i % 2 ? 6 : 5, m_people[i] + (i % 2 ? u("计量检定员证") : u("试验检测师证")),
                    i % 2 ? u("浙江省市场监督管理局") : u("交通运输部职业资格中心"), 5});
    int n = 0;
    for (const auto& [cat, name, issuer, years] : all) {
        ++n;
        // Spread the expiry dates: a few within the month, a few already past.
        QDate until = n % 6 == 1   ? m_today.addDays(between(3, 28))
                      : n % 6 == 2 ? m_today.addDays(-between(5, 90))
                                   : m_today.addDays(between(60, years * 365));
        // The issue date is worked back from the expiry date: five years ending on 2027-06-30
        // start on 2022-07-01, and the third certificate is then numbered ZS20220003.
        const QDate issued = until.addYears(-years).addDays(1);
        const QString number = QStringLiteral("ZS%1%2").arg(issued.year()).arg(n, 4, 10, QLatin1Char('0'));
        info.add({++id, cat, number, name, issuer, issued, until, until.addDays(-30), t(""), QStringLiteral("Admin"),
                  added});
        // The previous issue, then the current one.
        const QDate before = issued.addYears(-years);
        history.add({++historyId, id, QStringLiteral("ZS%1%2").arg(before.year()).arg(n, 4, 10, QLatin1Char('0')), name,
                     issuer, before, issued.addDays(-1), issued.addDays(-30), QStringLiteral("Admin"), added});
        // The current issue repeats the values of the certificate's own row, so a change to one
        // must be made to the other.
        history.add(
            {++historyId, id, number, name, issuer, issued, until, until.addDays(-30), QStringLiteral("Admin"), added});
    }
    for (BatchInsert* b : {&tree, &info, &history})
        if (!b->flush() && m_error.isEmpty())
            m_error = b->error();
    return m_error.isEmpty();
}

// Writes the standards in the same way as the certificates, but with a single history row each,
// equal to the main row.
bool Generator::standards()
{
    struct Cat
    {
        int id, parent;
        const char* name;
        const char* code;
    };
    const Cat cats[] = {{1, 0, "国家标准", "GB"}, {2, 0, "行业标准", "HB"},      {3, 2, "交通行业", "JT"},
                        {4, 2, "建工行业", "JG"}, {5, 0, "计量检定规程", "JJG"}, {6, 0, "企业标准", "QB"}};
    const QDateTime added(m_today.addYears(-2), QTime(10, 0));
    BatchInsert tree(m_db, "J_BiaoZhunType", cols("ID,ParentID,Name,Code,Position,Operator,AddTime"));
    // As with the certificate categories, the ids are fixed at 1 to 6 and must still be free in
    // the table.
    for (const Cat& c : cats)
        tree.add({c.id, c.parent, u(c.name), u(c.code), c.id, QStringLiteral("Admin"), added});
    // The number must end in a hyphen and a year, since the issue date is taken from it.
    struct Std
    {
        int cat;
        const char* number;
        const char* name;
        const char* issuer;
    };
    const Std stds[] = {
        {1, "GB/T 50081-2019", "混凝土物理力学性能试验方法标准", "住房和城乡建设部"},
        {1, "GB/T 50123-2019", "土工试验方法标准", "住房和城乡建设部"},
        {1, "GB/T 17671-2021", "水泥胶砂强度检验方法(ISO法)", "国家市场监督管理总局"},
        {1, "GB/T 1346-2011", "水泥标准稠度用水量、凝结时间、安定性检验方法", "国家质量监督检验检疫总局"},
        {1, "GB/T 228.1-2021", "金属材料 拉伸试验 第1部分：室温试验方法", "国家市场监督管理总局"},
        {1, "GB/T 50344-2019", "建筑结构检测技术标准", "住房和城乡建设部"},
        {3, "JTG 3450-2019", "公路路基路面现场测试规程", "交通运输部"},
        {3, "JTG E20-2011", "公路工程沥青及沥青混合料试验规程", "交通运输部"},
        {3, "JTG 3420-2020", "公路工程水泥及水泥混凝土试验规程", "交通运输部"},
        {4, "JGJ/T 23-2011", "回弹法检测混凝土抗压强度技术规程", "住房和城乡建设部"},
        {4, "JGJ/T 152-2019", "混凝土中钢筋检测技术标准", "住房和城乡建设部"},
        {5, "JJG 100-2003", "全站型电子速测仪检定规程", "国家质量监督检验检疫总局"},
        {5, "JJG 425-2003", "水准仪检定规程", "国家质量监督检验检疫总局"},
        {5, "JJG 30-2012", "通用卡尺检定规程", "国家质量监督检验检疫总局"},
        {5, "JJG 52-2013", "弹性元件式一般压力表、压力真空表和真空表检定规程", "国家质量监督检验检疫总局"},
        {5, "JJG 1036-2008", "电子天平检定规程", "国家质量监督检验检疫总局"},
        {5, "JJG 817-2011", "回弹仪检定规程", "国家质量监督检验检疫总局"},
        {6, "Q/HDJC 001-2022", "仪器设备管理办法", "本单位"},
        {6, "Q/HDJC 002-2022", "期间核查作业指导书", "本单位"},
    };
    BatchInsert info(m_db, "D_BiaoZhunInfo",
                     cols("BiaoZhunID,CatalogID,BiaoZhunBianHao,BeiAnHao,BiaoZhunName,FaZhengDanWei,FaZhengRiQi,"
                          "YouXiaoRiQi,HuanZhengRiQi,Operator,AddTime"));
    BatchInsert history(m_db, "C_BiaoZhun_JiLu",
                        cols("BiaoZhunJiLuID,BiaoZhunID,BiaoZhunBianHao,BeiAnHao,BiaoZhunName,FaZhengDanWei,"
                             "FaZhengRiQi,YouXiaoRiQi,Operator,AddTime"));
    int id = maxKey("D_BiaoZhunInfo", "BiaoZhunID");
    int historyId = maxKey("C_BiaoZhun_JiLu", "BiaoZhunJiLuID");
    int n = 0;
    for (const Std& s : stds) {
        ++n;
        const QString number = u(s.number);
        // The part after the last hyphen is the year: "GB/T 50081-2019" gives 2019. Text that is
        // no number gives 0, which the next line replaces with 2015.
        const int year = number.section(QLatin1Char('-'), -1).toInt();
        // Only the month is drawn; the day is fixed at the first, which exists in every month.
        const QDate issued(year > 1990 ? year : 2015, 1 + pick(12), 1);
        // Of the 19 standards, numbers 1, 8 and 15 expire within 28 days and numbers 2, 9 and 16
        // have expired. The expiry date is placed from today and does not depend on the issue
        // date.
        const QDate until = n % 7 == 1   ? m_today.addDays(between(3, 28))
                            : n % 7 == 2 ? m_today.addDays(-between(5, 60))
                                         : m_today.addDays(between(90, 1500));
        // The filing number joins the issue year and the running number: the first standard,
        // issued in 2019, gets BA2019-001.
        const QString filing = QStringLiteral("BA%1-%2").arg(issued.year()).arg(n, 3, 10, QLatin1Char('0'));
        info.add({++id, s.cat, number, filing, u(s.name), u(s.issuer), issued, until, t(""), QStringLiteral("Admin"),
                  added});
        history.add(
            {++historyId, id, number, filing, u(s.name), u(s.issuer), issued, until, QStringLiteral("Admin"), added});
    }
    for (BatchInsert* b : {&tree, &info, &history})
        if (!b->flush() && m_error.isEmpty())
            m_error = b->error();
    return m_error.isEmpty();
}

// Stock registrations over instruments in use: most lines back in store, some out.
bool Generator::registrations()
{
    // One registration per 100 instruments, within 4 to 1000: 60 instruments give 0, raised to 4,
    // and 5000 give 50.
    const int count = std::clamp(m_opt.instruments / 100, 4, 1000);
    const int first = maxKey("D_ChuRuKuDengJi", "ChuRuKuDengJiID");
    const char* projects[] = {"杭州湾跨海大桥南接线工程", "沪杭高速扩建工程第3标段", "地铁5号线土建施工",
                              "城市快速路高架工程", "产业园区配套道路工程"};
    BatchInsert regs(m_db, "D_ChuRuKuDengJi",
                     cols("ChuRuKuDengJiID,ProjectNum,ProjectName,DengJiNum,DengJiRiQi,ZeRenRen,JingShouRen,"
                          "BuMenFuZeRen,JieYongBuMen,JieYongRen,BeiZhu"));
    BatchInsert lines(m_db, "C_ChuRuKuJiLu",
                      cols("ChuRuKuDengJiID,SheBeiBianHao,LingYongRiQi,LingYongWeiZhi,GuiHuanRiQi,GuiHuanWeiZhi,"
                           "YiQiZhuangTai,InputPeople,InputDate"));
    // Shared by all registrations, so that an instrument appears on one line at most and cannot be
    // out on two registrations at once.
    QSet<int> used;
    // m_inUse must be filled by the instrument step first. When it is empty nothing is written,
    // and the lookup in the inner loop is not reached with an empty list.
    for (int n = 1; n <= count && !m_inUse.isEmpty(); ++n) {
        const int key = first + n;
        // One draw selects both the project name and its number, so the two agree: index 2 in 2026
        // gives XM-2026-03.
        const int project = pick(5);
        const QDate on = m_today.addDays(-between(1, 700));
        regs.add({key, QStringLiteral("XM-%1-%2").arg(on.year()).arg(project + 1, 2, 10, QLatin1Char('0')),
                  u(projects[project]),
                  QStringLiteral("CRK%1%2").arg(on.toString(QStringLiteral("yyyyMM"))).arg(n, 4, 10, QLatin1Char('0')),
                  on, person(), u("张伟"), person(), u(one(Departments()).name), person(), t("")});
        // The number of lines tried, not written: instruments already used are skipped without a
        // replacement, so a registration may end up with fewer lines or none.
        const int rows = between(1, 4);
        for (int j = 0; j < rows; ++j) {
            const int instrument = m_inUse[pick(int(m_inUse.size()))];
            if (used.contains(instrument))
                continue;
            used.insert(instrument);
            // The last registration keeps its instruments out, so that the registers show both states.
            const bool out = (on.daysTo(m_today) < 60 && chance(500)) || n == count;
            // The return date is capped at today: an instrument taken 10 days ago with a draw of
            // 30 days counts as returned today. Without the cap it would come back in the future.
            const QDate back = out ? QDate() : std::min(on.addDays(between(5, 50)), m_today);
            // A line still out has null in both return columns and state 0; a returned one has
            // both filled and state 1.
            lines.add({key, instrument, on, u("完好"), date(back), out ? t("") : t("完好"), out ? 0 : 1,
                       QStringLiteral("zhangwei"), QDateTime(on, QTime(9, 30))});
        }
    }
    for (BatchInsert* b : {&regs, &lines})
        if (!b->flush() && m_error.isEmpty())
            m_error = b->error();
    return m_error.isEmpty();
}

// Keys written explicitly into identity columns: the server's counters must
// continue after them.

} // namespace tarvex::demo
