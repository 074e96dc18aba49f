#pragma once

#include "basicdata/ui/PickerDialog.h"

#include <functional>
#include <memory>

namespace tarvex {

// The pickers by name; each only binds its dictionary.

// The search picker: one box matching an entry's name or code.
class TChoose_Base_Form : public PickerDialog
{
    Q_OBJECT
protected:
    TChoose_Base_Form(PickerKind kind, QWidget* parent) : PickerDialog(kind, parent) {}
};

class TChoose_JingXiaoShang_Form : public TChoose_Base_Form
{
    Q_OBJECT
public:
    explicit TChoose_JingXiaoShang_Form(QWidget* parent = nullptr)
        : TChoose_Base_Form(PickerKind::JingXiaoShang, parent)
    {
    }
};

class TChoose_ShengChanChangJia_Form : public TChoose_Base_Form
{
    Q_OBJECT
public:
    explicit TChoose_ShengChanChangJia_Form(QWidget* parent = nullptr)
        : TChoose_Base_Form(PickerKind::ShengChanChangJia, parent)
    {
    }
};

class TChoose_CunFanWeiZi_Form : public TChoose_Base_Form
{
    Q_OBJECT
public:
    explicit TChoose_CunFanWeiZi_Form(QWidget* parent = nullptr) : TChoose_Base_Form(PickerKind::CunFanWeiZi, parent) {}
};

class TChoose_SuoYongWeiZhi_Form : public TChoose_Base_Form
{
    Q_OBJECT
public:
    explicit TChoose_SuoYongWeiZhi_Form(QWidget* parent = nullptr)
        : TChoose_Base_Form(PickerKind::SuoYongWeiZhi, parent)
    {
    }
};

class TChoose_SheBeiPinPai_Form : public TChoose_Base_Form
{
    Q_OBJECT
public:
    explicit TChoose_SheBeiPinPai_Form(QWidget* parent = nullptr) : TChoose_Base_Form(PickerKind::SheBeiPinPai, parent)
    {
    }
};

// Two-box pickers: a name box and a short-code box.
class TJianDingDanWei_Choose_Form : public PickerDialog
{
    Q_OBJECT
public:
    explicit TJianDingDanWei_Choose_Form(QWidget* parent = nullptr) : PickerDialog(PickerKind::JianDingDanWei, parent)
    {
    }
};

class TSheBeiMingCheng_Choose_Form : public PickerDialog
{
    Q_OBJECT
public:
    explicit TSheBeiMingCheng_Choose_Form(QWidget* parent = nullptr) : PickerDialog(PickerKind::SheBeiMingCheng, parent)
    {
    }
};

// The tool-name picker: searches the short code; no add or delete.
class TWuZhiMingCheng_Choose_Form : public PickerDialog
{
    Q_OBJECT
public:
    explicit TWuZhiMingCheng_Choose_Form(QWidget* parent = nullptr) : PickerDialog(PickerKind::WuZhiMingCheng, parent)
    {
    }
};

std::unique_ptr<PickerDialog> CreatePickerForm(PickerKind kind, QWidget* parent = nullptr);

// Shows the picker modally and returns the chosen entry's name, or the empty
// text when the user cancelled or the list was empty. Entries may have been
// added or deleted either way: the caller reloads its own list of the
// dictionary afterwards, whatever this returns.
QString OpenPicker(PickerKind kind, QWidget* parent = nullptr);

// Shows the tool-name picker modally; when the user chooses an entry,
// writeChoice receives its BianHao (the tools ledger writes it into its
// current record's WuZhiMingCheng). Returns whether something was chosen.
bool ChooseToolName(QWidget* parent, const std::function<void(const QVariant& bianHao)>& writeChoice);

} // namespace tarvex
