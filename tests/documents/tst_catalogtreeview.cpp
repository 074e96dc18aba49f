/*
 * Tests the catalog tree view against a test database: loading, selection, context menu rules,
 * adding, in-place renaming, deleting, icons and node lookup. A typical test opens a database,
 * seeds the same four catalogs into the table of one catalog instance, opens a view on it, and
 * then drives the view through its actions, methods or synthetic input events. Results are read
 * back from the tree items and, where data may change, from the database by SQL, so that the two
 * can be seen to agree. Seeding has to come before the view loads, and signal spies are set up
 * before the step whose signals they check. Dialogs are not answered by hand: DialogHook supplies
 * the answer and records what was shown.
 */
#include "CatalogFixtures.h"
#include "TestDatabase.h"

#include "documents/ui/CatalogTreeView.h"
#include "foundation/records/DataEvents.h"
#include "foundation/ui/dialogs/DialogHook.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace tarvex;
using namespace tarvex::test;

namespace {

const QString mainName = QString::fromLatin1(MainConnectionName);

// Unscoped and passed as int, so the values fit a plain int column in the data tables without
// registering a metatype.
enum Which { Ledger, Names, Documents, Certificates };

const TCatalogInstance& instanceOf(int which)
{
    switch (which) {
    case Ledger:
        return CatalogInstances::InstrumentCategories();
    case Names:
        return CatalogInstances::NameCategories();
    case Documents:
        return CatalogInstances::DocumentCatalogs();
    // Certificates lands here, and so would any value without a case of its own; a new enumerator
    // needs its own case or it silently tests this instance.
    default:
        return CatalogInstances::CertificateCategories();
    }
}

// 1 { 2 { 3 } }, 4
bool seed(const TCatalogInstance& in)
{
    // Each row is ID, parent ID, name. Parent 0 puts a catalog directly under the root item, so 1
    // and 4 are top-level catalogs, while 3 sits two levels below 1. Many expected values below
    // depend on this shape, among them 5 as the next free ID.
    return insertCatalogs(MainDatabase(), in, {{1, 0, "一"}, {2, 1, "二"}, {3, 2, "三"}, {4, 0, "四"}});
}

// Call after seed(), because the tree is filled here from the table. The view is really shown:
// item rectangles are needed for mouse positions, and editing() looks at visibility, which is
// false for a child of a hidden window.
std::unique_ptr<CatalogTreeView> openView(const TCatalogInstance& in)
{
    auto view = std::make_unique<CatalogTreeView>(in);
    view->resize(240, 300);
    view->show();
    view->LoadTree();
    return view;
}

// Reads the name from the table rather than from the tree, so a test can tell a saved name from a
// merely displayed one. The table name goes in with arg() because SQL cannot bind an identifier;
// the ID is bound.
QString storedName(const TCatalogInstance& in, int id)
{
    return ScalarValue(MainDatabase(), QStringLiteral("SELECT Name FROM %1 WHERE ID = :id").arg(in.CatalogTable),
                       {{QStringLiteral(":id"), id}})
        .toString();
}

void rightClick(CatalogTreeView* view, QTreeWidgetItem* item)
{
    // visualItemRect() gives viewport coordinates, so the event goes to the viewport and not to
    // the view itself.
    const QPoint pos = view->visualItemRect(item).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view->viewport()->mapToGlobal(pos));
    // sendEvent() delivers synchronously, so the selection and action states can be checked on
    // return. This needs the view to open its menu without blocking: with a nested exec() the call
    // would not return until the menu closed, and hide() would never be reached.
    QApplication::sendEvent(view->viewport(), &event);
    view->catalogMenu()->hide();
}

// The in-place editor of a node is open.
bool editing(const CatalogTreeView* view)
{
    // A closed editor may live on until its deferred deletion runs, so finding a line edit is not
    // enough; it must also be visible.
    const QLineEdit* editor = view->findChild<QLineEdit*>();
    return editor && editor->isVisible();
}

// QIcon has no comparison of its own, so icons are compared by the pixels they render at one fixed
// size and mode.
QImage imageOf(const QIcon& icon, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(16, mode).toImage();
}

} // namespace

