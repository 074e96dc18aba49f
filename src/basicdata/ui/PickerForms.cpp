/*
 * Turns a dictionary kind into its picker dialog and runs such dialogs modally for callers that
 * want one value. Both callers build the dialog through the factory, which gives ownership to a
 * unique_ptr, so the window is gone once they return. One hands back the chosen name, the other
 * passes the chosen key to a callback.
 */
#include "basicdata/ui/PickerForms.h"

namespace tarvex {

std::unique_ptr<PickerDialog> CreatePickerForm(PickerKind kind, QWidget* parent)
{
    switch (kind) {
    case PickerKind::JingXiaoShang:
        return std::make_unique<TChoose_JingXiaoShang_Form>(parent);
    case PickerKind::ShengChanChangJia:
        return std::make_unique<TChoose_ShengChanChangJia_Form>(parent);
    case PickerKind::CunFanWeiZi:
        return std::make_unique<TChoose_CunFanWeiZi_Form>(parent);
    case PickerKind::SuoYongWeiZhi:
        return std::make_unique<TChoose_SuoYongWeiZhi_Form>(parent);
    case PickerKind::SheBeiPinPai:
        return std::make_unique<TChoose_SheBeiPinPai_Form>(parent);
    case PickerKind::JianDingDanWei:
        return std::make_unique<TJianDingDanWei_Choose_Form>(parent);
    case PickerKind::SheBeiMingCheng:
        return std::make_unique<TSheBeiMingCheng_Choose_Form>(parent);
    case PickerKind::WuZhiMingCheng:
        return std::make_unique<TWuZhiMingCheng_Choose_Form>(parent);
    }
    return nullptr;
}

QString OpenPicker(PickerKind kind, QWidget* parent)
{
    std::unique_ptr<PickerDialog> picker = CreatePickerForm(kind, parent);
    if (picker->exec() != QDialog::Accepted)
        return {};
    return picker->chosenName();
}

bool ChooseToolName(QWidget* parent, const std::function<void(const QVariant& bianHao)>& writeChoice)
{
    std::unique_ptr<PickerDialog> picker = CreatePickerForm(PickerKind::WuZhiMingCheng, parent);
    // OK on an empty list leaves the key invalid, so acceptance alone is not enough: false comes
    // back and the callback is not called.
    if (picker->exec() != QDialog::Accepted || !picker->chosenKey().isValid() || picker->chosenKey().isNull())
        return false;
    if (writeChoice)
        writeChoice(picker->chosenKey());
    return true;
}

} // namespace tarvex
