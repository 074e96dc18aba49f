#include "basicdata/ui/BasicDataCommands.h"

#include "basicdata/ui/DictionaryForms.h"
#include "shell/ui/TForm_Main.h"

#include <QMdiSubWindow>

namespace tarvex {

namespace {

template <class T> void registerEditor(TForm_Main& main)
{
    const QString windowClass = QString::fromLatin1(T::staticMetaObject.className()).section(QStringLiteral("::"), -1);
    main.registerCommand(DictionaryOf(windowClass).command, [](TForm_Main& m) {
        T* window = nullptr;
        if (OpenChildWindow<T>(m.mdiArea(), window))
            if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
                sub->showMaximized();
    });
}

} // namespace

void RegisterBasicDataCommands(TForm_Main& main)
{
    registerEditor<TSheBeiZhuangTai_Form>(main);     // 仪器状态
    registerEditor<TJiChu_SheBeiDengJi_Form>(main);  // 仪器等级
    registerEditor<TJiChu_SheBeiPinPai_Form>(main);  // 仪器品牌
    registerEditor<TJiChu_SheBeiJingDu_Form>(main);  // 仪器精度
    registerEditor<TJiChu_PeiShuDanWei_Form>(main);  // 管理部门
    registerEditor<TShiYongBuMen_Form>(main);        // 使用部门
    registerEditor<TJianDingDanWei_Form>(main);      // 检定单位
    registerEditor<TJiChu_ChangJia_Form>(main);      // 生产厂家
    registerEditor<TJiChu_JieYongRen_Form>(main);    // 人员管理
    registerEditor<TYiQiLeiBie_Form>(main);          // 仪器类别
    registerEditor<TFangZhiDiDian_Form>(main);       // 存放位置
    registerEditor<TJiChu_JingXiaoShang_Form>(main); // 销售单位
    registerEditor<TJiChu_SuoYongWeiZhi_Form>(main); // 使用位置
    registerEditor<TWuZhiZhuangTai_Form>(main);      // 工具状态
    registerEditor<TWuZhiMingCheng_Form>(main);      // 工具名称
}

} // namespace tarvex