// Qt Test runs the private slots in declaration order, feeds each test from the slot of the same
// name ending in _data, and calls init() before every data row. A new test must be a private slot
// to be run.
class TestCatalogTreeView : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void loadSelectsFirstCatalog_data();
    void loadSelectsFirstCatalog();
    void contextMenuRules_data();
    void contextMenuRules();
    void editNotAllowed();
    void deleteRefusesRoot();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void addStartsEditing_data();
    void addStartsEditing();
    void renameInPlace_data();
    void renameInPlace();
    void icons();
    void locateNode();
};

void TestCatalogTreeView::init()
{
    // Several tests assert the exact number of dialogs shown, or none, so the records of an
    // earlier test or row must not carry over.
    DialogHook::reset();
    DialogHook::setQuiet(true);
}

void TestCatalogTreeView::loadSelectsFirstCatalog_data()
{
    QTest::addColumn<bool>("rows");
    QTest::addColumn<int>("selected");
    QTest::newRow("catalogs") << true << 1;
    // With no catalogs only the root item is left, and its ID 0 becomes the selection.
    QTest::newRow("empty table") << false << 0;
}

void TestCatalogTreeView::loadSelectsFirstCatalog()
{
    QFETCH(bool, rows);
    QFETCH(int, selected);
    TARVEX_SHARED_TEST_DB(t, mainName);
    const TCatalogInstance& in = CatalogInstances::InstrumentCategories();
    if (rows)
        QVERIFY(seed(in));
    CatalogTreeView view(in);
    // Connected before LoadTree(), since the signal under test is sent while loading. The empty
    // table must send one too, with 0, or last() would have nothing to return.
    QSignalSpy spy(&view, &CatalogTreeView::catalogSelected);
    QVERIFY(view.LoadTree());

    QCOMPARE(view.objectName(), QStringLiteral("RzTv_Catalog"));
    QCOMPARE(view.topLevelItemCount(), 1);
    QCOMPARE(view.rootItem()->text(0), s("仪器类别"));
    QCOMPARE(view.selectedID(), selected);
    QCOMPARE(spy.last().at(0).toInt(), selected);
    if (rows) {
        QTreeWidgetItem* three = view.itemOf(3);
        QCOMPARE(three->text(0), s("三"));
        QCOMPARE(view.idOf(three->parent()), 2);
        QVERIFY(three->parent()->isExpanded() && view.rootItem()->isExpanded());
        // Without an argument the list starts from the selected node, here 1. Its own ID comes
        // first, then the descendants with 3 ahead of its parent 2; catalog 4 lies outside the
        // subtree. The comparison fixes this order.
        QCOMPARE(view.SubtreeIDList(), QStringLiteral("1,3,2"));
    }
}

void TestCatalogTreeView::contextMenuRules_data()
{
    QTest::addColumn<int>("node");
    QTest::addColumn<bool>("recordsEmpty");
    QTest::addColumn<bool>("deleteEnabled");
    QTest::addColumn<bool>("renameEnabled");
    // The check reports no records here, so delete is disabled because of the root itself and not
    // because of records.
    QTest::newRow("root") << 0 << true << false << false;
    QTest::newRow("catalog without records") << 3 << true << true << true;
    QTest::newRow("catalog with records") << 3 << false << false << true;
}

void TestCatalogTreeView::contextMenuRules()
{
    QFETCH(int, node);
    QFETCH(bool, recordsEmpty);
    QFETCH(bool, deleteEnabled);
    QFETCH(bool, renameEnabled);
    TARVEX_SHARED_TEST_DB(t, mainName);
    const TCatalogInstance& in = CatalogInstances::CertificateCategories();
    QVERIFY(seed(in));
    auto view = openView(in);
    // The lambda holds a reference to a local. That works because the view is declared later and
    // is therefore destroyed first.
    view->setRecordsEmptyCheck([&] { return recordsEmpty; });
    // The starting selection differs from the node of every row (0 or 3), so the check after the
    // click proves that the click moved it.
    QCOMPARE(view->selectedID(), 1);

    // The right click selects the node under the mouse before the menu opens.
    rightClick(view.get(), view->itemOf(node));
    QCOMPARE(view->selectedID(), node);
    QVERIFY(view->addCatalogAction()->isEnabled());
    QVERIFY(view->addSubCatalogAction()->isEnabled());
    QCOMPARE(view->deleteCatalogAction()->isEnabled(), deleteEnabled);
    QCOMPARE(view->renameCatalogAction()->isEnabled(), renameEnabled);
    QCOMPARE(view->addCatalogAction()->text(), s("添加分类(&A)"));
    // Separators count as actions too, so adding one to the menu changes this number.
    QCOMPARE(view->catalogMenu()->actions().size(), 4);
}

