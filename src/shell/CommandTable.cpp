/*
 * Holds the main window's menus, commands and toolbar buttons as plain data and decides which
 * entries an account may use. Entries refer to each other by objectName: a command names its
 * enclosing menu, a toolbar button the command it mirrors. Both tables are built on first use and
 * then shared. For gating, AccountGateFacts wraps the database reads in functions that remember
 * their answers, and IsPermitted calls them only when an entry's gate asks for them.
 */
#include "shell/CommandTable.h"

#include "access/Rights.h"
#include "foundation/base/Privileges.h"

#include <memory>
#include <optional>

namespace tarvex {

namespace {

// The braces fill CommandDef by position, so the order here must follow its fields. The empty
// parent places the menu on the menu bar. Captions are decoded as UTF-8, but names as Latin-1, so
// names should stay plain ASCII.
CommandDef menu(const char* name, const char* caption, CommandGate gate = CommandGate::Always, int right = 0)
{
    return {true, QString::fromLatin1(name), QString::fromUtf8(caption), {}, false, gate, right};
}

// The group flag and the gate have no defaults here, so each submenu has to state both.
CommandDef submenu(const char* name, const char* caption, const char* parent, bool group, CommandGate gate,
                   int right = 0)
{
    return {true, QString::fromLatin1(name), QString::fromUtf8(caption), QString::fromLatin1(parent), group, gate,
            right};
}

// With three arguments this overload is the only match, and the entry is open to everybody. A bool
// in fourth place also selects it and means the start of a group, not a right.
CommandDef cmd(const char* name, const char* caption, const char* parent, bool group = false,
               CommandGate gate = CommandGate::Always, int right = 0)
{
    return {false, QString::fromLatin1(name), QString::fromUtf8(caption), QString::fromLatin1(parent), group, gate,
            right};
}

// Chosen when the fourth argument is a right's number: InstrumentNames lands here with gate Right,
// while Group, being a bool, goes to the overload above. The call below passes six arguments,
// which only that overload accepts, so it does not call itself.
CommandDef cmd(const char* name, const char* caption, const char* parent, int right, bool group = false)
{
    return cmd(name, caption, parent, group, CommandGate::Right, right);
}

// Must remain a bool: as an int it would select the overload that takes a right, and the entry
// would ask for right 1 instead of starting a group.
constexpr bool Group = true;
constexpr auto R = CommandGate::Right;

std::vector<CommandDef> buildCommands()
{
    using namespace Right;
    // A parent has to repeat the objectName of a menu listed earlier, letter for letter, as
    // nothing here checks it. Each entry carries its own gate and inherits none: Act_YiQiJieYong
    // has gate Always although its menu Menu_YeWuTaiZhang needs the right Ledgers. An entry that
    // needs protection therefore has to state its own right.
    return {
        menu("Menu_DengLu", "登录"),
        cmd("Act_ChongXinDengLu", "重新登录", "Menu_DengLu"),
        cmd("Act_GengGaiMiMa", "更改密码", "Menu_DengLu", false, CommandGate::ChangePassword),
        cmd("Act_TuiChuXiTong", "退出系统", "Menu_DengLu", Group),

        menu("Menu_JiChuXinXi", "基础信息", R, BasicData),
        cmd("Act_YiQiMingCheng", "仪器名称", "Menu_JiChuXinXi", InstrumentNames),
        cmd("Act_YiQiZhuangTai", "仪器状态", "Menu_JiChuXinXi", InstrumentStates),
        cmd("Act_YiQiDengJi", "仪器等级", "Menu_JiChuXinXi", InstrumentGrades),
        cmd("Act_YiQiPinPai", "仪器品牌", "Menu_JiChuXinXi", InstrumentBrands),
        cmd("Act_YiQiJingDu", "仪器精度", "Menu_JiChuXinXi", InstrumentAccuracies),
        cmd("Act_GuanLiBuMen", "管理部门", "Menu_JiChuXinXi", ManagingDepartments, Group),
        cmd("Act_ShiYongBuMen", "使用部门", "Menu_JiChuXinXi", UsingDepartments),
        cmd("Act_JianDingDanWei", "检定单位", "Menu_JiChuXinXi", CalibrationAgencies),
        cmd("Act_ShengChanChangJia", "生产厂家", "Menu_JiChuXinXi", Manufacturers),
        cmd("Act_RenYuanGuanLi", "人员管理", "Menu_JiChuXinXi", Persons, Group),
        // Dictionaries that need no right of their own.
        submenu("Menu_QiTaJiChuShuJu", "其他基础数据", "Menu_JiChuXinXi", Group, CommandGate::Always),
        cmd("Act_YiQiLeiBie", "仪器类别", "Menu_QiTaJiChuShuJu"),
        cmd("Act_CunFangWeiZhi", "存放位置", "Menu_QiTaJiChuShuJu"),
        cmd("Act_XiaoShouDanWei", "销售单位", "Menu_QiTaJiChuShuJu"),
        cmd("Act_ShiYongWeiZhi", "使用位置", "Menu_QiTaJiChuShuJu"),
        cmd("Act_GongJuZhuangTai", "工具状态", "Menu_QiTaJiChuShuJu", Group),
        cmd("Act_GongJuMingCheng", "工具名称", "Menu_QiTaJiChuShuJu"),

        menu("Menu_YeWuTaiZhang", "业务台帐", R, Ledgers),
        cmd("Act_YiQiSheBeiTaiZhang", "仪器设备台帐", "Menu_YeWuTaiZhang", InstrumentLedger),
        cmd("Act_ChuRuKuDengJiBiao", "出入库登记表", "Menu_YeWuTaiZhang", StockRegister),
        cmd("Act_WenJianGuanLi", "文件管理", "Menu_YeWuTaiZhang", FileManager),
        cmd("Act_YiQiTiXing", "仪器提醒", "Menu_YeWuTaiZhang", InstrumentReminders, Group),
        cmd("Act_YiQiJieYong", "仪器借用", "Menu_YeWuTaiZhang", Group),
        submenu("Menu_ZhengShuGuanLi", "证书管理", "Menu_YeWuTaiZhang", Group, R, Certificates),
        cmd("Act_ZhengShuGuanLi", "证书管理", "Menu_ZhengShuGuanLi", CertificateRegister),
        cmd("Act_ZhengShuTiXing", "证书提醒", "Menu_ZhengShuGuanLi", CertificateReminders),
        submenu("Menu_BiaoZhunGuanLi", "标准管理", "Menu_YeWuTaiZhang", false, R, Standards),
        cmd("Act_BiaoZhunGuanLi", "标准管理", "Menu_BiaoZhunGuanLi", StandardRegister),
        cmd("Act_BiaoZhunTiXing", "标准提醒", "Menu_BiaoZhunGuanLi", StandardReminders),
        submenu("Menu_GongJuJiaJu", "工具夹具", "Menu_YeWuTaiZhang", false, CommandGate::Always),
        cmd("Act_GongJuTaiZhang", "工具台帐", "Menu_GongJuJiaJu"),
        cmd("Act_JiaJuTaiZhang", "夹具台帐", "Menu_GongJuJiaJu"),
        cmd("Act_GongJuChaXun", "工具查询", "Menu_GongJuJiaJu", Group),
        cmd("Act_JiaJuChaXun", "夹具查询", "Menu_GongJuJiaJu"),

        menu("Menu_ZongHeChaXun", "综合查询", R, Queries),
        cmd("Act_YiQiSheBeiChaXun", "仪器设备查询", "Menu_ZongHeChaXun", InstrumentQuery),
        cmd("Act_JianDingFeiYongHuiZongBiao", "检定费用汇总表", "Menu_ZongHeChaXun", CalibrationCosts),
        cmd("Act_WeiXiuFeiYongHuiZongBiao", "维修费用汇总表", "Menu_ZongHeChaXun", RepairCosts),
        cmd("Act_JianDingJiLuHuiZongTaiZhang", "检定记录汇总台账", "Menu_ZongHeChaXun", CalibrationLedger, Group),
        cmd("Act_ShiYongJiLuHuiZongTaiZhang", "使用记录汇总台帐", "Menu_ZongHeChaXun", UsageLedger),
        cmd("Act_WeiXiuJiLuHuiZongTaiZhang", "维修记录汇总台帐", "Menu_ZongHeChaXun", RepairLedger),
        cmd("Act_BaoYangJiLuHuiZongTaiZhang", "保养记录汇总台帐", "Menu_ZongHeChaXun", MaintenanceLedger),
        cmd("Act_GuDingZiChanZheJiuTaiZhang", "固定资产折旧台帐", "Menu_ZongHeChaXun", DepreciationLedger, Group),
        cmd("Act_ShiYongFeiYongHuiZongBiao", "使用费用汇总表", "Menu_ZongHeChaXun", Group),

        menu("Menu_XiTongGuanLi", "系统管理", CommandGate::RightOrAdmin, System),
        cmd("Act_YongHuGuanLi", "用户管理", "Menu_XiTongGuanLi", false, CommandGate::AdminAccount),
        cmd("Act_BeiFenShuJu", "备份数据", "Menu_XiTongGuanLi", Backup, Group),
        cmd("Act_HuanYuanShuJu", "还原数据", "Menu_XiTongGuanLi", Restore),
        cmd("Act_JieMianPeiZhi", "界面配置", "Menu_XiTongGuanLi", InterfaceConfiguration, Group),
        cmd("Act_TiXingPeiZhi", "提醒配置", "Menu_XiTongGuanLi"),
        cmd("Act_PeiZhiCanShu", "配置参数", "Menu_XiTongGuanLi"),

        menu("Menu_BangZhu", "帮助"),
        cmd("Act_BanBenXinXi", "版本信息", "Menu_BangZhu"),

        // Commands without an action: they exist on the window only.
        cmd("Act_YongHuZuGuanLi", "用户组管理", ""),
        cmd("Act_WenJianChaXun", "文件查询", ""),
    };
}

} // namespace

const std::vector<CommandDef>& CommandTable()
{
    // A function-local static is initialised once, even with several threads calling, and lives
    // until the program ends, so callers may keep the reference.
    static const std::vector<CommandDef> table = buildCommands();
    return table;
}

const std::vector<ToolButtonDef>& ToolBarTable()
{
    // Buttons have no gate of their own; the right belongs to the mirrored command, for example
    // InstrumentLedger for ToolBt_YiQiTaiZhang. The command text must therefore equal an
    // objectName in buildCommands.
    static const std::vector<ToolButtonDef> table = {
        {QStringLiteral("ToolBt_YiQiTaiZhang"), QStringLiteral("仪器台帐"), QStringLiteral("Act_YiQiSheBeiTaiZhang"),
         false},
        {QStringLiteral("ToolBt_YiQiChaXun"), QStringLiteral("仪器查询"), QStringLiteral("Act_YiQiSheBeiChaXun"),
         false},
        {QStringLiteral("ToolBt_ChuRuKuDengJi"), QStringLiteral("出入库登记"), QStringLiteral("Act_ChuRuKuDengJiBiao"),
         true},
        {QStringLiteral("ToolBt_WenJianGuanLi"), QStringLiteral("文件管理"), QStringLiteral("Act_WenJianGuanLi"), true},
        {QStringLiteral("ToolBt_YiQiTiXing"), QStringLiteral("仪器提醒"), QStringLiteral("Act_YiQiTiXing"), true},
        {QStringLiteral("ToolBt_Empty"), QString(), QString(), false},
    };
    return table;
}

GateFacts AccountGateFacts(const QSqlDatabase& db, const QString& account)
{
    GateFacts facts;
    facts.account = account;
    // The cache is held by a shared pointer, so copies of GateFacts share one answer. The optional
    // separates "not read yet" from "read, and no rights": an empty set is remembered too and not
    // queried again.
    auto rights = std::make_shared<std::optional<QSet<int>>>();
    // The captured db is a handle to the same connection, which must still be usable when the
    // function is first called. Rights changed after that first call are seen only through a new
    // GateFacts.
    facts.hasRight = [db, account, rights](int right) {
        if (!*rights)
            *rights = AccountRights(db, account);
        return (*rights)->contains(right);
    };
    auto mayChange = std::make_shared<std::optional<bool>>();
    facts.mayChangePassword = [db, account, mayChange] {
        // This tests whether an answer is present, not what it is, so a remembered false is not
        // read again. The double star on return unwraps the pointer, then the optional.
        if (!*mayChange)
            *mayChange = MayChangePassword(db, account);
        return **mayChange;
    };
    return facts;
}

bool IsPermitted(const CommandDef& def, const GateFacts& facts)
{
    // Comes before the account check, so that entries such as Act_ChongXinDengLu stay usable with
    // nobody logged in.
    if (def.gate == CommandGate::Always)
        return true;
    // Also keeps the functions below from being called for an empty account, and so from reading
    // the database.
    if (facts.account.isEmpty())
        return false;
    switch (def.gate) {
    case CommandGate::Always:
        return true;
    case CommandGate::Right:
        // An unset function denies the entry; calling it would throw. There is no shortcut for the
        // admin account here, unlike in the next case.
        return facts.hasRight && facts.hasRight(def.right);
    case CommandGate::RightOrAdmin:
        // The account name is compared first, so for the admin account the rights need not be
        // read.
        return IsAdminAccount(facts.account) || (facts.hasRight && facts.hasRight(def.right));
    case CommandGate::AdminAccount:
        return IsAdminAccount(facts.account);
    case CommandGate::ChangePassword:
        return facts.mayChangePassword && facts.mayChangePassword();
    }
    // Reached only by a gate value outside the enumerators, which is refused. A new gate needs its
    // own case above, or its entries stay closed.
    return false;
}

} // namespace tarvex
