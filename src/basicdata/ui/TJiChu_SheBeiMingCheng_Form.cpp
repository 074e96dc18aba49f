/*
 * Shows a category tree beside the instrument names of the selected category, with a welcome page
 * for the root. The tree, the grid, the add dialog and the export work on one dictionary object
 * and its record set. Before the category changes, names are added or the window closes, a value
 * in a cell editor is committed and the edited row has to be left successfully; otherwise the step
 * is given up. An event filter on the grid adds and drops new rows with the arrow keys, Esc and
 * the mouse.
 */
#include "basicdata/ui/TJiChu_SheBeiMingCheng_Form.h"

#include "basicdata/ui/TAdd_SheBeiMingCheng_Form.h"
#include "documents/ui/CatalogTreeView.h"
#include "foundation/base/Log.h"
#include "foundation/ui/dialogs/ChangedElsewherePrompt.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/fields/PendingEdit.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/grids/SchemaTextDelegate.h"
#include "foundation/ui/grids/SpreadsheetExport.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvex {

namespace {

// Positions in m_pages, so they must follow the order in which the constructor adds the pages.
enum Page { WelcomePage = 0, ListPage = 1 };

} // namespace

TJiChu_SheBeiMingCheng_Form::TJiChu_SheBeiMingCheng_Form(QWidget* parent) : TBase_Form(parent)
{
    setObjectName(QStringLiteral("TJiChu_SheBeiMingCheng_Form"));
    setWindowTitle(QStringLiteral("设备名称"));
    setMinimumSize(780, 580);

    m_tree = new CatalogTreeView(CatalogInstances::NameCategories(), this);
    // Lets the tree ask whether the list has rows, without knowing the dictionary itself.
    m_tree->setRecordsEmptyCheck([this] { return m_dict.list().isEmpty(); });

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_pages->addWidget(buildWelcomePage());
    // Also creates m_grid, so it has to run before the record set is attached below.
    m_pages->addWidget(buildListPage());

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_tree);
    splitter->addWidget(m_pages);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 760});
    m_tree->setMinimumWidth(180);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    RecordSet* rs = &m_dict.list();
    connect(rs, &RecordSet::refused, this, &TJiChu_SheBeiMingCheng_Form::showRefusal);
    connect(rs, &RecordSet::saveFailed, this, [this](const QString& error) {
        // During an add the add dialog reports the failure from the outcome it gets back; a
        // message here would be a second one.
        if (m_dict.isAdding())
            return;
        WriteLog(error);
        ShowError(QStringLiteral("保存出错！\n") + error);
    });
    AskToReloadWhenChangedElsewhere(rs, this);
    m_grid->setRecordSet(rs);

    // Connected before the tree loads, so a selection signalled during loading is handled. The
    // pages and the list that the handler needs exist by now.
    connect(m_tree, &CatalogTreeView::catalogSelected, this, &TJiChu_SheBeiMingCheng_Form::catalogSelected);
    QString error;
    if (!m_tree->LoadTree(&error))
        ShowError(error);
    resize(1000, 640);
}

// m_dict is destroyed as a member right after this body, while the grid, a child widget, lives on
// until QWidget's destructor. Detaching keeps the grid from using a record set that is gone.
TJiChu_SheBeiMingCheng_Form::~TJiChu_SheBeiMingCheng_Form()
{
    // The list goes before the grid's widgets do.
    m_grid->setRecordSet(nullptr);
}

QWidget* TJiChu_SheBeiMingCheng_Form::buildWelcomePage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet_Welcome"));
    // A plain child widget does not paint its palette's background by itself, so without this the
    // colour below would not show.
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, QColor(0xf4, 0xf7, 0xfb));
    page->setPalette(pal);

    auto* title = new QLabel(QStringLiteral("仪器名称字典"), page);
    title->setObjectName(QStringLiteral("Lab_WelcomeTitle"));
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    title->setFont(big);
    title->setStyleSheet(QStringLiteral("color: #1f4e79;"));

    auto* text = new QLabel(QStringLiteral("仪器台帐中的仪器名称按分类存放在这里。\n\n"
                                           "· 在左侧的“仪器分类目录”中选择一个分类，右侧列出该分类下的仪器名称；\n"
                                           "· 在名称列表中直接修改名称，在最后一行按↓键可追加新名称；\n"
                                           "· 右键单击名称列表可添加、修改或删除仪器；\n"
                                           "· 右键单击分类目录可添加、删除或重命名分类。"),
                            page);
    text->setObjectName(QStringLiteral("Lab_WelcomeText"));
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: #333333;"));
    QFont body = text->font();
    body.setPointSizeF(body.pointSizeF() * 1.1);
    text->setFont(body);

    auto* box = new QVBoxLayout;
    box->setSpacing(18);
    box->addWidget(title);
    box->addWidget(text);
    auto* column = new QHBoxLayout;
    column->addStretch(1);
    // With stretches of 1, 4 and 1 the text gets about two thirds of the width. The stretches of 1
    // above and 2 below place it higher than the middle.
    column->addLayout(box, 4);
    column->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addLayout(column);
    layout->addStretch(2);
    return page;
}

