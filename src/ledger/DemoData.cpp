/*
 * Fills a database, whose tables must already exist, with sample users, rights, dictionaries,
 * categories and `instruments` devices with their histories. The statements go through one Seeder,
 * which stops executing at the first failure, inside one Transaction committed at the end. Rows
 * refer to each other by ids written here: devices point to category ids, and calibrations, loans
 * and repairs point to the device number.
 */
#include "ledger/DemoData.h"

#include "foundation/Database.h"
#include "foundation/Privileges.h"

#include <QDate>
#include <QRandomGenerator>

namespace tarvex {

namespace {

// `ok` latches: after the first failed statement, run() does nothing, so callers needn't test each
// call and `error` isn't touched by later statements. The QSqlDatabase copy refers to the same
// connection as the original.
struct Seeder {
    QSqlDatabase db;
    QString* error;
    bool ok = true;

    void run(const QString& sql, Bindings b = {})
    {
        if (ok && !ExecOk(db, sql, b, error))
            ok = false;
    }
};

// Takes names from plain char arrays, which QStringLiteral can't do. The literals must therefore
// be stored as UTF-8.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

bool SeedDemoData(const QSqlDatabase& db, QString* error, int instruments)
{
    Seeder s{db, error};
    Transaction tx(db);
    // The fixed seed repeats the same sequence of draws on each run, though dates still move with
    // the current day. Adding or removing a draw shifts the values of everything drawn after it.
    QRandomGenerator rng(20261214);

    // Users: a metrology clerk with most rights, a viewer, a suspended account.
    s.run(QStringLiteral("INSERT INTO Sys_Users (UserID, UserZhangHao, UserName, UserPass, UserState, ChangPass, Sex, "
                         "Dept, Duty, E_mail) VALUES (2, 'zhangwei', :n, '', 0, :f, :sex, :dept, :duty, 'zhangwei@example.com')"),
          {{QStringLiteral(":n"), u("张伟")}, {QStringLiteral(":f"), false}, {QStringLiteral(":sex"), u("男")},
           {QStringLiteral(":dept"), u("计量室")}, {QStringLiteral(":duty"), u("计量员")}});
    s.run(QStringLiteral("INSERT INTO Sys_Users (UserID, UserZhangHao, UserName, UserPass, UserState, ChangPass, Sex, "
                         "Dept, Duty) VALUES (3, 'liuyang', :n, '', 0, :t, :sex, :dept, :duty)"),
          {{QStringLiteral(":n"), u("刘洋")}, {QStringLiteral(":t"), true}, {QStringLiteral(":sex"), u("女")},
           {QStringLiteral(":dept"), u("质量部")}, {QStringLiteral(":duty"), u("质检员")}});
    s.run(QStringLiteral("INSERT INTO Sys_Users (UserID, UserZhangHao, UserName, UserPass, UserState, ChangPass, Sex, "
                         "Dept) VALUES (4, 'wangqiang', :n, '', 2, :f, :sex, :dept)"),
          {{QStringLiteral(":n"), u("王强")}, {QStringLiteral(":f"), false}, {QStringLiteral(":sex"), u("男")},
           {QStringLiteral(":dept"), u("一工区")}});
    // Role 1 gets each privilege of the tree, so a privilege added there reaches it without a
    // change here.
    for (const PrivilegeDef& p : PrivilegeTree()) {
        s.run(QStringLiteral("INSERT INTO Staff_Privilege (PARTY_ROLE_ID, PRIVILEGE_ID) VALUES (1, :p)"),
              {{QStringLiteral(":p"), p.id}});
        // Leaves out ids 400 to 500 for role 2: 399 and 501 are granted, 450 is not.
        if (p.id < 400 || (p.id > 4 && p.id < 10) || p.id > 500)
            s.run(QStringLiteral("INSERT INTO Staff_Privilege (PARTY_ROLE_ID, PRIVILEGE_ID) VALUES (2, :p)"),
                  {{QStringLiteral(":p"), p.id}});
    }
    for (int p : {3, 301})
        s.run(QStringLiteral("INSERT INTO Staff_Privilege (PARTY_ROLE_ID, PRIVILEGE_ID) VALUES (3, :p)"),
              {{QStringLiteral(":p"), p}});
    // Changes an existing row. If there is none with ID 1, SQL updates nothing and reports no
    // error.
    s.run(QStringLiteral("UPDATE S_UIConfigure SET CompanyName = :c WHERE ID = 1"),
          {{QStringLiteral(":c"), u("华东建设工程检测中心")}});

    // Dictionaries.
    const auto dict = [&](const char* table, const char* column, std::initializer_list<const char*> names) {
        // Counts from 1 again for each table. The short code is the column's first two letters in
        // capitals plus this number, so SheBeiZhuangTai gives SH1 to SH8. Codes are therefore
        // unique within one call but not across tables: SheBeiPinPai starts at SH1 too.
        int i = 0;
        // Table and column names can't be bound as SQL parameters, so they are put into the text
        // and must come from constants in this function; the values are bound.
        for (const char* n : names)
            s.run(QStringLiteral("INSERT INTO %1 (%2, JianMa) VALUES (:n, :j)").arg(QLatin1String(table), QLatin1String(column)),
                  {{QStringLiteral(":n"), u(n)}, {QStringLiteral(":j"), QString::fromLatin1(column).left(2).toUpper() + QString::number(++i)}});
    };
    dict("J_SheBeiZhuangTai", "SheBeiZhuangTai", {"在用", "备用", "维修中", "停用", "报废", "待报废", "丢失", "无需再检定"});
    dict("J_YiQiLeiBie", "YiQiLeiBie", {"A类", "B类", "C类"});
    dict("J_JiLiangLeiBie", "JiLiangLeiBie", {"长度", "力学", "热工", "电磁", "光学"});
    dict("J_ShiYongBuMen", "BuMenMingCheng", {"计量室", "质量部", "一工区", "二工区", "试验中心", "测量队"});
    dict("J_FangZhiDiDian", "FangZhiDiDian", {"仪器库房", "试验室A", "试验室B", "现场工地"});
    dict("J_SuoYongWeiZhi", "SuoYongWeiZhi", {"主楼", "1号标段", "2号标段"});
    dict("J_SheBeiPinPai", "SheBeiPinPai", {"徕卡", "拓普康", "索佳", "南方测绘", "苏州一光", "梅特勒"});
    dict("J_SheBeiDengJi", "SheBeiDengJi", {"一级", "二级", "三级"});
    dict("J_SheBeiJingDu", "SheBeiJingDu", {"0.5级", "1级", "±1mm", "2\"", "0.01mm"});
    dict("J_PeiShuDanWei", "PeiShuDanWei", {"设备物资部", "工程技术部", "试验中心"});
    // The name column here is FangZhiDiDian, as in the table of places, so these codes run from
    // FA1 to FA5.
    dict("J_JieYongRen", "FangZhiDiDian", {"李明", "陈静", "赵磊", "孙丽", "周涛"});
    dict("J_WuZhiZhuangTai", "WuZhiZhuangTai", {"正常", "维修", "报废"});
    dict("J_WuZhiMingCheng", "WuZhiMingCheng", {"扭力扳手", "游标卡尺夹具", "塞尺"});
    // The calibrations below pick an entry with bounded(3); change that number together with this
    // list.
    const char* agencies[] = {"省计量科学研究院", "市质量技术监督检测所", "国家测绘产品质量检验中心"};
    for (const char* a : agencies)
        s.run(QStringLiteral("INSERT INTO J_JianDingDanWei (MingCheng, Address, Tel, LianXiRen) VALUES (:n, :a, '0571-88000000', :l)"),
              {{QStringLiteral(":n"), u(a)}, {QStringLiteral(":a"), u("杭州市西湖区")}, {QStringLiteral(":l"), u("王工")}});
    // Padded to three digits, the codes run from CJ001 to CJ004.
    int code = 0;
    for (const char* m : {"徕卡测量系统", "拓普康(北京)", "常州大地测量仪器厂", "上海精密仪器厂"})
        s.run(QStringLiteral("INSERT INTO J_ChangJia (bianhao, sname, Tel) VALUES (:b, :n, '021-50000000')"),
              {{QStringLiteral(":b"), QStringLiteral("CJ%1").arg(++code, 3, 10, QLatin1Char('0'))}, {QStringLiteral(":n"), u(m)}});
    s.run(QStringLiteral("INSERT INTO J_JingXiaoShang (bianhao, sname) VALUES ('XS001', :n)"), {{QStringLiteral(":n"), u("杭州测绘仪器公司")}});

    // Categories (two levels).
    struct Cat { int id, parent; const char* name; };
    // Parent 0 marks a top-level category. Ids are fixed rather than generated because the parents
    // and the `cat` values of the device kinds refer to them.
    const Cat cats[] = {{1, 0, "测绘仪器"}, {2, 1, "全站仪"}, {3, 1, "水准仪"}, {4, 1, "经纬仪"},
                        {5, 0, "试验仪器"}, {6, 5, "力学试验"}, {7, 5, "土工试验"}, {8, 0, "通用量具"}};
    for (const Cat& c : cats)
        s.run(QStringLiteral("INSERT INTO J_YiQiType (ID, ParentID, Name, YeZi) VALUES (:i, :p, :n, 0)"),
              {{QStringLiteral(":i"), c.id}, {QStringLiteral(":p"), c.parent}, {QStringLiteral(":n"), u(c.name)}});

    struct Kind { int cat; const char* name; const char* model; const char* brand; int period; double price; };
    // `cat` must be an id from the list above, and `period` is in months. `brand` is written twice
    // per device, as brand and as manufacturer.
    const Kind kinds[] = {{2, "全站仪", "TS09plus", "徕卡", 12, 86000}, {2, "全站仪", "ES-602G", "拓普康", 12, 52000},
                          {3, "自动安平水准仪", "DSZ2", "苏州一光", 12, 4200}, {3, "电子水准仪", "DL-502", "拓普康", 12, 38000},
                          {4, "电子经纬仪", "DT-02", "南方测绘", 12, 9800}, {6, "万能材料试验机", "WAW-1000B", "梅特勒", 12, 158000},
                          {6, "压力试验机", "YAW-2000", "梅特勒", 12, 76000}, {7, "电子天平", "ME204", "梅特勒", 12, 6800},
                          {8, "游标卡尺", "0-150mm", "上海精密仪器厂", 6, 320}, {8, "钢卷尺", "5m", "南方测绘", 6, 45}};
    // Repeated entries act as weights: 在用 fills four of the eight places and so comes up about
    // half the time, the others about one time in eight.
    const char* states[] = {"在用", "在用", "在用", "在用", "备用", "维修中", "停用", "报废"};
    const char* depts[] = {"计量室", "一工区", "二工区", "试验中心", "测量队"};
    const QDate today = QDate::currentDate();
    // Numbering starts at 1, and `i` becomes the device number that the history tables store in
    // SBBH. A count of 0 leaves just the base data.
    for (int i = 1; i <= instruments && s.ok; ++i) {
        // The cast to int selects one overload of bounded(); the size_t from std::size would be
        // ambiguous.
        const Kind& k = kinds[rng.bounded(int(std::size(kinds)))];
        // bounded(2500) yields 0 to 2499, so purchases lie between 200 and 2699 days back.
        const QDate bought = today.addDays(-200 - rng.bounded(2500));
        // All codes derive from `i` except the serial number: device 7 gets YQ-00007 and GZ20007,
        // while the serial is drawn between SN100000 and SN999999.
        s.run(QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng, XingHaoGuiGe, ChuChangBianHao, "
                             "SheBeiZhuangTai, SheBeiPinPai, ShengChanChangJia, GouRuRiQi, DanJia, ShuLiang, ShiYouBuMen, "
                             "PeiShuDanWei, JianDingZhouQi, CatalogID, CunFanWeiZi, ZeRenRen, ZheJiuNianXian, CanZhiLv, "
                             "GuZiBianHao, LuRuYuan, LuRuRiQi, InputPeople, InputDate) VALUES (:b, :code, :name, :model, :sn, "
                             ":state, :brand, :maker, :bought, :price, 1, :dept, :mdept, :period, :cat, :loc, :who, 8, 0.05, "
                             ":asset, 'Admin', :now, 'Admin', :now)"),
              {{QStringLiteral(":b"), i},
               {QStringLiteral(":code"), QStringLiteral("YQ-%1").arg(i, 5, 10, QLatin1Char('0'))},
               {QStringLiteral(":name"), u(k.name)},
               {QStringLiteral(":model"), u(k.model)},
               {QStringLiteral(":sn"), QStringLiteral("SN%1").arg(100000 + rng.bounded(900000))},
               {QStringLiteral(":state"), u(states[rng.bounded(int(std::size(states)))])},
               {QStringLiteral(":brand"), u(k.brand)},
               {QStringLiteral(":maker"), u(k.brand)},
               {QStringLiteral(":bought"), bought},
               {QStringLiteral(":price"), k.price},
               {QStringLiteral(":dept"), u(depts[rng.bounded(int(std::size(depts)))])},
               {QStringLiteral(":mdept"), u("设备物资部")},
               {QStringLiteral(":period"), k.period},
               {QStringLiteral(":cat"), k.cat},
               {QStringLiteral(":loc"), u("仪器库房")},
               {QStringLiteral(":who"), u("李明")},
               {QStringLiteral(":asset"), QStringLiteral("GZ%1").arg(20000 + i)},
               {QStringLiteral(":now"), QDateTime::currentDateTime()}});
        // Calibrations: yearly, the last one somewhere in the past period.
        QDate cal = bought.addDays(10);
        // For a 12-month period the bound is 12 * 31 + 20 = 392, so the limit falls 0 to 391 days
        // back; for 6 months it is 0 to 205 days.
        const QDate lastWanted = today.addDays(-rng.bounded(k.period * 31 + 20));
        // The limit itself is excluded. Bought 800 days ago with a limit 100 days ago, a yearly
        // device gets rows about 790 and 425 days back; the next, about 60 days back, is past the
        // limit. A limit before the first date gives no rows.
        while (cal < lastWanted && s.ok) {
            s.run(QStringLiteral("INSERT INTO C_JianDingRiQi (SBBH, JianDingRiQi, JianDingDanWei, JianDingJieGuo, JianDingJieLun, "
                                 "ZhengShuBianHao, JianDingRen, JianDingFeiYong, IsNoBiaoShiFaFang) VALUES (:s, :d, :a, :r, :c, "
                                 ":z, :who, :fee, :t)"),
                  {{QStringLiteral(":s"), i},
                   {QStringLiteral(":d"), cal},
                   {QStringLiteral(":a"), u(agencies[rng.bounded(3)])},
                   {QStringLiteral(":r"), u("合格")},
                   {QStringLiteral(":c"), u("符合要求")},
                   {QStringLiteral(":z"), QStringLiteral("JD%1-%2").arg(cal.year()).arg(rng.bounded(10000), 4, 10, QLatin1Char('0'))},
                   {QStringLiteral(":who"), u("王工")},
                   {QStringLiteral(":fee"), double(100 + rng.bounded(900))},
                   {QStringLiteral(":t"), true}});
            // The period must stay above 0, or the loop would never reach its limit. addMonths
            // clamps to the month's end: 31 August plus 6 months is the last day of February, and
            // later steps go on from there.
            cal = cal.addMonths(k.period);
        }
        // Devices 3, 6, 9 and so on get one loan, dated 0 to 59 days back.
        if (i % 3 == 0)
            s.run(QStringLiteral("INSERT INTO C_JieYongJiLv (SBBH, JiLvType, JieYongRen, JieYongRiQi, JieYongBuMen, ShuLiang, "
                                 "JieYongLinkmanTel) VALUES (:s, 1, :who, :d, :dept, 1, '13800000000')"),
                  {{QStringLiteral(":s"), i},
                   {QStringLiteral(":who"), u("赵磊")},
                   {QStringLiteral(":d"), today.addDays(-rng.bounded(60))},
                   {QStringLiteral(":dept"), u(depts[rng.bounded(int(std::size(depts)))])}});
        // Devices 7, 14, 21 and so on get one repair; 21 is also a multiple of 3 and so has a loan
        // as well.
        if (i % 7 == 0)
            s.run(QStringLiteral("INSERT INTO C_WeiXiuJiLv (SBBH, WeiXiuRiQi, WeiXiuNeiRong, WeiXiuJieGuo, WeiXiuFeiYong, WeiXiuDanWei) "
                                 "VALUES (:s, :d, :what, :r, :fee, :who)"),
                  {{QStringLiteral(":s"), i},
                   {QStringLiteral(":d"), today.addDays(-rng.bounded(700))},
                   {QStringLiteral(":what"), u("更换电池、校准补偿器")},
                   {QStringLiteral(":r"), u("修复")},
                   {QStringLiteral(":fee"), double(200 + rng.bounded(3000))},
                   {QStringLiteral(":who"), u("厂家售后")}});
    }
    // Leaves before commit(), with `error` as the failed statement left it.
    if (!s.ok)
        return false;
    if (!tx.commit()) {
        // A failed commit comes after statements that all succeeded, so its text has to be fetched
        // here; `error` may be null.
        if (error)
            *error = tx.errorText();
        return false;
    }
    return true;
}

} // namespace tarvex
