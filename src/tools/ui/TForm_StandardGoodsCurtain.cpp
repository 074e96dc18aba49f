/*
 * Runs the ledger window of one tool type, tools or fixtures, on top of RecordLedgerWindow. The
 * constructor creates one ToolListModel and hands it to the rules, the store, the edit page and
 * the list grid, so these share one current record. A save posts that model inside a transaction
 * and commits once the rules report no error. Losing the login cancels open edits, and a sort by
 * column title first posts what is pending.
 */
#include "tools/ui/TForm_StandardGoodsCurtain.h"

#include "access/Session.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/dialogs/TForm_MessageBox.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/grids/RegisterArea.h"
#include "foundation/ui/grids/RegisterPanel.h"
#include "tools/ToolRegisters.h"
#include "tools/ui/ToolEditPage.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace tarvex {

namespace {

const QString kCode = QStringLiteral("WuZhiBianHao");

// Both descriptions are built on the first call and live until the program ends, so the returned
// reference stays valid for a window's whole life. A type other than Fixture gets the tools
// description.
const RecordLedgerDescription& DescriptionOf(ToolType type)
{
    const auto make = [](ToolType type) {
        return RecordLedgerDescription{
            .registers = ToolRegisters(),
            .codeField = kCode,
            .nameField = QStringLiteral("Lk_WuZhiMingCheng"),
            .moveCaptions = {"首记录", "上一条", "下一条", "末记录"},
            // The query of the ledger's own kind: a fixtures ledger lists fixtures.
            .queryCommand = ToolKindOf(type).queryCommand,
            .closeQuestion = ToolText::CloseQuestion,
            .deleteQuestion = ToolText::DeleteQuestion,
        };
    };
    static const RecordLedgerDescription tools = make(ToolType::Tool), fixtures = make(ToolType::Fixture);
    return type == ToolType::Fixture ? fixtures : tools;
}

} // namespace

// The class declares m_rules and m_store before m_rs, so they are constructed without the model
// and receive it in the body through configure() and open(). kind() reads the type from m_rules
// and so works from the first line of the body.
TForm_StandardGoodsCurtain::TForm_StandardGoodsCurtain(ToolType type, QWidget* parent, QSqlDatabase db)
    : RecordLedgerWindow(DescriptionOf(type), db, parent), m_rules(db, type), m_store(db, type),
      m_rs(new ToolListModel(db, this))
{
    setObjectName(kind().ledgerClass);
    setWindowTitle(kind().ledgerCaption);
    setRecords(m_rs);
    m_rules.configure(*m_rs);
    m_canEdit = CurrentSession().LoggedIn;

    // buildLayout() places m_toolBar, so the tool bar has to be built before it.
    buildToolBar();
    buildLayout();
    buildSession();
    connectRecords();

    // A failed open is reported but does not stop the constructor; the window is still finished
    // and shown with its permissions applied.
    if (!m_store.open(*m_rs))
        ShowError(m_rs->lastError());
    m_grid->fitColumns(200);
    applyPermissions();
    m_initialising = false;
    showMaster(true);
}

TForm_StandardGoodsCurtain::~TForm_StandardGoodsCurtain() = default;

