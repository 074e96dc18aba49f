/*
 * Gives each dictionary an add dialog class of its own whose constructor passes a fixed PickerKind
 * to TAdd_Base_Form; the classes add no other behaviour. CreateAddForm chooses among them when the
 * kind is known only at run time. The manufacturer dialog is the one exception to direct
 * derivation: it extends the dealer dialog and hands its own kind through that class's protected
 * constructor.
 */
#pragma once

#include "basicdata/ui/TAdd_Base_Form.h"

#include <memory>

namespace tarvex {

// The add dialogs by name; each only binds its dictionary.

class TAdd_Choose_JingXiaoShang_Form : public TAdd_Base_Form
{
    Q_OBJECT
public:
    explicit TAdd_Choose_JingXiaoShang_Form(QWidget* parent = nullptr)
        : TAdd_Base_Form(PickerKind::JingXiaoShang, parent)
    {
    }

protected:
    // Lets a derived dialog bind another dictionary; protected, so outside code cannot pair the
    // dealer dialog with a foreign kind.
    TAdd_Choose_JingXiaoShang_Form(PickerKind kind, QWidget* parent) : TAdd_Base_Form(kind, parent) {}
};

// The dealer dialog bound to the manufacturers.
class TAdd_Choose_ShengChanChangJia_Form : public TAdd_Choose_JingXiaoShang_Form
{
    Q_OBJECT
public:
    // Must call the two-argument base constructor, as the public one would bind the dealers. A
    // qobject_cast to the dealer class succeeds for this dialog too, so such a cast does not tell
    // the two apart.
    explicit TAdd_Choose_ShengChanChangJia_Form(QWidget* parent = nullptr)
        : TAdd_Choose_JingXiaoShang_Form(PickerKind::ShengChanChangJia, parent)
    {
    }
};

class TAdd_Choose_CunFanWeiZi_Form : public TAdd_Base_Form
{
    Q_OBJECT
public:
    explicit TAdd_Choose_CunFanWeiZi_Form(QWidget* parent = nullptr) : TAdd_Base_Form(PickerKind::CunFanWeiZi, parent)
    {
    }
};

// The tool-name picker's, offered while it has no names.
class TAdd_Choose_WuZhiMingCheng_Form : public TAdd_Base_Form
{
    Q_OBJECT
public:
    explicit TAdd_Choose_WuZhiMingCheng_Form(QWidget* parent = nullptr)
        : TAdd_Base_Form(PickerKind::WuZhiMingCheng, parent)
    {
    }
};

class TAdd_Choose_SuoYongWeiZhi_Form : public TAdd_Base_Form
{
    Q_OBJECT
public:
    explicit TAdd_Choose_SuoYongWeiZhi_Form(QWidget* parent = nullptr)
        : TAdd_Base_Form(PickerKind::SuoYongWeiZhi, parent)
    {
    }
};

class TAdd_Choose_SheBeiPinPai_Form : public TAdd_Base_Form
{
    Q_OBJECT
public:
    explicit TAdd_Choose_SheBeiPinPai_Form(QWidget* parent = nullptr) : TAdd_Base_Form(PickerKind::SheBeiPinPai, parent)
    {
    }
};

class TAdd_Choose_JianDingDanWei_Form : public TAdd_Base_Form
{
    Q_OBJECT
public:
    explicit TAdd_Choose_JianDingDanWei_Form(QWidget* parent = nullptr)
        : TAdd_Base_Form(PickerKind::JianDingDanWei, parent)
    {
    }
};

class TAdd_Choose_SheBeiMingCheng_Form : public TAdd_Base_Form
{
    Q_OBJECT
public:
    explicit TAdd_Choose_SheBeiMingCheng_Form(QWidget* parent = nullptr)
        : TAdd_Base_Form(PickerKind::SheBeiMingCheng, parent)
    {
    }
};

// The add dialog of a picker; null for the tool-name picker, which has none.
std::unique_ptr<TAdd_Base_Form> CreateAddForm(PickerKind kind, QWidget* parent = nullptr);

} // namespace tarvex
