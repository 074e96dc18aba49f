/*
 * Prepares the instrument-name window and its add dialog for the screenshot catalog. Every factory
 * goes through makeWindow(), which first fills empty tables with sample rows, so the tree and list
 * have something to show. Setup functions then bring the widget into the wanted state, by
 * selecting the root or typing a name. The add dialog needs a main window for its dictionary and
 * selected category, so a small subclass carries one along.
 */
#include "basicdata/ui/NameDictionaryScreens.h"

#include "basicdata/ui/TAdd_SheBeiMingCheng_Form.h"
#include "basicdata/ui/TJiChu_SheBeiMingCheng_Form.h"
#include "documents/ui/CatalogTreeView.h"
#include "foundation/base/TextUtils.h"
#include "foundation/records/RecordWriter.h"
#include "foundation/ui/windows/ScreenCatalog.h"

#include <QLineEdit>
#include <QPointer>

namespace tarvex {

namespace {

// A few categories and names when the demo database has none.
void ensureNames()
{
    const QSqlDatabase db = MainDatabase();
    // Each table is tested on its own and filled only while empty, so later screens add no second
    // set of rows.
    if (ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM J_SheBeiLieBie")).toInt() == 0) {
        struct Cat
        {
            int id, parent;
            const char* name;
        };
        // Each row is ID, parent ID and name, parents before their children; 0 stands for the top
        // level. {6, 5, ...} therefore hangs below entry 5.
        const Cat cats[] = {{1, 0, "测绘仪器"}, {2, 1, "全站仪"},   {3, 1, "水准仪"},
                            {4, 0, "试验仪器"}, {5, 0, "通用量具"}, {6, 5, "长度量具"}};
        for (const Cat& c : cats)
            RecordWriter(db, QStringLiteral("J_SheBeiLieBie"))
                .insert({{QStringLiteral("ID"), c.id},
                         {QStringLiteral("ParentID"), c.parent},
                         {QStringLiteral("Name"), u(c.name)},
                         {QStringLiteral("YeZi"), 0}});
    }
    if (ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM J_SheBeiMingCheng")).toInt() == 0) {
        // The number is an ID from the category list above: 游标卡尺 has 6, so it belongs to 长度量具,
        // itself below 通用量具.
        const std::pair<const char*, int> names[] = {
            {"GPS接收机", 1},      {"经纬仪", 1},     {"测距仪", 1},     {"全站仪", 2},   {"电子水准仪", 3},
            {"自动安平水准仪", 3}, {"万能试验机", 4}, {"压力试验机", 4}, {"游标卡尺", 6}, {"千分尺", 6}};
        for (const auto& [name, catalog] : names)
            RecordWriter(db, QStringLiteral("J_SheBeiMingCheng"))
                .insert({{QStringLiteral("SheBeiMingCheng"), u(name)}, {QStringLiteral("CatalogID"), catalog}});
    }
}

TJiChu_SheBeiMingCheng_Form* makeWindow()
{
    ensureNames();
    return new TJiChu_SheBeiMingCheng_Form;
}

// The add dialog lives with a window of its own, as it does when opened from it.
class AddDialogScreen : public TAdd_SheBeiMingCheng_Form
{
public:
    // The owner must be non-null and fully built, because its dictionary and selected ID are read
    // for the base constructor, before m_owner is set.
    explicit AddDialogScreen(TJiChu_SheBeiMingCheng_Form* owner)
        : TAdd_SheBeiMingCheng_Form(owner->dictionary(), owner->tree()->selectedID()), m_owner(owner)
    {
    }
    // makeWindow() gives the window no parent, so the dialog has to delete it.
    ~AddDialogScreen() override { delete m_owner; }

private:
    // Becomes null by itself if the window is destroyed first, which keeps the destructor from
    // deleting it twice.
    QPointer<TJiChu_SheBeiMingCheng_Form> m_owner;
};

} // namespace

void RegisterNameDictionaryScreens()
{
    AddScreen(
        {QStringLiteral("name-dictionary"), [] { return static_cast<QWidget*>(makeWindow()); }, QSize(1024, 640), {}});
    AddScreen({QStringLiteral("name-dictionary-root"), [] { return static_cast<QWidget*>(makeWindow()); },
               QSize(1024, 640),
               [](QWidget* w) {
                   // The cast relies on this entry's own factory having made the widget; change
                   // both together.
                   auto* form = static_cast<TJiChu_SheBeiMingCheng_Form*>(w);
                   form->tree()->setCurrentItem(form->tree()->rootItem());
               }});
    AddScreen({QStringLiteral("name-dictionary-add"),
               [] { return static_cast<QWidget*>(new AddDialogScreen(makeWindow())); }, QSize(380, 150),
               [](QWidget* w) {
                   // Found by object name; if no box has that name, the dialog is shown without
                   // the sample text.
                   if (auto* e = w->findChild<QLineEdit*>(QStringLiteral("Edit_Name")))
                       e->setText(u("手持式激光测距仪"));
               }});
}

} // namespace tarvex
