/*
 * Registers screens with the screenshot catalog: one showing two catalog trees side by side, and
 * three of the document manager in different states. Each entry has a function that builds the
 * widget and, for the manager, a second one that brings it into the wanted state through the
 * form's own tree, list and search box. The builders seed the document catalogs before making a
 * widget, because the trees need rows to show.
 */
#include "documents/ui/DocumentsScreens.h"

#include "documents/ui/CatalogTreeView.h"
#include "documents/ui/StoredFileList.h"
#include "documents/ui/TSys_FileManage_Form.h"
#include "foundation/base/TextUtils.h"
#include "foundation/records/RecordWriter.h"
#include "foundation/ui/windows/ScreenCatalog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace tarvex {

namespace {

// The demo holds instrument categories only; give the document catalogs a few
// rows when they have none, so that the coded family shows folders and leaves.
void seedDocumentCatalogs()
{
    const QSqlDatabase db = MainDatabase();
    // A single existing row ends the seeding, so present catalogs are left alone and the builders
    // can each call this without adding the rows twice.
    if (ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM Experience_Catalog")).toInt() > 0)
        return;
    struct Row
    {
        int id, parent;
        const char* name;
    };
    // Parents stand before their children, and the chain 4, 5, 6 gives a branch three levels deep
    // below the root's ID 0.
    const Row rows[] = {{1, 0, "质量体系文件"}, {2, 1, "程序文件"}, {3, 1, "作业指导书"}, {4, 0, "检定规程"},
                        {5, 4, "几何量"},       {6, 5, "全站仪"},   {7, 0, "操作手册"}};
    for (const Row& r : rows)
        RecordWriter(db, QStringLiteral("Experience_Catalog"))
            .insert({{QStringLiteral("ID"), r.id},
                     {QStringLiteral("ParentID"), r.parent},
                     {QStringLiteral("Name"), u(r.name)},
                     {QStringLiteral("Code"), QString(QLatin1String(""))}});
}

QWidget* catalogTrees()
{
    seedDocumentCatalogs();
    auto* w = new QWidget;
    w->setWindowTitle(u("分类目录"));
    auto* row = new QHBoxLayout(w);
    const std::pair<const char*, const TCatalogInstance*> trees[] = {
        {"仪器类别", &CatalogInstances::InstrumentCategories()},
        {"文件分类目录", &CatalogInstances::DocumentCatalogs()}};
    for (const auto& [title, instance] : trees) {
        auto* box = new QGroupBox(u(title), w);
        auto* inner = new QVBoxLayout(box);
        auto* view = new CatalogTreeView(*instance, box);
        view->LoadTree();
        inner->addWidget(view);
        row->addWidget(box);
    }
    w->resize(520, 400);
    return w;
}

} // namespace

void RegisterDocumentsScreens()
{
    AddScreen({QStringLiteral("catalog_tree"), catalogTrees, QSize(520, 400), {}});
    // The document manager: the welcome page, a catalog's files, a search.
    const auto manager = [] {
        seedDocumentCatalogs();
        // The cast gives the lambda the return type QWidget*, as the other builder has.
        return static_cast<QWidget*>(new TSys_FileManage_Form);
    };
    const QSize size(1366, 768);
    AddScreen({QStringLiteral("file_manager_welcome"), manager, size, [](QWidget* w) {
                   // The static cast holds because this entry's widget comes from manager, which
                   // makes nothing but this form.
                   auto* form = static_cast<TSys_FileManage_Form*>(w);
                   form->tree()->setCurrentItem(form->tree()->rootItem());
               }});
    AddScreen({QStringLiteral("file_manager_files"), manager, size, [](QWidget* w) {
                   auto* form = static_cast<TSys_FileManage_Form*>(w);
                   // Picks the catalog with the most files so that the list is well filled; on a
                   // tie the lowest ID comes first. With 2 files in catalog 3 and 4 each in 5 and
                   // 7, catalog 5 leads.
                   const int id = ScalarValue(MainDatabase(),
                                              QStringLiteral("SELECT CatalogID FROM Experience_File GROUP BY CatalogID "
                                                             "ORDER BY COUNT(*) DESC, CatalogID"))
                                      .toInt();
                   form->tree()->LocateNode(id);
                   // item(1) would be null in a list with fewer than two files, so such a list is
                   // left without a selection.
                   if (form->files()->list()->count() > 1) {
                       form->files()->list()->item(0)->setSelected(true);
                       form->files()->list()->item(1)->setSelected(true);
                   }
               }});
    AddScreen({QStringLiteral("file_manager_find"), manager, size, [](QWidget* w) {
                   auto* form = static_cast<TSys_FileManage_Form*>(w);
                   form->searchBox()->setText(QStringLiteral("程序"));
                   // Setting the text alone isn't relied on to search; find() runs it before the
                   // picture is taken.
                   form->find();
               }});
}

} // namespace tarvex
