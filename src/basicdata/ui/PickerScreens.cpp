/*
 * Registers the picker dialogs and their add dialogs as named screens, some of them with text
 * already typed in. Registering stores factories and builds no window: a factory first fills empty
 * instrument tables, then creates the dialog under the Admin account, and the former account
 * returns as soon as the dialog exists. Where a screen has a prepare step, it gets the finished
 * widget and types into boxes found by object name, so those names must match the ones the dialogs
 * give.
 */
#include "basicdata/ui/PickerScreens.h"

#include "access/Session.h"
#include "basicdata/ui/AddForms.h"
#include "basicdata/ui/PickerForms.h"
#include "foundation/base/TextUtils.h"
#include "foundation/database/Database.h"
#include "foundation/records/RecordWriter.h"
#include "foundation/ui/windows/ScreenCatalog.h"

#include <QLineEdit>

namespace tarvex {

namespace {

// The fixed part of a screen's name: ShengChanChangJia becomes "pick_changjia" and "add_changjia".
// Two kinds must not share a slug, or their screens would have the same name. A kind without a
// case here gives an empty text.
QString slug(PickerKind kind)
{
    switch (kind) {
    case PickerKind::JingXiaoShang:
        return QStringLiteral("jingxiaoshang");
    case PickerKind::ShengChanChangJia:
        return QStringLiteral("changjia");
    case PickerKind::CunFanWeiZi:
        return QStringLiteral("cunfanweizi");
    case PickerKind::SuoYongWeiZhi:
        return QStringLiteral("suoyongweizhi");
    case PickerKind::SheBeiPinPai:
        return QStringLiteral("shebeipinpai");
    case PickerKind::JianDingDanWei:
        return QStringLiteral("jiandingdanwei");
    case PickerKind::SheBeiMingCheng:
        return QStringLiteral("shebeimingcheng");
    case PickerKind::WuZhiMingCheng:
        return QStringLiteral("wuzhimingcheng");
    }
    return {};
}

// The windows are built as the administrator sees them (add and delete enabled).
struct AsAdministrator
{
    // Initialised before the constructor body runs, so it holds the account from before the switch
    // to Admin.
    QString saved = CurrentSession().CurrentAccount;
    AsAdministrator() { CurrentSession().CurrentAccount = QStringLiteral("Admin"); }
    ~AsAdministrator() { CurrentSession().CurrentAccount = saved; }
};

// Instrument names and their categories, which the demo organisation does not list.
void ensureInstrumentNames()
{
    // The two tables are checked separately and each is filled when its count is 0, so a second
    // call adds nothing to rows already there.
    const QSqlDatabase db = MainDatabase();
    if (ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM J_SheBeiLieBie")).toInt() == 0) {
        struct Cat
        {
            int id, parent;
            const char* name;
        };
        // ParentID refers to an ID in the same list: 2 and 3 lie under 1, while 1, 4 and 5 have
        // parent 0.
        const Cat cats[] = {
            {1, 0, "测绘仪器"}, {2, 1, "全站仪"}, {3, 1, "水准仪"}, {4, 0, "试验仪器"}, {5, 0, "通用量具"}};
        for (const Cat& c : cats)
            RecordWriter(db, QStringLiteral("J_SheBeiLieBie"))
                .insert({{QStringLiteral("ID"), c.id},
                         {QStringLiteral("ParentID"), c.parent},
                         {QStringLiteral("Name"), u(c.name)},
                         {QStringLiteral("YeZi"), 0}});
    }
    if (ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM J_SheBeiMingCheng")).toInt() == 0) {
        struct Name
        {
            const char* name;
            const char* code;
            int catalog;
        };
        // The last number is a category ID from the list above, such as 2 for 全站仪. 钢卷尺 has no
        // code, and its JianMa is passed as an invalid QVariant instead of an empty text.
        const Name names[] = {{"全站仪", "QZY", 2},       {"电子水准仪", "DZSZY", 3}, {"自动安平水准仪", "ZDAPSZY", 3},
                              {"游标卡尺", "YBKC", 5},    {"千分尺", "QFC", 5},       {"万能试验机", "WNSYJ", 4},
                              {"压力试验机", "YLSYJ", 4}, {"钢卷尺", nullptr, 5}};
        for (const Name& n : names)
            RecordWriter(db, QStringLiteral("J_SheBeiMingCheng"))
                .insert({{QStringLiteral("SheBeiMingCheng"), u(n.name)},
                         {QStringLiteral("JianMa"), n.code ? QVariant(QString::fromLatin1(n.code)) : QVariant()},
                         {QStringLiteral("CatalogID"), n.catalog}});
    }
}

// Wraps a dialog factory. Callers pass a released pointer, so whoever calls the returned function
// owns the widget.
template <class Make> std::function<QWidget*()> asAdministrator(Make make)
{
    return [make] {
        ensureInstrumentNames();
        // Lives until the return below has built the dialog, so rights read during construction
        // are Admin's, while code running afterwards sees the former account.
        AsAdministrator admin;
        return static_cast<QWidget*>(make());
    };
}

void add(const QString& name, std::function<QWidget*()> make, std::function<void(QWidget*)> prepare = {})
{
    Screen screen;
    screen.name = name;
    screen.make = std::move(make);
    screen.prepare = std::move(prepare);
    AddScreen(screen);
}

// Does nothing when the box is missing. setText emits textChanged but not textEdited, so an add
// dialog filled this way does not count as modified.
void typeInto(QWidget* w, const char* box, const QString& text)
{
    if (auto* e = w->findChild<QLineEdit*>(QString::fromLatin1(box)))
        e->setText(text);
}

} // namespace

void RegisterPickerScreens()
{
    for (const PickerDescriptor& p : PickerDescriptors()) {
        // Copied by value, because the factory runs after this loop has ended.
        const PickerKind kind = p.kind;
        add(QStringLiteral("pick_") + slug(kind), asAdministrator([kind] { return CreatePickerForm(kind).release(); }),
            {});
    }
    // Narrowing while typing.
    add(QStringLiteral("pick_changjia_search"),
        asAdministrator([] { return CreatePickerForm(PickerKind::ShengChanChangJia).release(); }),
        [](QWidget* w) { typeInto(w, "Edit_Search", u("仪器")); });
    add(QStringLiteral("pick_shebeimingcheng_search"),
        asAdministrator([] { return CreatePickerForm(PickerKind::SheBeiMingCheng).release(); }), [](QWidget* w) {
            // Both boxes are filled to show them working together. Of the names seeded above,
            // 电子水准仪 (DZSZY) and 自动安平水准仪 (ZDAPSZY) have both 仪 and the letters SZ.
            typeInto(w, "Edit_Name", u("仪"));
            typeInto(w, "Edit_JianMa", QStringLiteral("sz"));
        });
    // Follows the add-dialog descriptors and not the picker list, so a picker without an add
    // dialog gets no add screen.
    for (const AddDialogDescriptor& d : AddDialogDescriptors()) {
        const PickerKind kind = d.kind;
        add(QStringLiteral("add_") + slug(kind), asAdministrator([kind] { return CreateAddForm(kind).release(); }), {});
    }
    add(QStringLiteral("add_changjia_typed"),
        asAdministrator([] { return CreateAddForm(PickerKind::ShengChanChangJia).release(); }), [](QWidget* w) {
            typeInto(w, "Edit_Name", u("北京博飞仪器股份有限公司"));
            typeInto(w, "Edit_Code", QStringLiteral("CJ005"));
        });
}

} // namespace tarvex
