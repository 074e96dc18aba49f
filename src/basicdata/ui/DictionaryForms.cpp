/*
 * Creates a dictionary editor from its window class name, for callers that hold the name as data
 * and not as a type.
 */
#include "basicdata/ui/DictionaryForms.h"

#include <functional>

namespace tarvex {

// Returns a plain pointer: a given parent owns the window, and without one the caller has to
// delete it.
TDictionary_Form* CreateDictionaryEditor(const QString& windowClass, QWidget* parent)
{
    // Built on the first call and kept for later ones. Each key repeats the name the class itself
    // passes to DictionaryOf, so a new editor needs an entry here, or its name gives null.
    // std::function lets makers with different return types share one map, since each pointer
    // converts to the base class.
    static const QHash<QString, std::function<TDictionary_Form*(QWidget*)>> makers = {
        {QStringLiteral("TYiQiLeiBie_Form"), [](QWidget* p) { return new TYiQiLeiBie_Form(p); }},
        {QStringLiteral("TSheBeiZhuangTai_Form"), [](QWidget* p) { return new TSheBeiZhuangTai_Form(p); }},
        {QStringLiteral("TJianDingDanWei_Form"), [](QWidget* p) { return new TJianDingDanWei_Form(p); }},
        {QStringLiteral("TShiYongBuMen_Form"), [](QWidget* p) { return new TShiYongBuMen_Form(p); }},
        {QStringLiteral("TWuZhiZhuangTai_Form"), [](QWidget* p) { return new TWuZhiZhuangTai_Form(p); }},
        {QStringLiteral("TWuZhiMingCheng_Form"), [](QWidget* p) { return new TWuZhiMingCheng_Form(p); }},
        {QStringLiteral("TFangZhiDiDian_Form"), [](QWidget* p) { return new TFangZhiDiDian_Form(p); }},
        {QStringLiteral("TJiChu_JieYongRen_Form"), [](QWidget* p) { return new TJiChu_JieYongRen_Form(p); }},
        {QStringLiteral("TJiChu_SuoYongWeiZhi_Form"), [](QWidget* p) { return new TJiChu_SuoYongWeiZhi_Form(p); }},
        {QStringLiteral("TJiChu_SheBeiPinPai_Form"), [](QWidget* p) { return new TJiChu_SheBeiPinPai_Form(p); }},
        {QStringLiteral("TJiChu_SheBeiDengJi_Form"), [](QWidget* p) { return new TJiChu_SheBeiDengJi_Form(p); }},
        {QStringLiteral("TJiChu_SheBeiJingDu_Form"), [](QWidget* p) { return new TJiChu_SheBeiJingDu_Form(p); }},
        {QStringLiteral("TJiChu_PeiShuDanWei_Form"), [](QWidget* p) { return new TJiChu_PeiShuDanWei_Form(p); }},
        {QStringLiteral("TJiChu_ChangJia_Form"), [](QWidget* p) { return new TJiChu_ChangJia_Form(p); }},
        {QStringLiteral("TJiChu_JingXiaoShang_Form"), [](QWidget* p) { return new TJiChu_JingXiaoShang_Form(p); }},
    };
    // For an unknown name value() gives an empty function, which tests false. Calling it would
    // throw std::bad_function_call.
    const auto maker = makers.value(windowClass);
    return maker ? maker(parent) : nullptr;
}

} // namespace tarvex
