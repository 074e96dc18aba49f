/*
 * Connects menu commands to the dictionary editor windows. Each editor type is registered through
 * one template, which finds the command text in the dictionary's descriptor by class name and
 * installs a handler that opens the window in the MDI area.
 */
#include "basicdata/ui/BasicDataCommands.h"

#include "basicdata/ui/DictionaryForms.h"
#include "foundation/ui/windows/CommandHost.h"

#include <QMdiSubWindow>

namespace tarvex {

namespace {

template <class T> void registerEditor(CommandHost& host)
{
    // The meta-object gives the qualified name; the last section drops the namespace, so
    // "tarvex::TYiQiLeiBie_Form" becomes "TYiQiLeiBie_Form", the key DictionaryOf() is asked for.
    const QString windowClass = QString::fromLatin1(T::staticMetaObject.className()).section(QStringLiteral("::"), -1);
    host.registerCommand(DictionaryOf(windowClass).command, [](CommandHost& h, const TParaPack&) {
        T* window = nullptr;
        // The window is dereferenced only after a true result; a parent that is no MDI sub-window
        // leaves it unmaximised.
        if (OpenChildWindow<T>(h.mdiArea(), window))
            if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
                sub->showMaximized();
    });
}

} // namespace

void RegisterBasicDataCommands(CommandHost& host)
{
    // The notes at the right are for the reader only: the registered text is the descriptor's.
    registerEditor<TSheBeiZhuangTai_Form>(host);     // 仪器状态
    registerEditor<TJiChu_SheBeiDengJi_Form>(host);  // 仪器等级
    registerEditor<TJiChu_SheBeiPinPai_Form>(host);  // 仪器品牌
    registerEditor<TJiChu_SheBeiJingDu_Form>(host);  // 仪器精度
    registerEditor<TJiChu_PeiShuDanWei_Form>(host);  // 管理部门
    registerEditor<TShiYongBuMen_Form>(host);        // 使用部门
    registerEditor<TJianDingDanWei_Form>(host);      // 检定单位
    registerEditor<TJiChu_ChangJia_Form>(host);      // 生产厂家
    registerEditor<TJiChu_JieYongRen_Form>(host);    // 人员管理
    registerEditor<TYiQiLeiBie_Form>(host);          // 仪器类别
    registerEditor<TFangZhiDiDian_Form>(host);       // 存放位置
    registerEditor<TJiChu_JingXiaoShang_Form>(host); // 销售单位
    registerEditor<TJiChu_SuoYongWeiZhi_Form>(host); // 使用位置
    registerEditor<TWuZhiZhuangTai_Form>(host);      // 工具状态
    registerEditor<TWuZhiMingCheng_Form>(host);      // 工具名称
}

} // namespace tarvex