QWidget* TJiChu_SheBeiMingCheng_Form::buildListPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet_List"));

    auto* bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("Panel_Bar"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 6, 6, 6);
    m_export = new QPushButton(QStringLiteral("导出Excel"), bar);
    m_export->setObjectName(QStringLiteral("BarBt_Export"));
    m_export->setAutoDefault(false);
    m_export->setMinimumWidth(90);
    connect(m_export, &QPushButton::clicked, this, &TJiChu_SheBeiMingCheng_Form::exportList);
    barLayout->addWidget(m_export);
    barLayout->addStretch();

    m_grid = new DataGrid(page);
    m_grid->setObjectName(QStringLiteral("DBG_List"));
    m_grid->setItemDelegate(new SchemaTextDelegate(NameDictionary::table(), m_grid));
    // Two filters, because key presses arrive at the grid itself and mouse presses at its
    // viewport. eventFilter tells them apart by the watched object.
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);

    m_addName = new QAction(QStringLiteral("添加仪器"), this);
    m_editName = new QAction(QStringLiteral("修改仪器"), this);
    m_deleteName = new QAction(QStringLiteral("删除仪器"), this);
    m_addName->setObjectName(QStringLiteral("Act_AddName"));
    m_editName->setObjectName(QStringLiteral("Act_EditName"));
    m_deleteName->setObjectName(QStringLiteral("Act_DeleteName"));
    connect(m_addName, &QAction::triggered, this, &TJiChu_SheBeiMingCheng_Form::addNames);
    connect(m_editName, &QAction::triggered, this, &TJiChu_SheBeiMingCheng_Form::editName);
    connect(m_deleteName, &QAction::triggered, this, &TJiChu_SheBeiMingCheng_Form::deleteName);
    m_listMenu = new QMenu(this);
    m_listMenu->setObjectName(QStringLiteral("PopupMenu_List"));
    m_listMenu->addAction(m_addName);
    m_listMenu->addAction(m_editName);
    m_listMenu->addAction(m_deleteName);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The actions are brought up to date just before the menu shows, so changes of category or
        // rows need not update them.
        updateListActions();
        // A scroll area reports this position in viewport coordinates, so the viewport does the
        // mapping.
        m_listMenu->popup(m_grid->viewport()->mapToGlobal(pos));
    });

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_grid, 1);
    return page;
}

int TJiChu_SheBeiMingCheng_Form::currentPage() const
{
    return m_pages->currentIndex();
}

void TJiChu_SheBeiMingCheng_Form::catalogSelected(int id)
{
    // LocateNode below selects a node and can bring the control back here. Without the flag the
    // refused row would be tried again and the user told twice.
    if (m_reverting)
        return;
    commitPendingEdit();
    // The row being edited is saved before the list changes; when it cannot
    // be, the selection goes back to its category so nothing typed is lost.
    if (!m_dict.leaveRow()) {
        // Read now, while the dictionary still stands on the category whose row could not be
        // saved.
        const int back = m_dict.catalogId();
        // Put off to the event loop, so the tree finishes handling its own selection before it is
        // moved back. With this form as context, the call is dropped if the form is destroyed
        // first.
        QTimer::singleShot(0, this, [this, back] {
            m_reverting = true;
            m_tree->LocateNode(back);
            m_reverting = false;
            m_pages->setCurrentIndex(ListPage);
        });
        return;
    }
    // The root has no list of its own: showCatalog is not called for it, the dictionary keeps the
    // former category's rows, and the welcome page covers them. A failed load shows its error and
    // still goes to the list page.
    if (id != CatalogTree::RootID && !m_dict.showCatalog(id))
        ShowError(m_dict.list().lastError());
    m_pages->setCurrentIndex(id == CatalogTree::RootID ? WelcomePage : ListPage);
}

void TJiChu_SheBeiMingCheng_Form::updateListActions()
{
    // A name needs a category, and the root does not count as one. Editing and deleting need a row
    // instead.
    m_addName->setEnabled(m_tree->selectedID() != CatalogTree::RootID);
    const bool any = !m_dict.list().isEmpty();
    m_editName->setEnabled(any);
    m_deleteName->setEnabled(any);
}

void TJiChu_SheBeiMingCheng_Form::commitPendingEdit()
{
    CommitPendingEdit(m_grid);
}

