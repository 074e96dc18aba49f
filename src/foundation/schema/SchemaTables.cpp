/*
 * Describes the whole database layout as data: for every table its name, its columns with type and
 * size, its primary key and its indexes. Small builders produce the layouts that several tables
 * share, and buildTables gathers these and the tables written out in full into one list. That list
 * is made once, on the first request, and then shared read-only by every caller. Name lookups walk
 * it from the front, ignore case, and hand back pointers into it or null when nothing matches. No
 * database is touched here; the definitions are plain values for other code to read.
 */
#include "foundation/schema/SchemaModel.h"

namespace tarvex {

namespace {

// One-letter names keep the column lists below readable as tables. They sit in the unnamed
// namespace, so they cannot clash with the same letters in another source file. Integer is also
// the type of several primary keys, such as BianHao of D_YiQiSheBei and FileID of the document
// tables; those keys are not declared as automatically numbered, unlike the AutoInc ones.
constexpr auto I = ColType::Integer;
// Used for small codes, counts and some flags, for instance JiLvType, WakeDays, Del and Stop.
// Flags are therefore not of one type across the schema: Del is a SmallInt while IsNoGuiDang is a
// Bool, so code that reads or writes a flag has to look at the column's declared type first.
constexpr auto S = ColType::SmallInt;
// Each AutoInc column below is the whole primary key of its table, and no table has more than one.
// It need not come first in the column list: in J_SheBeiMingCheng it is the second column, after
// the name, so the key must be taken from the key list and not from the position.
constexpr auto A = ColType::AutoInc;
// Every Text column states a size as its third value, here from 10 to 300. The same kind of
// content may have different limits in different tables: BeiZhu is 255 in C_HeChaJiLu, 300 in
// C_BaoYangJiLu and 200 in the company dictionaries, so a text that fits one table may be too long
// for another.
constexpr auto T = ColType::Text;
// Takes no size, unlike Text. It is used for free text such as Trouble, Cause and Measure, and for
// BeiZhu in the two stock register tables, where the other tables declare BeiZhu as a sized Text.
// No index below contains a LongText column.
constexpr auto L = ColType::LongText;
// Not every date in the schema is a DateTime. D_YiQiSheBei also keeps dates as Text, for example
// CheckPlanDate, CheckExecDate and ChuChangRiQiStr. Those compare character by character, so
// "2020-9-1" sorts after "2020-10-1"; range tests and date ordering belong on the DateTime
// columns.
constexpr auto D = ColType::DateTime;
// In J_JiLiangLeiXing and J_ZaiYong a Bool stands beside the text shown for it, and these two
// tables declare no primary key. Code that goes through all tables must therefore accept an empty
// key list.
constexpr auto B = ColType::Bool;
// Unit prices (DanJia) are Double, so sums over them carry binary rounding: 0.1 + 0.2 does not
// give exactly 0.3. Totals are best rounded for display and not compared for equality. ShuLiang is
// a Double only in D_BiaoZhunWuZhi; elsewhere it is a SmallInt or an Integer.
constexpr auto F = ColType::Double;
// Used for the costs of calibrations and repairs, JianDingFeiYong and WeiXiuFeiYong, while prices
// are Double. An expression that adds a cost to a price therefore mixes two types.
constexpr auto M = ColType::Currency;
// Pictures and document contents live in the rows themselves, beside the descriptive columns. A
// query for a list does well to name its columns, since selecting all of them also fetches every
// picture or file. No Blob column is part of an index.
constexpr auto O = ColType::Blob;

// Builds one index from its column names, in the order given, and that order matters. With SBBH
// then BianHao, the entries (7,1), (7,4), (9,2) keep the records of 7 together and sorted by key,
// so the one with the highest key is found at the end of its group. A search by BianHao alone gets
// no such help. The names are plain strings: the compiler does not notice when a renamed column is
// left unchanged in an index or key list.
IndexDef ix(QStringList columns)
{
    // The list arrives by value, built from the braces at the call, so it can be moved into the
    // definition without another copy.
    return IndexDef{std::move(columns)};
}

// Manufacturers and sellers share one layout; only the caption of bianhao differs.
TableDef companyDictionary(const char* name)
{
    // The key is id, an automatic number, while bianhao is ordinary text of up to 50 characters.
    // This differs from most other J_ dictionaries, where BianHao is the automatic key and JianMa
    // holds a text code; this layout has no JianMa at all. Code shared between dictionaries must
    // therefore be told which columns to use. The index on sname serves lookups and sorting by
    // name. Any column added here appears in both J_ChangJia and J_JingXiaoShang.
    return {name,
            {
                {"sname", T, 200},
                {"id", A},
                {"bianhao", T, 50},
                {"Address", T, 200},
                {"ZipCode", T, 50},
                {"Tel", T, 50},
                {"LianXiRen", T, 50},
                {"LianXiRenTel", T, 50},
                {"BeiZhu", T, 200},
                {"Operator", T, 50},
                {"AddTime", D},
            },
            {"id"},
            {ix({"sname"})}};
}

// Catalog trees: generic ones carry YeZi, coded ones Code; the four editable trees add bookkeeping columns.
TableDef catalogTable(const char* name, bool coded, bool bookkeeping)
{
    // The part common to all trees. ParentID holds the ID of the node above, and its index lets
    // the children of a node be found without reading the whole table. ID is a plain Integer, so
    // the definition does not ask for automatic numbering. Starting from these three columns,
    // J_ZhengShuType (coded, with bookkeeping) ends up with 3 + 1 + 5 = 9 columns, and
    // Experience_Catalog (coded, without) with 3 + 1 = 4.
    TableDef t{name, {{"ID", I}, {"ParentID", I}, {"Name", T, 100}}, {"ID"}, {ix({"ParentID"})}};
    // A tree gets exactly one of the two columns, always in fourth place: Code is text, YeZi a
    // small integer. A query written for all trees can count on ID, ParentID and Name only; asking
    // for Code in J_YiQiType or for YeZi in J_ZhengShuType names a column that the table does not
    // have.
    if (coded)
        t.columns.push_back({"Code", T, 50});
    else
        t.columns.push_back({"YeZi", S});
    // Held in a list of its own so that the five columns keep the same order and types in each
    // tree that receives them. A column added here reaches J_YiQiType, J_SheBeiLieBie,
    // J_ZhengShuType and J_BiaoZhunType, but not Experience_Catalog.
    const std::vector<ColumnDef> extra{{"Del", S}, {"Stop", S}, {"Position", I}, {"Operator", T, 50}, {"AddTime", D}};
    // Appended after Code or YeZi, so the first four positions mean the same with and without
    // bookkeeping. A query on Experience_Catalog must not filter on Del or Stop or sort by
    // Position, because that table is built without them.
    if (bookkeeping)
        t.columns.insert(t.columns.end(), extra.begin(), extra.end());
    return t;
}

// Stored documents; the owner (a catalog or a record) is held in CatalogID.
TableDef fileTable(const char* name, bool withAddTime)
{
    // What CatalogID refers to depends on the table: a catalog for Experience_File, a calibration
    // record for JianDingRiQi_File, a certificate or a standard filing for the other two. The same
    // number may thus appear in several document tables for unrelated owners, and a FileID is
    // unique only within its own table. The definition states no link to the owner's table; the
    // index on CatalogID serves reading all documents of one owner.
    TableDef t{name,
               {
                   {"FileID", I},
                   {"CatalogID", I},
                   {"FileType", I},
                   {"FileName", T, 255},
                   {"FileExt", T, 50},
                   {"FileContent", O},
                   {"Operator", T, 50},
               },
               {"FileID"},
               {ix({"CatalogID"})}};
    // Added last so that the seven shared columns keep their places. Experience_File is built
    // without it and has 7 columns, the other three document tables have 8; a statement that sorts
    // or fills by AddTime does not fit Experience_File.
    if (withAddTime)
        t.columns.push_back({"AddTime", D});
    return t;
}

// Writes the schema out table by table. Where a key has two columns, as in Staff_Privilege,
// Sys_UsersSetFunc, Sys_UsersFunc and S_Vaule, the pair is unique and not each part: user 5 may
// hold rights 12 and 13, but (5,12) only once. The same column name may have another type
// elsewhere: SheBeiBianHao is Text in D_YiQiSheBei and Integer in C_ChuRuKuJiLu, WuZhiMingCheng is
// Integer in D_BiaoZhunWuZhi and Text in J_WuZhiMingCheng. Check both sides before joining on
// equal names.
std::vector<TableDef> buildTables()
{
    // Each entry is given by position: name, columns, key columns, indexes. The index list may be
    // left out, as for Sys_Func, and the key list may be empty, as for J_ZaiYong, but it cannot be
    // skipped when indexes follow. Indexes have a price on writing: D_YiQiSheBei has twelve, all
    // of them containing SheBeiBianHao and nine containing DanJia, so a changed price touches nine
    // index entries and a changed code twelve.
    std::vector<TableDef> tables;

    // Users and their login accounts.
    tables.push_back({"Sys_Users",
                      {
                          {"UserID", I},
                          {"UserZhangHao", T, 20},
                          {"UserName", T, 20},
                          {"UserPass", T, 255},
                          {"UserSetID", I},
                          {"Sex", T, 10},
                          {"ShenFenNumber", T, 50},
                          {"Burn", D},
                          {"UserState", S},
                          {"ChangPass", B},
                          {"Tel", T, 50},
                          {"Dept", T, 50},
                          {"Duty", T, 50},
                          {"Home", T, 200},
                          {"E_mail", T, 200},
                          {"Remark", T, 200},
                      },
                      {"UserID"},
                      {ix({"UserZhangHao"})}});

    // The schema version of the database: one row (see CurrentSchemaVersion).
    tables.push_back({"Sys_SchemaVersion",
                      {
                          {"ID", I},
                          {"Version", I},
                      },
                      {"ID"}});

    // The tree of rights.
    tables.push_back({"Privilege",
                      {
                          {"Privilege_Id", I},
                          {"Parent_Privilegeid", I},
                          {"Privilege_Name", T, 100},
                          {"PRIVILEGE_ORDER", I},
                          {"IsVisible", I},
                      },
                      {"Privilege_Id"}});

    // Rights held by each user.
    tables.push_back({"Staff_Privilege",
                      {
                          {"PARTY_ROLE_ID", I},
                          {"PRIVILEGE_ID", I},
                      },
                      {"PARTY_ROLE_ID", "PRIVILEGE_ID"}});

    // User groups.
    tables.push_back({"Sys_UsersSet",
                      {
                          {"UserSetID", I},
                          {"UserSetName", T, 50},
                      },
                      {"UserSetID"}});

    // Functions that can be granted to groups and accounts.
    tables.push_back({"Sys_Func",
                      {
                          {"FuncID", I},
                          {"FuncName", T, 50},
                      },
                      {"FuncID"}});

    // Functions of a user group.
    tables.push_back({"Sys_UsersSetFunc",
                      {
                          {"UserSetID", I},
                          {"FuncID", I},
                      },
                      {"UserSetID", "FuncID"}});

    // Functions granted to an account.
    tables.push_back({"Sys_UsersFunc",
                      {
                          {"UserZhangHao", T, 20},
                          {"FuncID", I},
                      },
                      {"UserZhangHao", "FuncID"}});

    // Company name, program name and background picture.
    tables.push_back({"S_UIConfigure",
                      {
                          {"ID", I},
                          {"CompanyName", T, 200},
                          {"SoftName", T, 50},
                          {"BackgroundPicture", O},
                      },
                      {"ID"}});

    // Reminder horizon for instrument calibrations.
    tables.push_back({"S_WakenConfig", {{"ID", I}, {"WakeDays", S}}, {"ID"}});

    // Reminder horizon for certificates.
    tables.push_back({"S_ZhengShuWakenConfig", {{"ID", I}, {"WakeDays", S}}, {"ID"}});

    // Reminder horizon for standards.
    tables.push_back({"S_BiaoZhunWakenConfig", {{"ID", I}, {"WakeDays", S}}, {"ID"}});

    // Value lists: the text shown for each stored code.
    tables.push_back({"S_Vaule",
                      {
                          {"Type", I},
                          {"Vaule", I},
                          {"ShiFou", T, 50},
                      },
                      {"Type", "Vaule"}});

    // Instruments.
    tables.push_back({"D_YiQiSheBei",
                      {
                          {"BianHao", I},
                          {"SheBeiBianHao", T, 50},
                          {"SheBeiMingCheng", T, 255},
                          {"XingHaoGuiGe", T, 50},
                          {"ChuChangBianHao", T, 255},
                          {"XiaCiJianDingRiQi", D},
                          {"SheBeiZhuangTai", T, 50},
                          {"LiangCheng", T, 50},
                          {"JingDu", T, 50},
                          {"JiLiang", B},
                          {"ShengChanRiQi", D},
                          {"ShengChanChangJia", T, 50},
                          {"GouRuRiQi", D},
                          {"DanJia", F},
                          {"ShuLiang", S},
                          {"QiYouRiQi", D},
                          {"ShiYouBuMen", T, 50},
                          {"FangZhiDiDian", T, 50},
                          {"YongTu", T, 50},
                          {"YiQiLeiBie", T, 50},
                          {"JiLiangLeiBie", T, 50},
                          {"JianDingZhouQi", I},
                          {"JianDingRiQi", D},
                          {"ZeRenRen", T, 50},
                          {"JianDingDanWei", T, 255},
                          {"JiBie", T, 50},
                          {"LuRuYuan", T, 50},
                          {"LuRuRiQi", D},
                          {"GongLv", T, 50},
                          {"ZhuangTai", T, 10},
                          {"ZaiYong", T, 50},
                          {"JianDingFeiYong", M},
                          {"JianDingJieGuo", T, 10},
                          {"BaoGuanRen", T, 50},
                          {"JieYongRen", T, 50},
                          {"JieYongRiQi", D},
                          {"FangZhiDiDian_ID", I},
                          {"IsNoInfoCar", B},
                          {"SuoYongWeiZhi", T, 200},
                          {"ZhiXingRiQi", D},
                          {"ZuZiRiQi", T, 50},
                          {"GuanLiFenLei", T, 50},
                          {"SheBeiWuCha", T, 50},
                          {"YunZuoJiLuOne", T, 50},
                          {"YunZuoJiLuTwo", T, 50},
                          {"YunZuoJiLuThree", T, 50},
                          {"JianDingJieLun", T, 50},
                          {"CunFanWeiZi", T, 200},
                          {"JianKangZhuangKuang", T, 50},
                          {"InputPeople", T, 50},
                          {"InputDate", D},
                          {"ModifyPeople", T, 50},
                          {"ModifyDate", D},
                          {"CatalogID", I},
                          {"JingXiaoShang", T, 255},
                          {"JingXiaoShangTel", T, 100},
                          {"EquipmentPic", O},
                          {"Picture", O},
                          {"Ext", T, 50},
                          {"ChuChangRiQiStr", T, 50},
                          {"GouMaiRiQiStr", T, 50},
                          {"QiYouRiQiStr", T, 50},
                          {"JiaoZhunLeiBie", T, 50},
                          {"SourcePlan", T, 50},
                          {"CheckPlan", T, 50},
                          {"CheckPlanDate", T, 50},
                          {"CheckExecDate", T, 50},
                          {"CheckMeans", T, 50},
                          {"GuZiBianHao", T, 50},
                          {"SheBeiPinPai", T, 100},
                          {"SheBeiDengJi", T, 100},
                          {"PeiShuDanWei", T, 100},
                          {"YiQiType", T, 100},
                          {"ZhengShuBianHao", T, 50},
                          {"InfoCarCode", T, 50},
                          {"IsNoCheck", B},
                          {"ZheJiuNianXian", I},
                          {"CanZhiLv", F},
                          {"BeiZhu", T, 250},
                          {"PeiTaoSheBei", T, 250},
                          {"ZhuYaoFuJian", T, 250},
                          {"SuiJiZiLiao", T, 250},
                          {"CaoZuoGuiCheng", T, 250},
                          {"WeiXiuJiLu", T, 250},
                          {"JianDingJiLu", T, 250},
                          // Derived from the latest records, kept by triggers (see DueDates).
                          {"DueJianDingRiQi", D},
                          {"DueHeChaRiQi", D},
                      },
                      {"BianHao"},
                      // A category's rows in code order, read per category: its codes need not lie together.
                      // Code then key: the ledger's order, so that a page of keys far down is read from the index
                      // (an offset reads every entry it skips: kept narrow). The wider one covers the query's
                      // counts and totals for a name, a state or a category without reading the wide rows,
                      // and a reminder list's first page in code order, due dates tested in the index.
                      {ix({"CatalogID", "SheBeiBianHao", "BianHao"}), ix({"SheBeiBianHao", "BianHao"}),
                       ix({"SheBeiBianHao", "BianHao", "SheBeiMingCheng", "SheBeiZhuangTai", "CatalogID", "DanJia",
                           "DueJianDingRiQi", "DueHeChaRiQi"}),
                       // Name then key: the list sorted by name pages from it, a row's place in it is counted;
                       // with the price and the code, a name criterion counts, totals and pages its rows from
                       // it alone.
                       ix({"SheBeiMingCheng", "BianHao", "DanJia", "SheBeiBianHao"}),
                       // So do brand, grade and state criteria from theirs; serial and asset numbers, nearly
                       // all distinct, are tested along theirs, a fraction of the table's size.
                       ix({"SheBeiPinPai", "BianHao", "DanJia", "SheBeiBianHao"}),
                       ix({"SheBeiZhuangTai", "BianHao", "DanJia", "SheBeiBianHao"}),
                       ix({"SheBeiDengJi", "BianHao", "DanJia", "SheBeiBianHao"}),
                       ix({"ChuChangBianHao", "BianHao", "DanJia", "SheBeiBianHao"}),
                       ix({"GuZiBianHao", "BianHao", "DanJia", "SheBeiBianHao"}),
                       // A purchase-date range is read from this one.
                       ix({"GouRuRiQi", "BianHao", "DanJia", "SheBeiBianHao"}),
                       // The reminder lists count and page their keys from these alone; with key and price,
                       // so does the query's 下次检定 criterion.
                       ix({"DueJianDingRiQi", "SheBeiZhuangTai", "SheBeiBianHao", "BianHao", "DanJia"}),
                       ix({"DueHeChaRiQi", "SheBeiZhuangTai", "SheBeiBianHao"})}});

    // Tools (TaiZhangType 1) and fixtures (TaiZhangType 2).
    tables.push_back({"D_BiaoZhunWuZhi",
                      {
                          {"BianHao", A},
                          {"WuZhiBianHao", T, 50},
                          {"WuZhiMingCheng", I},
                          {"ZhuangTai", I},
                          {"XingHaoGuiGe", T, 50},
                          {"DengJiJingDu", T, 50},
                          {"ShengChanChangJia", T, 50},
                          {"GouRuRiQi", D},
                          {"DanJia", F},
                          {"ShuLiang", F},
                          {"JianDingRiQi", D},
                          {"JianDingZhouQi", I},
                          {"XiaCiJianDingRiQi", D},
                          {"ShiYongBuMen", I},
                          {"ShiYongYiQi", T, 50},
                          {"ZeRenRen", T, 50},
                          {"LuRuYuan", T, 50},
                          {"LuRuRiQi", D},
                          {"YouXiaoQi", D},
                          {"JianDingBuMen", I},
                          {"JianDingJiLu", T, 50},
                          {"BeiZhu", T, 255},
                          {"BaoGuanRen", T, 50},
                          {"JieYongRen", T, 50},
                          {"JieYongRiQi", D},
                          {"FangZhiDiDian_ID", I},
                          {"IsNoInfoCar", B},
                          {"JiLiang", B},
                          {"ChuChangBianHao", T, 50},
                          {"TaiZhangType", S},
                      },
                      {"BianHao"},
                      {ix({"TaiZhangType"}), ix({"WuZhiBianHao"})}});

    // Registrations of the stock and borrowing registers.
    tables.push_back({"D_ChuRuKuDengJi",
                      {
                          {"ChuRuKuDengJiID", A},
                          {"ProjectNum", T, 100},
                          {"ProjectName", T, 255},
                          {"DengJiNum", T, 100},
                          {"DengJiRiQi", D},
                          {"ZeRenRen", T, 50},
                          {"JingShouRen", T, 50},
                          {"BuMenFuZeRen", T, 50},
                          {"BeiZhu", L},
                          {"InputPeople", T, 50},
                          {"InputDate", D},
                          {"JieYongBuMen", T, 200},
                          {"ModifyPeople", T, 50},
                          {"ModifyDate", D},
                          {"JieYongRen", T, 50},
                      },
                      {"ChuRuKuDengJiID"},
                      {ix({"DengJiNum"})}});

    // Certificates.
    tables.push_back({"D_ZhengShuInfo",
                      {
                          {"ZhengShuID", I},
                          {"CatalogID", I},
                          {"ZhengShuBianHao", T, 50},
                          {"ZhengShuName", T, 200},
                          {"FaZhengDanWei", T, 200},
                          {"FaZhengRiQi", D},
                          {"YouXiaoRiQi", D},
                          {"HuanZhengRiQi", D},
                          {"BeiZhu", T, 255},
                          {"ChengPinInfoKeyID", T, 50},
                          {"Ext", T, 50},
                          {"Operator", T, 50},
                          {"AddTime", D},
                      },
                      {"ZhengShuID"},
                      {ix({"CatalogID"}), ix({"ZhengShuBianHao"})}});

    // Standard filings.
    tables.push_back({"D_BiaoZhunInfo",
                      {
                          {"BiaoZhunID", I},
                          {"CatalogID", I},
                          {"BiaoZhunBianHao", T, 50},
                          {"BeiAnHao", T, 50},
                          {"BiaoZhunName", T, 200},
                          {"FaZhengDanWei", T, 200},
                          {"FaZhengRiQi", D},
                          {"YouXiaoRiQi", D},
                          {"HuanZhengRiQi", D},
                          {"BeiZhu", T, 255},
                          {"ChengPinInfoKeyID", T, 50},
                          {"Ext", T, 50},
                          {"Operator", T, 50},
                          {"AddTime", D},
                      },
                      {"BiaoZhunID"},
                      {ix({"CatalogID"}), ix({"BiaoZhunBianHao"})}});

    // Calibrations of an instrument.
    tables.push_back({"C_JianDingRiQi",
                      {
                          {"BianHao", A},
                          {"SBBH", I},
                          {"JianDingDanWei", T, 100},
                          {"JianDingRiQi", D},
                          {"JianDingJieGuo", T, 255},
                          {"JianDingJieLun", T, 100},
                          {"ZhengShuBianHao", T, 50},
                          {"JianDingRen", T, 50},
                          {"BeiZhu", T, 255},
                          {"IsNoBiaoShiFaFang", B},
                          {"JianDingFeiYong", M},
                          {"IsNoJieGuoQueRen", B},
                          {"IsNoGuiDang", B},
                      },
                      {"BianHao"},
                      {ix({"SBBH", "BianHao"})}});

    // Calibrations of an accessory.
    tables.push_back({"C_F_JianDingRiQi",
                      {
                          {"BianHao", A},
                          {"FJBH", I},
                          {"JianDingDanWei", T, 100},
                          {"JianDingRiQi", D},
                          {"JianDingJieGuo", T, 255},
                          {"JianDingJieLun", T, 100},
                          {"ZhengShuBianHao", T, 50},
                          {"JianDingRen", T, 50},
                          {"BeiZhu", T, 255},
                          {"IsNoBiaoShiFaFang", B},
                          {"JianDingFeiYong", M},
                          {"IsNoJieGuoQueRen", B},
                          {"IsNoGuiDang", B},
                      },
                      {"BianHao"},
                      {ix({"FJBH", "BianHao"})}});

    // Usage, borrowing and return records of an instrument.
    tables.push_back({"C_JieYongJiLv",
                      {
                          {"BianHao", A},
                          {"SBBH", I},
                          {"JiLvType", S},
                          {"JieYongRen", T, 50},
                          {"JieYongRiQi", D},
                          {"GuiHuanRiQi", D},
                          {"GuiHuanRen", T, 50},
                          {"BeiZhu", T, 255},
                          {"ZhuangTai", T, 50},
                          {"ShuLiang", S},
                          {"JieYongBuMen", T, 200},
                          {"JieYongJingShouRen", T, 50},
                          {"GuiHuanYanShouRen", T, 50},
                          {"GuiHuanZhuangKuang", T, 200},
                          {"JieYongBanZu", T, 100},
                          {"JieYongRenGongHao", T, 50},
                          {"JieYongLinkmanTel", T, 100},
                          {"JieYongTianShu", I},
                      },
                      {"BianHao"},
                      {ix({"SBBH", "JiLvType", "BianHao"})}});

    // Repairs of an instrument.
    tables.push_back({"C_WeiXiuJiLv",
                      {
                          {"BianHao", A},
                          {"SBBH", I},
                          {"WeiXiuRiQi", D},
                          {"WeiXiuNeiRong", T, 200},
                          {"WeiXiuJieGuo", T, 50},
                          {"BaoXiuRiQi", D},
                          {"IsNoBiaoShiFaFang", B},
                          {"IsNoGuiDang", B},
                          {"BeiZhu", T, 255},
                          {"WeiXiuFeiYong", M},
                          {"WeiXiuDanWei", T, 200},
                          {"SunHuaiYuanYin", T, 200},
                          {"ShiYongBuMen", T, 100},
                          {"ShiYongRen", T, 50},
                          {"WeiXiuCiShu", I},
                      },
                      {"BianHao"},
                      {ix({"SBBH", "BianHao"})}});

    // Maintenance of an instrument.
    tables.push_back({"C_BaoYangJiLu",
                      {
                          {"BianHao", A},
                          {"SBBH", I},
                          {"XuHao", I},
                          {"sName", T, 200},
                          {"ShuLiang", I},
                          {"BaoYangRiQi", D},
                          {"BaoYangNeiRong", T, 200},
                          {"BaoYangRen", T, 50},
                          {"YanShouRen", T, 50},
                          {"IsNoGuiDang", B},
                          {"BeiZhu", T, 300},
                      },
                      {"BianHao"},
                      {ix({"SBBH", "BianHao"})}});

    // Periodic checks of an instrument.
    tables.push_back({"C_HeChaJiLu",
                      {
                          {"BianHao", A},
                          {"SBBH", I},
                          {"HeChaDanWei", T, 200},
                          {"HeChaRiQi", D},
                          {"HeChaJieGuo", T, 10},
                          {"HeChaRen", T, 50},
                          {"ZhengShuBianHao", T, 50},
                          {"IsNoJieGuoQueRen", B},
                          {"IsNoBiaoShiFaFang", B},
                          {"IsNoGuiDang", B},
                          {"BeiZhu", T, 255},
                      },
                      {"BianHao"},
                      {ix({"SBBH", "BianHao"})}});

    // Scrapping of an instrument.
    tables.push_back({"C_BaoFeiJiLv",
                      {
                          {"BianHao", A},
                          {"SBBH", I},
                          {"ShenQingRiQi", D},
                          {"ShenQingRen", T, 50},
                          {"IsNoPiFu", B},
                          {"BaoFeiRiQi", D},
                          {"IsNoGuiDang", B},
                          {"BeiZhu", T, 255},
                      },
                      {"BianHao"},
                      {ix({"SBBH", "BianHao"})}});

    // Stopping of an instrument.
    tables.push_back({"C_TingYongJiLv",
                      {
                          {"BianHao", A},
                          {"SBBH", I},
                          {"TingYongRiQi", D},
                          {"ShenQingRiQi", D},
                          {"ShenQingRen", T, 50},
                          {"IsNoPiFu", B},
                          {"IsNoGuiDang", B},
                          {"HuiFuShiYongRiQi", D},
                          {"BeiZhu", T, 255},
                      },
                      {"BianHao"},
                      {ix({"SBBH", "BianHao"})}});

    // Accessories of an instrument.
    tables.push_back({"C_FuJian",
                      {
                          {"BianHao", A},
                          {"SBBH", I},
                          {"XuHao", I},
                          {"sName", T, 200},
                          {"XingHao", T, 100},
                          {"ChangJia", T, 100},
                          {"ChuChangBianHao", T, 50},
                          {"ShuLiang", I},
                          {"JianDingZhouQi", I},
                          {"IsNoGuiDang", B},
                          {"BeiZhu", T, 255},
                          // Derived from the latest calibration record, kept by triggers (see DueDates).
                          {"DueJianDingRiQi", D},
                      },
                      {"BianHao"},
                      // Due ones in a range with their instrument and place: the reminder list reads no row.
                      {ix({"SBBH", "BianHao"}), ix({"DueJianDingRiQi", "SBBH", "XuHao"})}});

    // Accompanying documents of an instrument.
    tables.push_back({"C_SuiJiZiLiao",
                      {
                          {"BianHao", A},
                          {"SBBH", I},
                          {"XuHao", I},
                          {"sName", T, 200},
                          {"ShuLiang", I},
                          {"IsNoGuiDang", B},
                          {"BeiZhu", T, 255},
                      },
                      {"BianHao"},
                      {ix({"SBBH", "BianHao"})}});

    // Calibrations of a tool or fixture.
    tables.push_back({"C_B_JianDingRiQi",
                      {
                          {"BianHao", A},
                          {"SBBH", I},
                          {"JianDingDanWei", T, 100},
                          {"JianDingRiQi", D},
                          {"JianDingJieGuo", T, 10},
                      },
                      {"BianHao"},
                      {ix({"SBBH", "BianHao"})}});

    // Borrowing of a tool or fixture.
    tables.push_back({"C_B_JieYongJiLv",
                      {
                          {"BianHao", A},
                          {"SBBH", I},
                          {"JieYongRen", T, 50},
                          {"JieYongRiQi", D},
                          {"GuiHuanRiQi", D},
                          {"GuiHuanRen", T, 50},
                      },
                      {"BianHao"},
                      {ix({"SBBH", "BianHao"})}});

    // Scrapping of a tool or fixture.
    tables.push_back({"C_B_BaoFeiJiLv",
                      {
                          {"BianHao", A},
                          {"SBBH", I},
                          {"TingYongRiQi", D},
                          {"ShenQingRiQi", D},
                          {"ShenQingRen", T, 50},
                          {"IsNoPiFu", B},
                          {"BaoFeiRiQi", D},
                      },
                      {"BianHao"},
                      {ix({"SBBH", "BianHao"})}});

    // Instruments of a stock or borrowing registration.
    tables.push_back({"C_ChuRuKuJiLu",
                      {
                          {"ChuRuKuJiLuID", A},
                          {"ChuRuKuDengJiID", I},
                          {"SheBeiBianHao", I},
                          {"LingYongRiQi", D},
                          {"LingYongWeiZhi", T, 200},
                          {"GuiHuanRiQi", D},
                          {"GuiHuanWeiZhi", T, 200},
                          {"YiQiZhuangTai", S},
                          {"BeiZhu", L},
                          {"InputPeople", T, 50},
                          {"InputDate", D},
                      },
                      {"ChuRuKuJiLuID"},
                      {ix({"ChuRuKuDengJiID"}), ix({"SheBeiBianHao", "YiQiZhuangTai"})}});

    // History of a certificate.
    tables.push_back({"C_ZhengShu_JiLu",
                      {
                          {"ZhengShuJiLuID", I},
                          {"ZhengShuID", I},
                          {"ZhengShuBianHao", T, 50},
                          {"ZhengShuName", T, 200},
                          {"FaZhengDanWei", T, 200},
                          {"FaZhengRiQi", D},
                          {"YouXiaoRiQi", D},
                          {"HuanZhengRiQi", D},
                          {"BeiZhu", T, 255},
                          {"Ext", T, 50},
                          {"Operator", T, 50},
                          {"AddTime", D},
                      },
                      {"ZhengShuJiLuID"},
                      {ix({"ZhengShuID"})}});

    // History of a standard filing.
    tables.push_back({"C_BiaoZhun_JiLu",
                      {
                          {"BiaoZhunJiLuID", I},
                          {"BiaoZhunID", I},
                          {"BiaoZhunBianHao", T, 50},
                          {"BeiAnHao", T, 50},
                          {"BiaoZhunName", T, 200},
                          {"FaZhengDanWei", T, 200},
                          {"FaZhengRiQi", D},
                          {"YouXiaoRiQi", D},
                          {"HuanZhengRiQi", D},
                          {"BeiZhu", T, 255},
                          {"Ext", T, 50},
                          {"Operator", T, 50},
                          {"AddTime", D},
                      },
                      {"BiaoZhunJiLuID"},
                      {ix({"BiaoZhunID"})}});

    // Documents filed in the document manager's catalogs.
    tables.push_back(fileTable("Experience_File", false));
    // Documents of a calibration record.
    tables.push_back(fileTable("JianDingRiQi_File", true));
    // Documents of a certificate.
    tables.push_back(fileTable("C_ZhengShu_File", true));
    // Documents of a standard filing.
    tables.push_back(fileTable("C_BiaoZhun_File", true));

    // Picture records of the picture viewer.
    tables.push_back({"Experience_Content",
                      {
                          {"ID", I},
                          {"CatalogID", I},
                          {"RepairCode", T, 200},
                          {"EquipmentID", T, 200},
                          {"Picture", O},
                          {"Ext", T, 50},
                          {"Position", I},
                          {"Auditing", S},
                          {"Operator", T, 50},
                          {"AddTime", D},
                          {"Trouble", L},
                          {"Cause", L},
                          {"Measure", L},
                      },
                      {"ID"},
                      {ix({"CatalogID"})}});

    // Instrument names, filed under instrument-name categories.
    tables.push_back({"J_SheBeiMingCheng",
                      {
                          {"SheBeiMingCheng", T, 50},
                          {"BianHao", A},
                          {"JianMa", T, 50},
                          {"CatalogID", I},
                          {"Operator", T, 50},
                          {"AddTime", D},
                      },
                      {"BianHao"},
                      {ix({"CatalogID"}), ix({"SheBeiMingCheng"}), ix({"JianMa"})}});

    // Instrument states.
    tables.push_back({"J_SheBeiZhuangTai",
                      {
                          {"SheBeiZhuangTai", T, 50},
                          {"BianHao", A},
                          {"JianMa", T, 50},
                      },
                      {"BianHao"},
                      {ix({"SheBeiZhuangTai"}), ix({"JianMa"})}});

    // Instrument kinds.
    tables.push_back({"J_YiQiLeiBie",
                      {
                          {"YiQiLeiBie", T, 50},
                          {"BianHao", A},
                          {"JianMa", T, 50},
                      },
                      {"BianHao"},
                      {ix({"YiQiLeiBie"}), ix({"JianMa"})}});

    // Metrology kinds.
    tables.push_back({"J_JiLiangLeiBie",
                      {
                          {"JiLiangLeiBie", T, 50},
                          {"BianHao", A},
                          {"JianMa", T, 50},
                      },
                      {"BianHao"},
                      {ix({"JiLiangLeiBie"}), ix({"JianMa"})}});

    // Departments.
    tables.push_back({"J_ShiYongBuMen",
                      {
                          {"BuMenMingCheng", T, 50},
                          {"BuMenBianHao", A},
                          {"JianMa", T, 50},
                      },
                      {"BuMenBianHao"},
                      {ix({"BuMenMingCheng"}), ix({"JianMa"})}});

    // Calibration bodies.
    tables.push_back({"J_JianDingDanWei",
                      {
                          {"MingCheng", T, 50},
                          {"BianHao", A},
                          {"JianMa", T, 50},
                          {"Address", T, 200},
                          {"ZipCode", T, 50},
                          {"Tel", T, 50},
                          {"LianXiRen", T, 50},
                          {"LianXiRenTel", T, 50},
                          {"BeiZhu", T, 200},
                          {"Operator", T, 50},
                          {"AddTime", D},
                      },
                      {"BianHao"},
                      {ix({"MingCheng"}), ix({"JianMa"})}});

    // Manufacturers.
    tables.push_back(companyDictionary("J_ChangJia"));
    // Sellers.
    tables.push_back(companyDictionary("J_JingXiaoShang"));

    // Storage locations.
    tables.push_back({"J_FangZhiDiDian",
                      {
                          {"FangZhiDiDian", T, 50},
                          {"BianHao", A},
                          {"JianMa", T, 50},
                          {"Operator", T, 50},
                          {"AddTime", D},
                      },
                      {"BianHao"},
                      {ix({"FangZhiDiDian"}), ix({"JianMa"})}});

    // Places of use.
    tables.push_back({"J_SuoYongWeiZhi",
                      {
                          {"SuoYongWeiZhi", T, 200},
                          {"BianHao", A},
                          {"JianMa", T, 50},
                          {"Operator", T, 50},
                          {"AddTime", D},
                      },
                      {"BianHao"},
                      {ix({"SuoYongWeiZhi"}), ix({"JianMa"})}});

    // Instrument brands.
    tables.push_back({"J_SheBeiPinPai",
                      {
                          {"SheBeiPinPai", T, 200},
                          {"BianHao", A},
                          {"JianMa", T, 50},
                          {"Operator", T, 50},
                          {"AddTime", D},
                      },
                      {"BianHao"},
                      {ix({"SheBeiPinPai"}), ix({"JianMa"})}});

    // Instrument grades.
    tables.push_back({"J_SheBeiDengJi",
                      {
                          {"SheBeiDengJi", T, 100},
                          {"BianHao", A},
                          {"JianMa", T, 50},
                          {"Operator", T, 50},
                          {"AddTime", D},
                      },
                      {"BianHao"},
                      {ix({"SheBeiDengJi"}), ix({"JianMa"})}});

    // Instrument accuracies.
    tables.push_back({"J_SheBeiJingDu",
                      {
                          {"SheBeiJingDu", T, 100},
                          {"BianHao", A},
                          {"JianMa", T, 50},
                          {"Operator", T, 50},
                          {"AddTime", D},
                      },
                      {"BianHao"},
                      {ix({"SheBeiJingDu"}), ix({"JianMa"})}});

    // Managing departments.
    tables.push_back({"J_PeiShuDanWei",
                      {
                          {"PeiShuDanWei", T, 100},
                          {"BianHao", A},
                          {"JianMa", T, 50},
                          {"Operator", T, 50},
                          {"AddTime", D},
                      },
                      {"BianHao"},
                      {ix({"PeiShuDanWei"}), ix({"JianMa"})}});

    // People; the name is held in a column called FangZhiDiDian.
    tables.push_back({"J_JieYongRen",
                      {
                          {"FangZhiDiDian", T, 50},
                          {"BianHao", A},
                          {"JianMa", T, 50},
                      },
                      {"BianHao"},
                      {ix({"FangZhiDiDian"}), ix({"JianMa"})}});

    // Tool names.
    tables.push_back({"J_WuZhiMingCheng",
                      {
                          {"WuZhiMingCheng", T, 50},
                          {"BianHao", A},
                          {"WuZhiZhuangTai", T, 10},
                          {"JianMa", T, 50},
                      },
                      {"BianHao"},
                      {ix({"WuZhiMingCheng"}), ix({"JianMa"})}});

    // Tool states.
    tables.push_back({"J_WuZhiZhuangTai",
                      {
                          {"WuZhiZhuangTai", T, 50},
                          {"BianHao", A},
                          {"JianMa", T, 50},
                      },
                      {"BianHao"},
                      {ix({"WuZhiZhuangTai"}), ix({"JianMa"})}});

    // Texts shown for an instrument's metrology flag.
    tables.push_back({"J_JiLiangLeiXing",
                      {
                          {"JiLiangLeiXing", T, 20},
                          {"JiLiang", B},
                      },
                      {}});

    // In-use states offered by the instrument query.
    tables.push_back({"J_ZaiYong",
                      {
                          {"ZaiYongZhuangTai", T, 10},
                          {"ZaiYong", B},
                      },
                      {}});

    // Instrument categories.
    tables.push_back(catalogTable("J_YiQiType", false, true));
    // Instrument-name categories.
    tables.push_back(catalogTable("J_SheBeiLieBie", false, true));
    // Certificate categories.
    tables.push_back(catalogTable("J_ZhengShuType", true, true));
    // Standard categories.
    tables.push_back(catalogTable("J_BiaoZhunType", true, true));
    // Document catalogs.
    tables.push_back(catalogTable("Experience_Catalog", true, false));

    // The tables stay in the order in which they were added, and lookups search in that order.
    // Table names must therefore differ by more than case: with two entries such as J_ZaiYong and
    // j_zaiyong, the second could never be found by name. The list leaves the function by move or
    // in place, so the definitions are not copied here.
    return tables;
}

// The one rule for comparing names, used for tables and columns alike: letter case is ignored,
// everything else must match exactly. The schema itself mixes cases, with Privilege_Id in one
// table and PRIVILEGE_ID in another, and a search for "privilege_id" finds either. Blanks are not
// trimmed and quotes or brackets are not removed, so "Sys_Users " with a trailing space does not
// match. An empty or null string matches none of the names defined here.
bool sameName(const char* a, const QString& b)
{
    // The literal is wrapped, not converted to a QString, so a search through many names allocates
    // nothing for each comparison. Latin-1 reads one byte as one character, which is exact for the
    // plain ASCII names used here; a name with other characters stored as UTF-8 would be read as
    // several characters each and fail to match.
    return b.compare(QLatin1String(a), Qt::CaseInsensitive) == 0;
}

} // namespace

// Finds a column by name, ignoring case, by walking the list from the front. The result points
// into this table's own column vector: it stays valid as long as the table exists and its columns
// are not changed. For a table taken from schemaTables that means until the program shuts down;
// for a temporary TableDef the pointer is dead once the temporary is gone.
const ColumnDef* TableDef::column(const QString& name) const
{
    // The loop variable has to be a reference, because its address is returned. With a copy, the
    // pointer would refer to a local object that ends with the loop step.
    for (const ColumnDef& c : columns) {
        // The first match ends the search, so column names within one table must differ by more
        // than case; a second column such as "name" beside "Name" would never be returned.
        if (sameName(c.name, name))
            return &c;
    }
    // An unknown column is an ordinary outcome and is reported by null, without a message or an
    // exception. Callers have to test the result before using it, above all for columns that only
    // some of the similar tables have, such as Code, YeZi or AddTime.
    return nullptr;
}

// Gives access to the one shared list. It is handed out as a const reference, so callers can
// neither add tables nor change them, and pointers obtained through findTable and column stay
// valid because the vectors never grow after they are built.
const std::vector<TableDef>& schemaTables()
{
    // Built on the first call and not at program start, so code that runs while other static
    // objects are being initialised still gets a complete list. The language makes this step safe
    // across threads: later callers wait until the first has finished. If building throws, the
    // next call tries again. buildTables and its helpers must not call schemaTables or findTable,
    // since entering this initialisation again from within itself is undefined behaviour.
    static const std::vector<TableDef> tables = buildTables();
    // Callers should bind the result to a reference. Assigning it to a plain auto variable copies
    // every definition, and pointers taken from that copy end with it.
    return tables;
}

// Finds a table by name, ignoring case, and returns a pointer into the shared list or null. The
// first call in the program may also build the list. Together with column it answers questions
// about a single field: findTable("c_fujian") gives C_FuJian, and column("xuhao") on that result
// gives its Integer column XuHao.
const TableDef* findTable(const QString& name)
{
    // Taken by reference for the same reason as in column: the address returned must be that of
    // the entry in the shared list. Each lookup compares names one after another, so a caller that
    // needs a table repeatedly can keep the pointer and need not search again.
    for (const TableDef& t : schemaTables()) {
        // Only whole names match. "File" does not find Experience_File, and a name with a schema
        // or database prefix in front finds nothing.
        if (sameName(t.name, name))
            return &t;
    }
    // Reached after every name has been compared, also for an empty name. The null must be checked
    // before column is called on the result, as in findTable(name)->column(field), because the
    // call would otherwise go through a null pointer.
    return nullptr;
}

} // namespace tarvex