void TForm_StandardGoodsCurtain::buildLayout()
{
    createPages();
    m_edit = new ToolEditPage(m_rs, m_db, m_pages);
    addEditPage(m_edit);

    m_grid = new DataGrid(m_pages);
    m_grid->setObjectName(QStringLiteral("DBG_List"));
    m_grid->setRecordSet(m_rs);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    // Header sections and columns() share the same order, so the section number serves as the
    // index of the field to sort by.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section >= 0 && section < m_rs->columns().size())
            sortBy(m_rs->columns()[section].field);
    });
    m_deleteRow = new QAction(QStringLiteral("删除记录"), this);
    m_deleteRow->setObjectName(QStringLiteral("Act_DeleteRecord"));
    connect(m_deleteRow, &QAction::triggered, this, &TForm_StandardGoodsCurtain::deleteTool);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = m_grid->indexAt(pos);
        // A right click first makes the row under the pointer current, so the delete command meets
        // the row the user sees it on. A click on the empty area leaves the current row as it was.
        if (index.isValid())
            m_grid->setCurrentIndex(index);
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("PopupMenu_List"));
        menu.addAction(m_deleteRow);
        menu.exec(m_grid->viewport()->mapToGlobal(pos));
    });
    m_pages->addTab(m_grid, QStringLiteral(" 工具列表 "));

    m_registers = new RegisterArea(ToolRegisters(), m_db, this);
    m_registers->setObjectName(QStringLiteral("RegisterArea_Tools"));
    RegisterActions actions;
    // The account is read when the registers ask for it, not when the window is built, so a later
    // login is respected.
    actions.account = [] { return CurrentSession().CurrentAccount; };
    m_registers->setActions(actions);
    m_registers->addExtraTab(m_edit->memo(), QStringLiteral(" 备注 "));
    setUpRegisters(m_registers);
    m_registers->setMinimumHeight(170);

    // The fields keep their height; the registers take the rest, and the user may move the split.
    m_split = new QSplitter(Qt::Vertical, this);
    m_split->setObjectName(QStringLiteral("Splitter_Registers"));
    m_split->setChildrenCollapsible(false);
    m_split->addWidget(m_pages);
    m_split->addWidget(m_registers);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    // The upper part starts just high enough for the tab bar and the edit page: with hints of 30
    // and 290 it asks for 30 + 290 + 8 = 328.
    m_split->setSizes({m_pages->tabBar()->sizeHint().height() + m_edit->sizeHint().height() + 8, 400});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_split, 1);
}

void TForm_StandardGoodsCurtain::sessionChanged()
{
    const bool could = m_canEdit;
    m_canEdit = CurrentSession().LoggedIn;
    // Edits are dropped just on the change from logged in to logged out. This happens before the
    // permissions are applied, so no half-edited record stays open in a read-only window.
    if (could && !m_canEdit) {
        m_rs->cancel();
        m_registers->cancelEdits();
    }
    applyPermissions();
}

void TForm_StandardGoodsCurtain::masterShown(const QVariant& key, bool)
{
    if (!key.isNull() && key.isValid()) {
        const NewestBorrow newest = m_store.newestBorrow(key);
        // A tool without a known borrower gets an empty tooltip, which removes the text left by
        // the tool shown before.
        if (QWidget* borrower = m_edit->widgetFor(QStringLiteral("JieYongRen")))
            borrower->setToolTip(newest.borrower.isEmpty()
                                     ? QString()
                                     : QStringLiteral("最近借用：%1 %2").arg(newest.borrower, newest.date));
    }
}

// Returns true when nothing is being edited, so callers can treat true as "nothing is left
// unsaved".
bool TForm_StandardGoodsCurtain::saveTool()
{
    if (!m_rs->isEditing())
        return true;
    m_saving = true;
    bool ok = false;
    {
        // The tool and the register rows its save adds are stored together.
        Transaction t(m_db);
        if (m_rs->post()) {
            // A successful post() is not enough: the rules keep their own error, and when it is
            // set the tool is rolled back too. refresh() then replaces the posted values in the
            // model with what the database holds.
            if (!m_rules.lastError().isEmpty()) {
                ShowError(QStringLiteral("保存出错！\n") + m_rules.lastError());
                t.rollback();
                m_rs->refresh();
            } else if (!t.commit()) {
                ShowError(QStringLiteral("保存出错！\n") + t.errorText());
                m_rs->refresh();
            } else {
                ok = true;
            }
        }
    }
    // Reached on success and on failure alike, so the flag cannot stay set and the window shows
    // the record as it now stands.
    m_saving = false;
    showMaster(true);
    return ok;
}

bool TForm_StandardGoodsCurtain::locateTool(const QVariant& bianHao)
{
    // Searches just the rows of the model, from the top; a key that is not there leaves the
    // current row unchanged.
    for (int row = 0; row < m_rs->count(); ++row)
        if (SameRecord(m_rs->keyAt(row), bianHao))
            return m_rs->setCurrentRow(row);
    return false;
}

void TForm_StandardGoodsCurtain::sortBy(const QString& field)
{
    // Sorting stops here when a pending edit cannot be saved, so the user keeps that edit and the
    // old order.
    if (!postAll())
        return;
    if (!m_rs->sortBy(field) && !m_rs->lastError().isEmpty())
        ShowError(m_rs->lastError());
}

} // namespace tarvex