void TestCatalogTreeView::editNotAllowed()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    const TCatalogInstance& in = CatalogInstances::InstrumentCategories();
    QVERIFY(seed(in));
    auto view = openView(in);
    view->setEditAllowed(false);
    // Catalog 2 could be renamed if editing were allowed, so the disabled actions below come from
    // the edit flag and not from the root rule.
    view->setCurrentItem(view->itemOf(2));
    view->updateCommandStates();

    QCOMPARE(view->contextMenuPolicy(), Qt::NoContextMenu);
    for (QAction* a : view->catalogMenu()->actions())
        QVERIFY(!a->isEnabled());
    // The methods are called directly, past the disabled actions, to show that each one checks the
    // flag itself. No dialog may appear, so deleteCatalog() has to stop before it asks.
    view->renameCatalog();
    QVERIFY(!editing(view.get()));
    view->deleteCatalog();
    view->addCatalog();
    view->commitEditedName(view->itemOf(2), s("新"));
    QVERIFY(DialogHook::shown().isEmpty());
    QCOMPARE(storedName(in, 2), s("二"));
    QCOMPARE(countOf(MainDatabase(), QStringLiteral("SELECT COUNT(*) FROM J_YiQiType")), 4);
}

void TestCatalogTreeView::deleteRefusesRoot()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    const TCatalogInstance& in = CatalogInstances::DocumentCatalogs();
    QVERIFY(seed(in));
    auto view = openView(in);
    view->setCurrentItem(view->rootItem());
    view->deleteCatalog();
    QCOMPARE(DialogHook::shown().size(), 1);
    QCOMPARE(DialogHook::lastKind(), DialogKind::Warning);
    QCOMPARE(DialogHook::lastText(), s("不能删除根目录！"));
    QCOMPARE(countOf(MainDatabase(), QStringLiteral("SELECT COUNT(*) FROM Experience_Catalog")), 4);

    // The lower-level call refuses the root as well, but reports through its return value and
    // resultText(), with a different wording from the dialog.
    QVERIFY(!view->DeleteItem(view->rootItem()));
    QCOMPARE(view->resultText(), s("禁止删除根节点！"));
    QVERIFY(view->rootItem());
}

void TestCatalogTreeView::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("ok") << true << false << true;
    QTest::newRow("cancel") << false << false << false;
    QTest::newRow("ok, delete fails") << true << true << false;
}

