/*
 * Fills a database with a demo organisation inside one transaction. GenerateDemoData builds a
 * Generator, whose run() empties the tables or makes sure they hold no data, then writes accounts,
 * dictionaries, categories, instruments and the remaining records, and commits. The steps share
 * m_error: once it is set, run() stops at the end of the current step and returns without
 * committing. Earlier steps also leave key maps, names and weighted index lists in the members, so
 * their order matters.
 */
#include "demo/DemoData.h"

#include "demo/DemoGenerator.h"
#include "foundation/base/Privileges.h"
#include "foundation/schema/DueDates.h"

#include <QSet>

namespace tarvex {

namespace demo {

// After an earlier error nothing more is executed, so m_error keeps the first cause.
bool Generator::exec(const QString& sql, Bindings b)
{
    if (!m_error.isEmpty())
        return false;
    return ExecOk(m_db, sql, b, &m_error);
}

// Returns the state of the whole generator, not of this one write: a successful write after a
// failed one still gives false. Callers may therefore ignore the result of single writes and test
// m_error at the end.
bool Generator::wrote(const WriteOutcome& written)
{
    if (!written.ok && m_error.isEmpty())
        m_error = written.message();
    return m_error.isEmpty();
}

// Writes name and JianMa pairs to one dictionary table; stamped is for tables that also have the
// Operator and AddTime columns. The columns chosen here and the values appended in the loop must
// agree in number, or BatchInsert refuses the row.
bool Generator::dictionary(const char* table, const char* column, const QList<std::pair<QString, QString>>& rows,
                           bool stamped)
{
    BatchInsert b(m_db, table,
                  stamped ? QStringList{QString::fromLatin1(column), QStringLiteral("JianMa"),
                                        QStringLiteral("Operator"), QStringLiteral("AddTime")}
                          : QStringList{QString::fromLatin1(column), QStringLiteral("JianMa")});
    const QDateTime added(m_today.addYears(-3), QTime(9, 0));
    for (const auto& [name, jianMa] : rows) {
        QVariantList row{name, t(jianMa)};
        if (stamped)
            row << QStringLiteral("Admin") << added;
        // The result can be ignored: after a failed add(), flush() returns false as well.
        b.add(row);
    }
    if (!b.flush())
        m_error = b.error();
    return m_error.isEmpty();
}

// Maps each name to its integer key. If a name occurs twice, the row read last wins. A failed
// query sets m_error and gives an empty map.
QHash<QString, int> Generator::keysOf(const char* table, const char* key, const char* name)
{
    QHash<QString, int> out;
    QSqlQuery q = Exec(
        m_db,
        QStringLiteral("SELECT %1, %2 FROM %3").arg(QLatin1String(key), QLatin1String(name), QLatin1String(table)));
    if (q.lastError().isValid())
        m_error = q.lastError().text();
    while (q.next())
        out.insert(q.value(1).toString(), q.value(0).toInt());
    return out;
}

// MAX over an empty table is NULL, which toInt() turns into 0, so counting on from the result
// starts at 1.
int Generator::maxKey(const char* table, const char* key)
{
    return ScalarValue(m_db, QStringLiteral("SELECT MAX(%1) FROM %2").arg(QLatin1String(key), QLatin1String(table)))
        .toInt();
}

// Empties the tables in the order of DemoTables(). User 1 is kept, but its rows in Staff_Privilege
// go too; users() writes them again.
bool Generator::wipe()
{
    for (const QString& table : DemoTables()) {
        const RecordWriter writer(m_db, table);
        if (!wrote(table == QLatin1String("Sys_Users") ? writer.removeWhere(QStringLiteral("UserID <> 1"))
                                                       : writer.removeAll()))
            return false;
    }
    return true;
}

// The accounts get the fixed keys 2 to 4, because the rows of Staff_Privilege below refer to them
// by number. Results of the single writes are not tested, as m_error carries a failure to the end.
bool Generator::users()
{
    // A metrology clerk with most rights, a viewer who must change the password, a suspended account.
    const RecordWriter users(m_db, QStringLiteral("Sys_Users"));
    const auto user = [](int id, const char* account, const char* name, int state, bool mustChange, const char* sex,
                         const char* dept) {
        return QList<Binding>{
            {QStringLiteral("UserID"), id},        {QStringLiteral("UserZhangHao"), QString::fromLatin1(account)},
            {QStringLiteral("UserName"), u(name)}, {QStringLiteral("UserPass"), QString(QLatin1String(""))},
            {QStringLiteral("UserState"), state},  {QStringLiteral("ChangPass"), mustChange},
            {QStringLiteral("Sex"), u(sex)},       {QStringLiteral("Dept"), u(dept)}};
    };
    wrote(users.insert(user(2, "zhangwei", "张伟", 0, false, "男", "计量室") +
                       QList<Binding>{{QStringLiteral("Duty"), u("计量员")},
                                      {QStringLiteral("Tel"), QStringLiteral("13905710001")},
                                      {QStringLiteral("E_mail"), QStringLiteral("zhangwei@example.com")}}));
    wrote(users.insert(user(3, "liuyang", "刘洋", 0, true, "女", "质量安全部") +
                       QList<Binding>{{QStringLiteral("Duty"), u("质检员")}}));
    wrote(users.insert(user(4, "wangqiang", "王强", 2, false, "男", "一工区")));
    // Given again below, all of them.
    wrote(RecordWriter(m_db, QStringLiteral("Staff_Privilege")).remove({{QStringLiteral("PARTY_ROLE_ID"), 1}}));
    BatchInsert rights(m_db, "Staff_Privilege", cols("PARTY_ROLE_ID,PRIVILEGE_ID"));
    for (const PrivilegeDef& p : PrivilegeTree()) {
        rights.add({1, p.id});
        // Account 2 is denied the ids 400 to 500: 399 and 501 are granted, 400 and 500 are not.
        if (p.id < 400 || (p.id > 4 && p.id < 10) || p.id > 500)
            rights.add({2, p.id});
    }
    // Account 3 gets just these two rights; account 4 gets none.
    for (int p : {3, 301})
        rights.add({3, p});
    if (!rights.flush() && m_error.isEmpty())
        m_error = rights.error();
    // Changes the existing row with ID 1. S_UIConfigure is not among DemoTables(), so wipe()
    // leaves it alone and the name is simply overwritten.
    wrote(RecordWriter(m_db, QStringLiteral("S_UIConfigure"))
              .update({{QStringLiteral("CompanyName"), u("华东建设工程检测中心")}}, {{QStringLiteral("ID"), 1}}));
    return m_error.isEmpty();
}

// Writes the lookup tables and remembers what later steps need from them: the maker of each brand,
// the people, and the keys the database gave to locations, classes, metrology kinds, departments
// and agencies.
bool Generator::dictionaries()
{
    using Rows = QList<std::pair<QString, QString>>;
    const auto named = [](std::span<const Named> items) {
        Rows rows;
        for (const Named& n : items)
            rows.append({u(n.name), u(n.jianMa)});
        return rows;
    };
    Rows states;
    for (const State& s : States())
        states.append({u(s.name), u(s.jianMa)});
    Rows brands;
    for (const Brand& b : Brands()) {
        brands.append({u(b.name), u(b.jianMa)});
        m_makerOfBrand.insert(u(b.name), u(b.maker));
    }
    // Grades and accuracies: the fixed lists plus whatever the kinds use.
    Rows grades = named(Grades());
    Rows accuracies;
    QSet<QString> seenGrades, seenAccuracies;
    for (const auto& g : grades)
        seenGrades.insert(g.first);
    for (const Kind& k : Kinds()) {
        // An empty grade is skipped. The code continues the numbering of the list: with 5 grades
        // present, the next new one becomes DJ6.
        if (*k.grade && !seenGrades.contains(u(k.grade))) {
            seenGrades.insert(u(k.grade));
            grades.append({u(k.grade), QStringLiteral("DJ%1").arg(grades.size() + 1)});
        }
        if (*k.accuracy && !seenAccuracies.contains(u(k.accuracy))) {
            seenAccuracies.insert(u(k.accuracy));
            accuracies.append({u(k.accuracy), QStringLiteral("JD%1").arg(accuracies.size() + 1)});
        }
    }
    // People: surname and given name combined without repeats.
    const auto surnames = Surnames();
    const auto given = GivenNames();
    Rows people;
    // Surnames are taken in turn while the given name moves on by 7, plus one more for each 20
    // names, so that the pairs shift: i = 19 takes given name 133, i = 20 takes 141, both modulo
    // the list's length. The loop ends only at 60 different names, so the two lists must be able
    // to yield that many.
    for (int i = 0; m_people.size() < 60; ++i) {
        const QString name = u(surnames[i % surnames.size()]) + u(given[(i * 7 + i / 20) % given.size()]);
        if (!m_people.contains(name)) {
            m_people << name;
            people.append({name, QStringLiteral("RY%1").arg(m_people.size(), 2, 10, QLatin1Char('0'))});
        }
    }

    // The results are not tested one by one; a failure shows in m_error after the last table.
    dictionary("J_SheBeiZhuangTai", "SheBeiZhuangTai", states, false);
    dictionary("J_YiQiLeiBie", "YiQiLeiBie", named(InstrumentClasses()), false);
    dictionary("J_JiLiangLeiBie", "JiLiangLeiBie", named(MetrologyKinds()), false);
    dictionary("J_ShiYongBuMen", "BuMenMingCheng", named(Departments()), false);
    dictionary("J_FangZhiDiDian", "FangZhiDiDian", named(StorageLocations()), true);
    dictionary("J_SuoYongWeiZhi", "SuoYongWeiZhi", named(PlacesOfUse()), true);
    dictionary("J_SheBeiPinPai", "SheBeiPinPai", brands, true);
    dictionary("J_SheBeiDengJi", "SheBeiDengJi", grades, true);
    dictionary("J_SheBeiJingDu", "SheBeiJingDu", accuracies, true);
    dictionary("J_PeiShuDanWei", "PeiShuDanWei", named(ManagingDepartments()), true);
    dictionary("J_JieYongRen", "FangZhiDiDian", people, false);
    dictionary("J_WuZhiZhuangTai", "WuZhiZhuangTai",
               {{u("可控"), QStringLiteral("KK")},
                {u("借出"), QStringLiteral("JC")},
                {u("维修"), QStringLiteral("WX")},
                {u("停用"), QStringLiteral("TY")},
                {u("报废"), QStringLiteral("BF")}},
               false);
    if (!m_error.isEmpty())
        return false;

    // Each name is filed with the state 可控, which has to match an entry of J_WuZhiZhuangTai
    // written above.
    BatchInsert toolNames(m_db, "J_WuZhiMingCheng", cols("WuZhiMingCheng,WuZhiZhuangTai,JianMa"));
    for (const auto& [name, jm] : Rows{{u("扭力扳手"), QStringLiteral("NLBS")},
                                       {u("光滑塞规"), QStringLiteral("GHSG")},
                                       {u("螺纹环规"), QStringLiteral("LWHG")},
                                       {u("螺纹塞规"), QStringLiteral("LWSG")},
                                       {u("力矩扳手"), QStringLiteral("LJBS")},
                                       {u("磁性表座"), QStringLiteral("CXBZ")},
                                       {u("钻模夹具"), QStringLiteral("ZMJJ")},
                                       {u("焊接夹具"), QStringLiteral("HJJJ")},
                                       {u("检验夹具"), QStringLiteral("JYJJ")},
                                       {u("试件成型模具"), QStringLiteral("SJCXMJ")}})
        toolNames.add({name, u("可控"), jm});
    if (!toolNames.flush())
        m_error = toolNames.error();

    BatchInsert kinds(m_db, "J_JiLiangLeiXing", cols("JiLiangLeiXing,JiLiang"));
    kinds.add({u("计量器具"), true});
    kinds.add({u("非计量器具"), false});
    BatchInsert inUse(m_db, "J_ZaiYong", cols("ZaiYongZhuangTai,ZaiYong"));
    inUse.add({u("在用"), true});
    inUse.add({u("不在用"), false});
    // If kinds fails, inUse is not flushed, so joining the two texts yields the message of the one
    // that failed.
    if (!kinds.flush() || !inUse.flush())
        m_error = kinds.error() + inUse.error();

    const QDateTime added(m_today.addYears(-3), QTime(9, 0));
    BatchInsert agencies(m_db, "J_JianDingDanWei",
                         cols("MingCheng,JianMa,Address,ZipCode,Tel,LianXiRen,LianXiRenTel,Operator,AddTime"));
    for (const Agency& a : Agencies())
        agencies.add({u(a.name), u(a.jianMa), u(a.address), QStringLiteral("310000"), u(a.tel), u(a.contact), phone(),
                      QStringLiteral("Admin"), added});
    BatchInsert makers(m_db, "J_ChangJia", cols("sname,bianhao,Address,Tel,LianXiRen,LianXiRenTel,Operator,AddTime"));
    QSet<QString> seenMakers;
    for (const Brand& b : Brands()) {
        // Several brands may share a maker, which is written once. The set's size after the
        // insertion is also its number, so the first maker gets CJ001.
        if (seenMakers.contains(u(b.maker)))
            continue;
        seenMakers.insert(u(b.maker));
        makers.add({u(b.maker), QStringLiteral("CJ%1").arg(seenMakers.size(), 3, 10, QLatin1Char('0')), t(""),
                    QStringLiteral("400-%1").arg(between(1000000, 9999999)), person(), phone(), QStringLiteral("Admin"),
                    added});
    }
    BatchInsert dealers(m_db, "J_JingXiaoShang",
                        cols("sname,bianhao,Address,Tel,LianXiRen,LianXiRenTel,Operator,AddTime"));
    int dealerNo = 0;
    for (const Dealer& d : Dealers())
        dealers.add({u(d.name), QStringLiteral("XS%1").arg(++dealerNo, 3, 10, QLatin1Char('0')), u(d.address), u(d.tel),
                     person(), phone(), QStringLiteral("Admin"), added});
    // All three are flushed even if one fails, but only the first error is kept.
    for (BatchInsert* b : {&agencies, &makers, &dealers})
        if (!b->flush() && m_error.isEmpty())
            m_error = b->error();
    if (!m_error.isEmpty())
        return false;

    // The inserts above left these keys to the database, so they are read back by name. This must
    // follow the flushes, since rows still queued would be missing from the maps.
    m_locationKeys = keysOf("J_FangZhiDiDian", "BianHao", "FangZhiDiDian");
    m_classKeys = keysOf("J_YiQiLeiBie", "BianHao", "YiQiLeiBie");
    m_metrologyKeys = keysOf("J_JiLiangLeiBie", "BianHao", "JiLiangLeiBie");
    m_departmentKeys = keysOf("J_ShiYongBuMen", "BuMenBianHao", "BuMenMingCheng");
    m_agencyKeys = keysOf("J_JianDingDanWei", "BianHao", "MingCheng");
    return m_error.isEmpty();
}

// Writes both category trees and the instrument names, and prepares the weighted lists for random
// choice. The categories must form a tree without cycles, as the climbs to the top node end only
// at a parent of 0.
bool Generator::categories()
{
    const QDateTime added(m_today.addYears(-3), QTime(9, 0));
    BatchInsert tree(m_db, "J_YiQiType", cols("ID,ParentID,Name,YeZi,Position,Operator,AddTime"));
    BatchInsert nameTree(m_db, "J_SheBeiLieBie", cols("ID,ParentID,Name,YeZi,Position,Operator,AddTime"));
    QHash<int, int> parentOf;
    int position = 0;
    for (const Category& c : Categories()) {
        parentOf.insert(c.id, c.parent);
        // One counter runs through the whole list, across all levels. A top-level node that comes
        // fifth gets position 5 in both trees, so positions in the name tree may have gaps.
        tree.add({c.id, c.parent, u(c.name), 0, ++position, QStringLiteral("Admin"), added});
        // The instrument-name categories are the top level of the instrument tree.
        if (c.parent == 0)
            nameTree.add({c.id, 0, u(c.name), 0, position, QStringLiteral("Admin"), added});
    }
    for (const Category& c : Categories()) {
        // Needs the complete parentOf, hence the second pass. With parents 12 -> 5 -> 0 the climb
        // from 12 stops at 5, and category 12 takes the code of 5. An id missing from the map
        // counts as having parent 0.
        int top = c.id;
        while (parentOf.value(top) != 0)
            top = parentOf.value(top);
        for (const Category& t : Categories())
            if (t.id == top)
                m_topCode.insert(c.id, u(t.code));
    }
    BatchInsert names(m_db, "J_SheBeiMingCheng", cols("SheBeiMingCheng,JianMa,CatalogID,Operator,AddTime"));
    for (int i = 0; i < int(Kinds().size()); ++i) {
        const Kind& k = Kinds()[i];
        int top = k.category;
        while (parentOf.value(top) != 0)
            top = parentOf.value(top);
        // Filed under the top node, not k.category itself, because J_SheBeiLieBie holds only
        // top-level categories.
        names.add({u(k.name), u(k.jianMa), top, QStringLiteral("Admin"), added});
        bool calibratedAccessory = false;
        // Looks for at least one accessory with a calibration period of its own; an index of -1
        // means the kind has no set.
        if (k.accessories >= 0)
            for (const Accessory& a : AccessorySets()[k.accessories])
                calibratedAccessory = calibratedAccessory || a.period > 0;
        // The index is entered once per unit of weight, so an even pick from the list meets a kind
        // of weight 3 three times as often as one of weight 1. A weight of 0 keeps the kind out of
        // both lists.
        for (int w = 0; w < k.weight; ++w) {
            m_kindWheel << i;
            if (calibratedAccessory)
                m_calibratedAccessoryWheel << i;
        }
    }
    // Works like the kinds: a state with a share of 25 per mille fills 25 places.
    for (int i = 0; i < int(States().size()); ++i)
        for (int w = 0; w < States()[i].perMille; ++w)
            m_stateWheel << i;
    for (BatchInsert* b : {&tree, &nameTree, &names})
        if (!b->flush() && m_error.isEmpty())
            m_error = b->error();
    return m_error.isEmpty();
}

// In PostgreSQL, rows written with explicit keys do not advance the column's sequence, and a later
// insert could then collide with them. Where the dialect returns an empty statement there is
// nothing to run.
bool Generator::finish()
{
    const Dialect sql(m_db);
    for (const auto& [table, key] :
         {std::pair{"C_FuJian", "BianHao"}, {"D_BiaoZhunWuZhi", "BianHao"}, {"D_ChuRuKuDengJi", "ChuRuKuDengJiID"}}) {
        const QString reset = sql.identityResetStatement(QLatin1String(table), QLatin1String(key));
        if (!reset.isEmpty() && !exec(reset))
            return false;
    }
    return true;
}

// The instruments and their records, the bulk of the demo: the stored due
// dates are filled once afterwards instead of by a trigger per row, and
// SQLite gets a larger page cache for the load (the indexes of a million rows
// do not fit the default one).
bool Generator::bulkInstruments()
{
    std::optional<QVariant> cacheSize;
    if (EngineOf(m_db) == Engine::SQLite) {
        cacheSize = ScalarValue(m_db, QStringLiteral("PRAGMA cache_size"));
        // SQLite reads a negative cache size as KiB, so this allows 256 MiB.
        QSqlQuery(m_db).exec(QStringLiteral("PRAGMA cache_size = -262144"));
    }
    // Upkeep must be suspended before the first row and resumed after the last. If a step fails,
    // the ones after it are skipped, and run() returns without committing.
    bool ok = SuspendDueDateUpkeep(m_db, &m_error) && instruments() && ResumeDueDateUpkeep(m_db, &m_error);
    // The old size is put back after a failure too, as the setting belongs to the connection and
    // not to the transaction.
    if (cacheSize && cacheSize->isValid())
        QSqlQuery(m_db).exec(QStringLiteral("PRAGMA cache_size = %1").arg(cacheSize->toLongLong()));
    return ok;
}

// counts may be null and is filled only after the commit, so a failed run leaves it untouched.
bool Generator::run(DemoCounts* counts)
{
    // Zero is accepted; a negative number is refused before the transaction starts.
    if (m_opt.instruments < 0) {
        m_error = QStringLiteral("仪器台数不能为负数");
        return false;
    }
    Transaction tx(m_db);
    if (!tx.isActive()) {
        m_error = tx.errorText();
        return false;
    }
    if (m_opt.replaceExisting) {
        if (!wipe())
            return false;
    } else {
        const QStringList inUse = DemoTablesInUse(m_db, &m_error);
        // Must be tested before the list: a failed query returns an empty list too, which would
        // pass for a database without data.
        if (!m_error.isEmpty())
            return false;
        if (!inUse.isEmpty()) {
            // D_YiQiSheBei is named first if it holds data. With it and two other tables in use
            // the message reads "D_YiQiSheBei 等 3 个表".
            const QString first =
                inUse.contains(QStringLiteral("D_YiQiSheBei")) ? QStringLiteral("D_YiQiSheBei") : inUse.first();
            m_error = inUse.size() == 1
                          ? QStringLiteral("数据库中已有数据 (%1)").arg(first)
                          : QStringLiteral("数据库中已有数据 (%1 等 %2 个表)").arg(first).arg(inUse.size());
            return false;
        }
    }
    // The first failing step ends the chain. Dictionaries come before the instruments because they
    // fill the key maps, and categories because they fill the weighted lists; finish() is last,
    // when all keys are written.
    if (!users() || !dictionaries() || !categories() || !bulkInstruments() || !tools() || !certificates() ||
        !standards() || !documents() || !registrations() || !finish())
        return false;
    if (!tx.commit()) {
        m_error = tx.errorText();
        return false;
    }
    // Fresh statistics, so that the planner knows the tables' sizes at once
    // (without them it takes the new tables for empty and picks poor plans),
    // and a vacuum, so that index-only scans need not visit the rows. Neither
    // can be prepared; VACUUM only outside a transaction. Not fatal: the server
    // catches up by itself.
    const QString statistics = Dialect(m_db).statisticsStatement(DemoTables(), Transaction::inTransaction(m_db));
    if (!statistics.isEmpty())
        QSqlQuery(m_db).exec(statistics);
    if (counts) {
        // These batches count the rows passed to them, which saves a query per table.
        counts->instruments = m_instr->rows();
        counts->calibrations = m_cal->rows();
        counts->borrowings = m_borrow->rows();
        counts->openBorrowings =
            ScalarValue(m_db, QStringLiteral("SELECT COUNT(*) FROM C_JieYongJiLv WHERE JiLvType = 1 "
                                             "AND GuiHuanRiQi IS NULL"))
                .toInt();
        counts->repairs = m_repair->rows();
        counts->maintenance = m_maint->rows();
        counts->checks = m_check->rows();
        counts->documents = m_doc->rows();
        counts->accessories = m_acc->rows();
        counts->accessoryCalibrations = m_accCal->rows();
        counts->stops = m_stop->rows();
        counts->scraps = m_scrap->rows();
        // Counting whole tables gives the generated rows only, since these tables were emptied or
        // found empty at the start.
        counts->tools = ScalarValue(m_db, QStringLiteral("SELECT COUNT(*) FROM D_BiaoZhunWuZhi")).toInt();
        counts->certificates = ScalarValue(m_db, QStringLiteral("SELECT COUNT(*) FROM D_ZhengShuInfo")).toInt();
        counts->standards = ScalarValue(m_db, QStringLiteral("SELECT COUNT(*) FROM D_BiaoZhunInfo")).toInt();
        counts->registrations = ScalarValue(m_db, QStringLiteral("SELECT COUNT(*) FROM D_ChuRuKuDengJi")).toInt();
    }
    return true;
}

} // namespace demo

// Used for emptying, for the check for existing data and for the statistics. wipe() deletes in
// this order, so a table that refers to another has to stand before it: the C_ records before
// their D_ tables, the J_ dictionaries after both. A table newly filled by the generator belongs
// here as well.
QStringList DemoTables()
{
    return demo::cols(
        "C_F_JianDingRiQi,C_FuJian,JianDingRiQi_File,C_JianDingRiQi,C_JieYongJiLv,C_WeiXiuJiLv,C_BaoYangJiLu,"
        "C_HeChaJiLu,C_SuiJiZiLiao,C_TingYongJiLv,C_BaoFeiJiLv,C_ChuRuKuJiLu,D_ChuRuKuDengJi,D_YiQiSheBei,"
        "C_B_JianDingRiQi,C_B_JieYongJiLv,C_B_BaoFeiJiLv,D_BiaoZhunWuZhi,Experience_File,Experience_Catalog,"
        "C_ZhengShu_File,C_ZhengShu_JiLu,"
        "D_ZhengShuInfo,C_BiaoZhun_File,C_BiaoZhun_JiLu,D_BiaoZhunInfo,J_YiQiType,J_SheBeiLieBie,"
        "J_ZhengShuType,J_BiaoZhunType,J_SheBeiMingCheng,J_SheBeiZhuangTai,J_YiQiLeiBie,J_JiLiangLeiBie,"
        "J_ShiYongBuMen,J_JianDingDanWei,J_ChangJia,J_JingXiaoShang,J_FangZhiDiDian,J_SuoYongWeiZhi,"
        "J_SheBeiPinPai,J_SheBeiDengJi,J_SheBeiJingDu,J_PeiShuDanWei,J_JieYongRen,J_WuZhiMingCheng,"
        "J_WuZhiZhuangTai,J_JiLiangLeiXing,J_ZaiYong,Staff_Privilege,Sys_Users");
}

// An empty list means either no data or a failed query; only error tells them apart, so a caller
// should pass it.
QStringList DemoTablesInUse(const QSqlDatabase& db, QString* error)
{
    QStringList out;
    for (const QString& table : DemoTables()) {
        // Admin and the rights a new database gives Admin are not data of the user's.
        QString where;
        if (table == QLatin1String("Sys_Users"))
            where = QStringLiteral(" WHERE UserID <> 1");
        else if (table == QLatin1String("Staff_Privilege"))
            where = QStringLiteral(" WHERE PARTY_ROLE_ID <> 1");
        // One row is enough to know that the table is in use, so large tables are not counted.
        QSqlQuery q = Exec(db, QStringLiteral("SELECT 1 FROM %1%2 LIMIT 1").arg(table, where));
        if (q.lastError().isValid()) {
            if (error)
                *error = q.lastError().text();
            return {};
        }
        if (q.next())
            out << table;
    }
    return out;
}

// The generator lives only for this call; its error text is copied out before it goes, if the
// caller wants it.
bool GenerateDemoData(const QSqlDatabase& db, const DemoOptions& options, DemoCounts* counts, QString* error)
{
    demo::Generator g(db, options);
    if (g.run(counts))
        return true;
    if (error)
        *error = g.error();
    return false;
}

// Sets only the number of instruments; the other options keep the defaults of DemoOptions, and no
// counts are returned.
bool SeedDemoData(const QSqlDatabase& db, QString* error, int instruments)
{
    DemoOptions options;
    options.instruments = instruments;
    return GenerateDemoData(db, options, nullptr, error);
}

} // namespace tarvex
