/*
 * Turns a picker kind into the add dialog class bound to it, and hands the new dialog to the
 * caller as its owner.
 */
#include "basicdata/ui/AddForms.h"

namespace tarvex {

std::unique_ptr<TAdd_Base_Form> CreateAddForm(PickerKind kind, QWidget* parent)
{
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when PickerKind grows.
    switch (kind) {
    case PickerKind::JingXiaoShang:
        return std::make_unique<TAdd_Choose_JingXiaoShang_Form>(parent);
    case PickerKind::ShengChanChangJia:
        return std::make_unique<TAdd_Choose_ShengChanChangJia_Form>(parent);
    case PickerKind::CunFanWeiZi:
        return std::make_unique<TAdd_Choose_CunFanWeiZi_Form>(parent);
    case PickerKind::SuoYongWeiZhi:
        return std::make_unique<TAdd_Choose_SuoYongWeiZhi_Form>(parent);
    case PickerKind::SheBeiPinPai:
        return std::make_unique<TAdd_Choose_SheBeiPinPai_Form>(parent);
    case PickerKind::JianDingDanWei:
        return std::make_unique<TAdd_Choose_JianDingDanWei_Form>(parent);
    case PickerKind::SheBeiMingCheng:
        return std::make_unique<TAdd_Choose_SheBeiMingCheng_Form>(parent);
    case PickerKind::WuZhiMingCheng:
        return std::make_unique<TAdd_Choose_WuZhiMingCheng_Form>(parent);
    }
    // Reached only by a value outside the enumerators; PickerDialog::addEntries() tests for null
    // before it uses the form.
    return nullptr;
}

} // namespace tarvex