void TestCatalogTreeView::deleteAsksFirst()
{
    QFETCH(bool, yes);
    QFETCH(bool, refused);
    QFETCH(bool, deleted);
    TARVEX_OPEN_TEST_DB(t, true, mainName); // adds a trigger: a database of its own
    const QSqlDatabase db = MainDatabase();
    const TCatalogInstance& in = CatalogInstances::InstrumentCategories();
    QVERIFY(seed(in));
    // One record belongs to catalog 3, two levels below the catalog being deleted, and one to
    // catalog 4 outside that subtree. A successful delete of 1 thus removes catalogs 1, 2 and 3
    // with the first record, leaving one row in each table.
    QVERIFY(ExecOk(db, QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, CatalogID) VALUES (1, 3), (2, 4)")));
    if (refused)
        QVERIFY(refuse(db, in.CatalogTable, QStringLiteral("DELETE"), true));
    auto view = openView(in);
    // The spies start after the view has loaded, so signals of the initial load are not counted.
    QSignalSpy changed(view.get(), &CatalogTreeView::catalogsChanged);
    QSignalSpy notified(&DataEvents::instance(), &DataEvents::dictionaryChanged);
    QSignalSpy selected(view.get(), &CatalogTreeView::catalogSelected);

    // The answer must be set before deleteCatalog(), which asks and acts within the same call.
    DialogHook::setNextAnswer(yes ? QMessageBox::Ok : QMessageBox::Cancel);
    view->setCurrentItem(view->itemOf(1));
    view->deleteCatalog();
    // Takes the first dialog, not the last, because a failed delete shows an error after the
    // question.
    QCOMPARE(DialogHook::shown().first().kind, DialogKind::Warning);
    QCOMPARE(DialogHook::shown().first().text, s("警告：一 目录下的所有记录将被删除！"));

    QCOMPARE(view->itemOf(1) == nullptr, deleted);
    QCOMPARE(view->itemOf(3) == nullptr, deleted);
    // When the delete is cancelled or fails, all 4 catalogs and both records must remain, so a
    // failure may not leave a partial delete behind.
    QCOMPARE(countOf(db, QStringLiteral("SELECT COUNT(*) FROM J_YiQiType")), deleted ? 1 : 4);
    QCOMPARE(countOf(db, QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")), deleted ? 1 : 2);
    QCOMPARE(changed.size(), deleted ? 1 : 0);
    if (deleted) {
        QCOMPARE(notified.last().at(0).toString(), QStringLiteral("J_YiQiType"));
        QCOMPARE(selected.last().at(0).toInt(), view->selectedID()); // the owner reloads its records
        QCOMPARE(view->SubtreeIDList(view->rootItem()), QStringLiteral("0,4"));
    }
    if (refused)
        QCOMPARE(DialogHook::lastText(), s("删除出错！"));
    else
        QCOMPARE(DialogHook::shown().size(), 1);
}

void TestCatalogTreeView::addStartsEditing_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("sub");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("parent");
    QTest::newRow("beside, generic") << int(Ledger) << false << 2 << 1;
    // The root has no siblings, so adding beside it puts the new catalog under it, with parent 0.
    QTest::newRow("beside root") << int(Names) << false << 0 << 0;
    QTest::newRow("under, coded") << int(Documents) << true << 3 << 3;
    QTest::newRow("under root") << int(Documents) << true << 0 << 0;
}

void TestCatalogTreeView::addStartsEditing()
{
    QFETCH(int, which);
    QFETCH(bool, sub);
    QFETCH(int, selected);
    QFETCH(int, parent);
    TARVEX_SHARED_TEST_DB(t, mainName);
    const TCatalogInstance& in = instanceOf(which);
    QVERIFY(seed(in));
    auto view = openView(in);
    view->setCurrentItem(view->itemOf(selected));
    if (sub)
        view->addSubCatalogAction()->trigger();
    else
        view->addCatalogAction()->trigger();

    // IDs 1 to 4 are seeded, so the new catalog gets 5. It is stored with the default name before
    // editing begins, which is why Escape below still leaves a row to read.
    QTreeWidgetItem* added = view->itemOf(5);
    QVERIFY(added);
    QCOMPARE(view->currentItem(), added);
    QVERIFY(editing(view.get()));
    QCOMPARE(added->text(0), in.NewName);
    QCOMPARE(view->idOf(added->parent()), parent);
    // A new node goes last among its siblings: beside 2, the children of 1 become 2 and 5, and 5
    // has index 1.
    QCOMPARE(added->parent()->indexOfChild(added), added->parent()->childCount() - 1);
    // Leaving the editor untouched keeps the default name.
    auto* editor = view->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(storedName(in, 5), in.NewName);
    QCOMPARE(added->text(0), in.NewName);
}

void TestCatalogTreeView::renameInPlace_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refuseUpdate");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("messageKind"); // -1: none
    QTest::addColumn<QString>("message");
    // Two instances refuse a blank name with the same text but different dialog kinds, so the kind
    // is checked along with the text.
    const QString refusal = s("不能为空、请重新输入！");
    QTest::newRow("ledger trims") << int(Ledger) << s("  新名 ") << false << s("新名") << -1 << QString();
    QTest::newRow("ledger refuses blank")
        << int(Ledger) << s("   ") << false << s("二") << int(DialogKind::MessageInfo) << refusal;
    QTest::newRow("register refuses blank")
        << int(Certificates) << QString() << false << s("二") << int(DialogKind::Information) << refusal;
    QTest::newRow("dictionary keeps as typed") << int(Names) << s(" 新 ") << false << s(" 新 ") << -1 << QString();
    QTest::newRow("file manager takes blank") << int(Documents) << s("  ") << false << s("  ") << -1 << QString();
    // The name itself is valid, but the update is refused by the database; the node must then go
    // back to the old name instead of showing one that was not saved.
    QTest::newRow("failed update") << int(Ledger) << s("新名") << true << s("二") << int(DialogKind::Error)
                                   << s("保存出错！");
}

void TestCatalogTreeView::renameInPlace()
{
    QFETCH(int, which);
    QFETCH(QString, typed);
    QFETCH(bool, refuseUpdate);
    QFETCH(QString, stored);
    QFETCH(int, messageKind);
    QFETCH(QString, message);
    TARVEX_OPEN_TEST_DB(t, true, mainName); // adds a trigger: a database of its own
    const TCatalogInstance& in = instanceOf(which);
    QVERIFY(seed(in));
    if (refuseUpdate)
        QVERIFY(refuse(MainDatabase(), in.CatalogTable, QStringLiteral("UPDATE"), false));
    auto view = openView(in);
    view->setCurrentItem(view->itemOf(2));
    view->renameCatalogAction()->trigger();
    auto* editor = view->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(typed);
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's stock delegates queue the commit when Return is pressed, so the event loop has to run
    // before any result can be checked.
    QTRY_VERIFY(!editing(view.get()));
    QApplication::processEvents();

    // The name lives in three places: the table row, the item text and the node data. All must
    // agree, after a refusal as well as after a save.
    QCOMPARE(storedName(in, 2), stored);
    QCOMPARE(view->itemOf(2)->text(0), stored);
    QCOMPARE(view->nodeData(view->itemOf(2)).Name, stored);
    if (messageKind < 0) {
        QVERIFY(DialogHook::shown().isEmpty());
    } else {
        QCOMPARE(int(DialogHook::lastKind()), messageKind);
        QCOMPARE(DialogHook::lastText(), message);
    }
}

void TestCatalogTreeView::icons()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    const QList<QIcon> images = CatalogTreeView::defaultImageList();
    const TCatalogInstance& coded = CatalogInstances::DocumentCatalogs();
    QVERIFY(seed(coded));
    auto view = openView(coded);
    // In this instance the icon follows the node's children: 2 has child 3 and shows a folder,
    // open when selected, while the leaf 3 shows a file.
    QCOMPARE(imageOf(view->itemOf(2)->icon(0)), imageOf(images.at(CatalogImage::FolderClosed)));
    QCOMPARE(imageOf(view->itemOf(2)->icon(0), QIcon::Selected), imageOf(images.at(CatalogImage::FolderOpen)));
    QCOMPARE(imageOf(view->itemOf(3)->icon(0)), imageOf(images.at(CatalogImage::File)));
    QCOMPARE(imageOf(view->rootItem()->icon(0)), imageOf(images.at(CatalogImage::Root)));
    // A leaf becomes a folder when a catalog is added below it, and back.
    view->setCurrentItem(view->itemOf(3));
    QVERIFY(view->AddSubItem(s("新")));
    QCOMPARE(imageOf(view->itemOf(3)->icon(0)), imageOf(images.at(CatalogImage::FolderClosed)));
    QVERIFY(view->DeleteItem(view->itemOf(5)));
    QCOMPARE(imageOf(view->itemOf(3)->icon(0)), imageOf(images.at(CatalogImage::File)));

    const TCatalogInstance& generic = CatalogInstances::InstrumentCategories();
    QVERIFY(seed(generic));
    auto plain = openView(generic);
    // This instance shows a folder even for the leaf 3, so the file icon depends on the instance
    // and not only on missing children.
    QCOMPARE(imageOf(plain->itemOf(3)->icon(0)), imageOf(images.at(CatalogImage::FolderClosed)));
    QCOMPARE(imageOf(plain->itemOf(1)->icon(0)), imageOf(images.at(CatalogImage::FolderClosed)));
}

void TestCatalogTreeView::locateNode()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    const TCatalogInstance& in = CatalogInstances::InstrumentCategories();
    QVERIFY(seed(in));
    auto view = openView(in);
    QSignalSpy selected(view.get(), &CatalogTreeView::catalogSelected);
    QCOMPARE(view->LocateNode(3), view->itemOf(3));
    QCOMPARE(view->selectedID(), 3);
    QCOMPARE(selected.last().at(0).toInt(), 3);
    // An unknown ID returns null and leaves the selection on 3 instead of clearing it.
    QCOMPARE(view->LocateNode(42), nullptr);
    QCOMPARE(view->selectedID(), 3);
    QCOMPARE(view->NextCatalogID(), 5);
}

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestCatalogTreeView)
#include "tst_catalogtreeview.moc"
