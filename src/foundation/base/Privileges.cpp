/*
 * Builds the fixed two-level list of rights on the first call and returns the same vector from
 * then on. A nested table of groups and commands is flattened, so each group row stands directly
 * before its commands, which refer back to it by parent. The command ids are plain numbers here
 * and must stay equal to the constants in Right.
 */
#include "foundation/base/Privileges.h"

namespace tarvex {

const std::vector<PrivilegeDef>& PrivilegeTree()
{
    // Initialised once, even with several threads calling; the returned reference stays valid
    // until the program ends.
    static const std::vector<PrivilegeDef> tree = [] {
        struct Group
        {
            int id;
            const char* name;
            std::vector<std::pair<int, const char*>> commands;
        };
        const std::vector<Group> groups = {
            {Right::BasicData,
             "基础信息",
             {{101, "仪器名称"},
              {102, "仪器状态"},
              {103, "仪器等级"},
              {104, "仪器品牌"},
              {105, "仪器精度"},
              {106, "管理部门"},
              {107, "使用部门"},
              {108, "检定单位"},
              {109, "生产厂家"},
              {110, "人员管理"}}},
            {Right::Ledgers,
             "业务台帐",
             {{201, "仪器设备台帐"},
              {202, "编辑仪器台帐"},
              {203, "修改最后检定日期"},
              {204, "出入库登记表"},
              {205, "文件管理"},
              {206, "仪器提醒"}}},
            {Right::Queries,
             "综合查询",
             {{301, "仪器设备查询"},
              {302, "检定费用汇总表"},
              {303, "维修费用汇总表"},
              {304, "检定记录汇总台账"},
              {305, "使用记录汇总台帐"},
              {306, "维修记录汇总台帐"},
              {307, "保养记录汇总台帐"},
              {308, "固定资产折旧台帐"}}},
            {Right::System, "系统管理", {{403, "界面配置"}, {404, "备份数据"}, {405, "还原数据"}}},
            {Right::Certificates, "证书管理", {{501, "证书管理"}, {502, "证书提醒"}}},
            {Right::Standards, "标准管理", {{601, "标准管理"}, {602, "标准提醒"}}},
        };
        std::vector<PrivilegeDef> out;
        // Order comes from the position in the table, not from the id: 403 is the first command of
        // its group and gets order 1.
        int groupOrder = 0;
        for (const Group& g : groups) {
            out.push_back({g.id, 0, ++groupOrder, QString::fromUtf8(g.name)});
            int order = 0;
            for (const auto& [id, name] : g.commands)
                out.push_back({id, g.id, ++order, QString::fromUtf8(name)});
        }
        return out;
    }();
    return tree;
}

} // namespace tarvex