void TJiChu_SheBeiMingCheng_Form::showRefusal(const Refusal& refusal)
{
    // The add dialog shows this refusal itself and puts the focus in its own box; focusing the
    // grid here would work against it.
    if (m_dict.isAdding())
        return;
    ShowWarning(refusal.message);
    m_grid->focusField(refusal.field);
}

void TJiChu_SheBeiMingCheng_Form::addNames()
{
    const int catalogId = m_tree->selectedID();
    if (catalogId == CatalogTree::RootID)
        return;
    commitPendingEdit();
    // The dialog adds through the same dictionary object, so the row being edited must be finished
    // first. When it cannot be, the dialog does not open and the row stays for correction.
    if (!m_dict.leaveRow())
        return;
    TAdd_SheBeiMingCheng_Form dialog(m_dict, catalogId, this);
    dialog.exec();
}

void TJiChu_SheBeiMingCheng_Form::editName()
{
    RecordSet& rs = m_dict.list();
    if (rs.isEmpty())
        return;
    // Opens the editor in the first column of the current row. The grid gets the cell and the
    // focus first, so the typing goes there.
    const QModelIndex cell = rs.index(rs.currentRow(), 0);
    m_grid->setCurrentIndex(cell);
    m_grid->setFocus();
    m_grid->edit(cell);
}

void TJiChu_SheBeiMingCheng_Form::deleteName()
{
    RecordSet& rs = m_dict.list();
    if (rs.isEmpty())
        return;
    // Before the question, so that it names the entry as last typed and not by its former value.
    commitPendingEdit();
    if (!ConfirmDelete(rs.value(NameDictionary::nameColumn()).toString()))
        return;
    QString error;
    if (!m_dict.deleteCurrent(&error)) {
        WriteLog(error);
        ShowError(QStringLiteral("删除出错！\n") + error);
    }
}

void TJiChu_SheBeiMingCheng_Form::exportList()
{
    commitPendingEdit();
    const QList<QStringList> rows = m_dict.exportRows();
    // Hands out one row per call and keeps its place in next, so it can be run through once: with
    // two rows it returns true, true, then false. The rows are captured by copy, so the source
    // does not depend on the list while the export runs.
    SheetRowSource source = [rows, next = 0](QVariantList& row) mutable {
        if (next >= rows.size())
            return false;
        // The caller's list is refilled on each call, so the row before has to be cleared out.
        row.clear();
        for (const QString& text : rows[next])
            row << text;
        ++next;
        return true;
    };
    ExportToSpreadsheet(this, NameListSheet(m_dict.exportHeader(), QDate::currentDate()), source, rows.size());
}

// Asks no question, unlike the other dictionary windows: the edited row is left as on a change of
// category, and when that fails the window stays open.
bool TJiChu_SheBeiMingCheng_Form::canClose()
{
    commitPendingEdit();
    return m_dict.leaveRow();
}

// Returning true swallows the event, so the grid does not act on it as well. What is not handled
// here goes on to the base class.
bool TJiChu_SheBeiMingCheng_Form::eventFilter(QObject* watched, QEvent* event)
{
    RecordSet& rs = m_dict.list();
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // An arrow or Esc with a modifier such as Shift or Ctrl keeps the grid's own meaning.
        if (key->modifiers() == Qt::NoModifier) {
            switch (key->key()) {
            case Qt::Key_Down:
                // Down from the last row appends a row, as long as that row is not itself still empty.
                if (rs.isOpen() && (rs.isEmpty() || rs.atLast())) {
                    // Before the test below, because text still in the cell editor makes the new
                    // row a touched one.
                    commitPendingEdit();
                    if (!m_dict.isUntouchedNewRow())
                        rs.append();
                    // Swallowed whether or not a row was appended, since there is no row further
                    // down to move to.
                    return true;
                }
                break;
            case Qt::Key_Up:
                // Leaving a new row nothing was typed into drops it.
                commitPendingEdit();
                if (m_dict.isUntouchedNewRow()) {
                    // The key ends here, so the grid does not move up on top of dropping the row.
                    // In other cases Up goes on to the grid as usual.
                    rs.cancel();
                    return true;
                }
                break;
            case Qt::Key_Escape:
                // Esc takes back the changes to the row being edited. With nothing being edited it
                // is passed on.
                if (rs.isEditing()) {
                    rs.cancel();
                    return true;
                }
                break;
            default:
                break;
            }
        }
    }
    // A click on another row drops a new row still untouched, and the press then goes on so the
    // grid selects as usual. A click below the rows has no valid index and a click on the new row
    // itself matches the current one, so both keep it.
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonPress && m_dict.isUntouchedNewRow()) {
        const QModelIndex at = m_grid->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (at.isValid() && at.row() != rs.currentRow())
            rs.cancel();
    }
    return TBase_Form::eventFilter(watched, event);
}

} // namespace tarvex
