/*
 * Gives each dictionary its own window type on top of TDictionary_Form. The constructors look the
 * descriptor up by the window's class name and pass it down, some of them through
 * TFangZhiDiDian_Form or TJiChu_Base_Form. The commands open these windows by type, while
 * CreateDictionaryEditor makes them from a name.
 */
#pragma once

#include "basicdata/ui/TDictionary_Form.h"

// One class per dictionary editor, named as the windows are known; each only
// picks its descriptor. OpenChildWindow tells windows apart by their class.

namespace tarvex {

// Q_OBJECT matters although there are no signals or slots: without it the meta-object would be
// that of TDictionary_Form, and registerEditor would look up the wrong name.
class TYiQiLeiBie_Form : public TDictionary_Form
{
    Q_OBJECT
public:
    // The literal has to equal the class name. The command finds its descriptor through the
    // meta-object and the window through this string, so renaming only one of them breaks the
    // pair.
    explicit TYiQiLeiBie_Form(QWidget* parent = nullptr)
        : TDictionary_Form(DictionaryOf(QStringLiteral("TYiQiLeiBie_Form")), parent)
    {
    }
};

class TSheBeiZhuangTai_Form : public TDictionary_Form
{
    Q_OBJECT
public:
    // RegisterBasicDataScreens also opens this editor by name and sets the field SheBeiZhuangTai
    // in it, so a change to the bound columns affects that screen too.
    explicit TSheBeiZhuangTai_Form(QWidget* parent = nullptr)
        : TDictionary_Form(DictionaryOf(QStringLiteral("TSheBeiZhuangTai_Form")), parent)
    {
    }
};

class TJianDingDanWei_Form : public TDictionary_Form
{
    Q_OBJECT
public:
    // The parent goes straight to the base. With none, the window belongs to whoever created it.
    explicit TJianDingDanWei_Form(QWidget* parent = nullptr)
        : TDictionary_Form(DictionaryOf(QStringLiteral("TJianDingDanWei_Form")), parent)
    {
    }
};

class TShiYongBuMen_Form : public TDictionary_Form
{
    Q_OBJECT
public:
    explicit TShiYongBuMen_Form(QWidget* parent = nullptr)
        : TDictionary_Form(DictionaryOf(QStringLiteral("TShiYongBuMen_Form")), parent)
    {
    }
};

class TWuZhiZhuangTai_Form : public TDictionary_Form
{
    Q_OBJECT
public:
    explicit TWuZhiZhuangTai_Form(QWidget* parent = nullptr)
        : TDictionary_Form(DictionaryOf(QStringLiteral("TWuZhiZhuangTai_Form")), parent)
    {
    }
};

// The WuZhiMingCheng picker kind gets no add dialog from CreateAddForm, unlike the other kinds;
// this editor window is separate from that and is opened by its own command.
class TWuZhiMingCheng_Form : public TDictionary_Form
{
    Q_OBJECT
public:
    explicit TWuZhiMingCheng_Form(QWidget* parent = nullptr)
        : TDictionary_Form(DictionaryOf(QStringLiteral("TWuZhiMingCheng_Form")), parent)
    {
    }
};

// The storage-location editor; the person editor is the same window bound to the person table.
class TFangZhiDiDian_Form : public TDictionary_Form
{
    Q_OBJECT
public:
    explicit TFangZhiDiDian_Form(QWidget* parent = nullptr)
        : TDictionary_Form(DictionaryOf(QStringLiteral("TFangZhiDiDian_Form")), parent)
    {
    }

protected:
    // Takes the descriptor from a derived class. It is protected so that outside code cannot open
    // a storage-location window on another table.
    TFangZhiDiDian_Form(const DictionaryDescriptor& descriptor, QWidget* parent) : TDictionary_Form(descriptor, parent)
    {
    }
};

// A qobject_cast to TFangZhiDiDian_Form accepts this window too, so telling the two apart takes
// the exact class name.
class TJiChu_JieYongRen_Form : public TFangZhiDiDian_Form
{
    Q_OBJECT
public:
    // Goes through the protected constructor, as the public one would bind the storage locations.
    explicit TJiChu_JieYongRen_Form(QWidget* parent = nullptr)
        : TFangZhiDiDian_Form(DictionaryOf(QStringLiteral("TJiChu_JieYongRen_Form")), parent)
    {
    }
};

// The plain editor: no checks; its descendants bind a table and columns, and the
// two contact editors add the checks of a code and a name.
class TJiChu_Base_Form : public TDictionary_Form
{
    Q_OBJECT
public:
    // The descriptor has no default because this class has no dictionary of its own;
    // CreateDictionaryEditor does not know its name either.
    TJiChu_Base_Form(const DictionaryDescriptor& descriptor, QWidget* parent = nullptr)
        : TDictionary_Form(descriptor, parent)
    {
    }
};

// Another editor of this sort needs its class with Q_OBJECT, a descriptor under the same name, an
// entry in CreateDictionaryEditor and a registerEditor line for its command.
class TJiChu_SuoYongWeiZhi_Form : public TJiChu_Base_Form
{
    Q_OBJECT
public:
    // DictionaryOf is evaluated as an argument, before any base constructor runs, so the lookup
    // cannot depend on the window itself.
    explicit TJiChu_SuoYongWeiZhi_Form(QWidget* parent = nullptr)
        : TJiChu_Base_Form(DictionaryOf(QStringLiteral("TJiChu_SuoYongWeiZhi_Form")), parent)
    {
    }
};

class TJiChu_SheBeiPinPai_Form : public TJiChu_Base_Form
{
    Q_OBJECT
public:
    explicit TJiChu_SheBeiPinPai_Form(QWidget* parent = nullptr)
        : TJiChu_Base_Form(DictionaryOf(QStringLiteral("TJiChu_SheBeiPinPai_Form")), parent)
    {
    }
};

class TJiChu_SheBeiDengJi_Form : public TJiChu_Base_Form
{
    Q_OBJECT
public:
    explicit TJiChu_SheBeiDengJi_Form(QWidget* parent = nullptr)
        : TJiChu_Base_Form(DictionaryOf(QStringLiteral("TJiChu_SheBeiDengJi_Form")), parent)
    {
    }
};

class TJiChu_SheBeiJingDu_Form : public TJiChu_Base_Form
{
    Q_OBJECT
public:
    explicit TJiChu_SheBeiJingDu_Form(QWidget* parent = nullptr)
        : TJiChu_Base_Form(DictionaryOf(QStringLiteral("TJiChu_SheBeiJingDu_Form")), parent)
    {
    }
};

class TJiChu_PeiShuDanWei_Form : public TJiChu_Base_Form
{
    Q_OBJECT
public:
    explicit TJiChu_PeiShuDanWei_Form(QWidget* parent = nullptr)
        : TJiChu_Base_Form(DictionaryOf(QStringLiteral("TJiChu_PeiShuDanWei_Form")), parent)
    {
    }
};

class TJiChu_ChangJia_Form : public TJiChu_Base_Form
{
    Q_OBJECT
public:
    explicit TJiChu_ChangJia_Form(QWidget* parent = nullptr)
        : TJiChu_Base_Form(DictionaryOf(QStringLiteral("TJiChu_ChangJia_Form")), parent)
    {
    }
};

// A sibling of TJiChu_ChangJia_Form, whereas among the add dialogs the manufacturers' class
// derives from the dealers' one. A cast between the two editors therefore fails.
class TJiChu_JingXiaoShang_Form : public TJiChu_Base_Form
{
    Q_OBJECT
public:
    explicit TJiChu_JingXiaoShang_Form(QWidget* parent = nullptr)
        : TJiChu_Base_Form(DictionaryOf(QStringLiteral("TJiChu_JingXiaoShang_Form")), parent)
    {
    }
};

// The editor of a window class named in DictionaryDescriptors(); null for an unknown name.
TDictionary_Form* CreateDictionaryEditor(const QString& windowClass, QWidget* parent = nullptr);

} // namespace tarvex
