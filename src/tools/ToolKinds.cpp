/*
 * Supplies the window classes, captions and commands that differ between tools and fixtures.
 */
#include "tools/ToolKinds.h"

namespace tarvex {

// Both records are built on the first call and last until the program ends, so callers may keep
// the reference. Every type other than Fixture gets the tools record.
const ToolKind& ToolKindOf(ToolType type)
{
    static const ToolKind tools{ToolType::Tool,
                                QStringLiteral("TForm_StandardGoodsCurtain"),
                                QStringLiteral("工具台帐"),
                                QStringLiteral("工具台帐"),
                                QStringLiteral("TBiaoZhunWuZhi_Query_Form"),
                                QStringLiteral("工具查询"),
                                QStringLiteral("工具查询"),
                                QStringLiteral("工具数量统计:")};
    // Caption and command are spelled differently here (台账, 台帐), so one cannot stand in for the
    // other.
    static const ToolKind fixtures{
        ToolType::Fixture,          QStringLiteral("TTaiZhang_JiaJu_Form"), QStringLiteral("夹具台账"),
        QStringLiteral("夹具台帐"), QStringLiteral("TQuery_JiaJu_Form"),    QStringLiteral("夹具名称"),
        QStringLiteral("夹具查询"), QStringLiteral("夹具数量统计:")};
    return type == ToolType::Fixture ? fixtures : tools;
}

} // namespace tarvex
