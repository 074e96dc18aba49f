/*
 * Builds the instrument ledger window and keeps its category tree, instrument list, edit page,
 * registers and picture on the same record. A tree selection reopens the list for that category,
 * and moving to an instrument reloads the linked information and the picture. Commands that
 * replace, reorder or move the list call postAll first, so edits are saved or the command stops.
 * Saving runs the rule checks, then writes the row and a pending picture in one transaction. The
 * functions at the end keep a single ledger window open and replace it when another instrument is
 * requested.
 */
#include "ledger/ui/TForm_EquipmentCurtain.h"

#include "access/Rights.h"
#include "access/Session.h"
#include "documents/ui/CatalogTreeView.h"
#include "foundation/base/Log.h"
#include "foundation/base/Privileges.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/dialogs/TForm_MessageBox.h"
#include "foundation/ui/dialogs/TForm_ShowMessage.h"
#include "foundation/ui/fields/PendingEdit.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/windows/CommandHost.h"
#include "ledger/Registers.h"
#include "ledger/ui/InstrumentRegisterArea.h"
#include "ledger/ui/LedgerEditPage.h"
#include "ledger/ui/LedgerImport.h"
#include "ledger/ui/LedgerListPage.h"
#include "ledger/ui/PicturePanel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace tarvex {

namespace {

// Set by the constructor and cleared by the destructor of the same window; openWindow hands it out
// without ownership.
TForm_EquipmentCurtain* s_openWindow = nullptr;

// The edit page and the toolbar above the register area take this much of the height.
constexpr int kTopHeight = 278;
constexpr int kRegisterHeightWithList = 175;
constexpr int kTreeWidth = 200;

// The static is built on the first call and lives until the program ends, so the reference given
// to the base class stays valid for the windows that use it.
const RecordLedgerDescription& Description()
{
    static const RecordLedgerDescription description{
        .registers = InstrumentRegisters(),
        .codeField = QStringLiteral("SheBeiBianHao"),
        .nameField = QStringLiteral("SheBeiMingCheng"),
        .moveCaptions = {"首条", "上条", "下条", "末条"},
        .queryCommand = QStringLiteral("仪器设备查询"),
        .closeQuestion = LedgerText::CloseQuestion,
        .deleteQuestion = LedgerText::DeleteQuestion,
        .editOnlyWithRows = true,
    };
    return description;
}

} // namespace

// The order matters: the rules and rights are set before the columns, the widgets exist before the
// tree is loaded, and the list opens only after the tree has its final selection.
TForm_EquipmentCurtain::TForm_EquipmentCurtain(const TParaPack& request, QWidget* parent, QSqlDatabase db)
    : RecordLedgerWindow(Description(), db, parent), m_request(request), m_rules(db), m_store(db),
      m_rs(new LedgerListModel(db, this))
{
    s_openWindow = this;
    setObjectName(QStringLiteral("TForm_EquipmentCurtain"));
    setWindowTitle(QStringLiteral("仪器设备台帐"));
    setRecords(m_rs);

    m_rules.configure(*m_rs);
    readRights();
    // The tree is created later, in buildLayout, so the callback tests the pointer and reads the
    // selection only when it is called.
    m_rules.setNewCatalogId([this] { return m_tree ? m_tree->selectedID() : 0; });
    m_rs->setColumns(LedgerListColumns());

    buildToolBar({{"BarBt_Import", "导入", QStyle::SP_ArrowDown, [this] { importInstruments(); }, true}},
                 {QStringLiteral("BarBt_Import")});
    buildLayout();
    buildSession();
    connectRecords();

    // The tree: loaded, expanded, the root and then the first category selected,
    // then the requested category; the list opens once, for the final selection.
    m_tree->LoadTree();
    m_tree->LocateNode(request.CatalogID);
    applyPermissions();
    m_initialising = false;
    // The selections made while loading were ignored because catalogChanged returns while
    // m_initialising is set. This direct call opens the list for the category that ended up
    // selected.
    catalogChanged(m_tree->selectedID());
    m_list->grid()->fitColumns(220);
    m_list->footer()->widenToFit();
    // The result is not needed: when the requested instrument is not in the opened list, the
    // current row simply stays where it is.
    locateInstrument(request.BianHao);
    showMaster(true);
    layoutRegisterArea();
}

TForm_EquipmentCurtain::~TForm_EquipmentCurtain()
{
    // The test keeps a closing window from clearing the pointer when a newer window has already
    // registered itself.
    if (s_openWindow == this)
        s_openWindow = nullptr;
}

TForm_EquipmentCurtain* TForm_EquipmentCurtain::openWindow()
{
    return s_openWindow;
}

// Creates the widgets and connects them. It has to run before the tree is loaded and before
// applyPermissions, because permissionsApplied uses the picture panel and the tree without testing
// them.
void TForm_EquipmentCurtain::buildLayout()
{
    m_tree = new CatalogTreeView(CatalogInstances::InstrumentCategories(), this, m_db);
    m_tree->setFixedWidth(kTreeWidth);
    m_tree->setRecordsEmptyCheck([this] { return m_rs->isEmpty(); });
    connect(m_tree, &CatalogTreeView::catalogSelected, this, &TForm_EquipmentCurtain::catalogChanged);

    createPages();
    m_edit = new LedgerEditPage(m_rs, m_db, m_pages);
    m_list = new LedgerListPage(m_rs, m_pages);
    addEditPage(m_edit);
    m_pages->addTab(m_list, QStringLiteral(" 仪器列表 "));
    connect(m_pages, &QTabWidget::currentChanged, this, &TForm_EquipmentCurtain::layoutRegisterArea);
    connect(m_list, &LedgerListPage::sortRequested, this, &TForm_EquipmentCurtain::sortBy);
    connect(m_list, &LedgerListPage::findRequested, this,
            [this](const QString& text, bool forward) { findInList(text, forward); });
    m_deleteRow = m_list->deleteAction();
    connect(m_deleteRow, &QAction::triggered, this, &TForm_EquipmentCurtain::deleteInstrument);

    m_registers = new InstrumentRegisterArea(m_db, this);
    m_picture = new PicturePanel(m_db);
    m_registers->addExtraTab(m_picture, QStringLiteral("设备图片"));
    setUpRegisters(m_registers);

    // Rows saved or deleted in the calibration and borrowing registers change the
    // latest records, which the boxes and the list's derived columns show.
    for (RecordSet* records : m_registers->findChildren<RecordSet*>()) {
        const QString table = records->table();
        if (table.compare(QLatin1String("C_JianDingRiQi"), Qt::CaseInsensitive) != 0 &&
            table.compare(QLatin1String("C_JieYongJiLv"), Qt::CaseInsensitive) != 0)
            continue;
        // Deleting or saving several rows can raise these signals many times in a row;
        // derivedValuesChanged merges them into one refresh.
        connect(records, &RecordSet::rowSaved, this, &TForm_EquipmentCurtain::derivedValuesChanged);
        connect(records, &QAbstractItemModel::rowsRemoved, this, &TForm_EquipmentCurtain::derivedValuesChanged);
    }

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(2);
    right->addWidget(m_pages, 1);
    right->addWidget(m_registers);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(3);
    body->addWidget(m_tree);
    body->addLayout(right, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_toolBar);
    layout->addLayout(body, 1);
}

// Reads both rights for the current account and passes the date right on to the rules, so that the
// window and the save checks agree.
void TForm_EquipmentCurtain::readRights()
{
    const QString account = CurrentSession().CurrentAccount;
    m_canEdit = HasRight(m_db, account, Right::LedgerEdit);
    m_canEditCalibrationDate = HasRight(m_db, account, Right::LedgerCalibrationDate);
    m_rules.setCalibrationDateEditable(m_canEditCalibrationDate);
}

// Compares the rights before and after the change of account. Only the loss of the edit right
// needs the question about unsaved work; otherwise the new rights are just applied and the record
// is shown again.
void TForm_EquipmentCurtain::sessionChanged()
{
    const bool couldEdit = m_canEdit;
    const bool couldEditDate = m_canEditCalibrationDate;
    readRights();
    if (couldEdit && !m_canEdit) {
        // Typed by the previous account: saved on its rights when confirmed.
        m_canEdit = true;
        m_rules.setCalibrationDateEditable(couldEditDate);
        m_session.askToSaveOnClose([](const QString& question) { return ConfirmBox(question); });
        // Drops the rights lent for the question, so whatever follows runs on those of the new
        // account.
        readRights();
        // Text still in an open cell editor goes into the record first, so that the cancel below
        // discards it together with the other edits.
        commitEdits();
        m_rs->cancel();
        m_picture->discardPending();
        m_registers->cancelEdits();
    }
    applyPermissions();
    showMaster(true);
}

void TForm_EquipmentCurtain::permissionsApplied()
{
    m_picture->setEditable(m_canEdit);
    m_tree->setEditAllowed(m_canEdit);
}

// Example: the toolbar, tabs, edit page and margin need 263, so top is 278 and a window 700 high
// leaves 422 for the registers. A window 400 high would leave 122, which is raised to 140. With
// the list in front the registers get a fixed 175.
void TForm_EquipmentCurtain::layoutRegisterArea()
{
    // A resize may arrive before buildLayout has created the registers.
    if (!m_registers)
        return;
    // With the edit page the registers take what the page leaves (never cutting the page's fields).
    const int top = std::max(kTopHeight, m_toolBar->sizeHint().height() + m_pages->tabBar()->sizeHint().height() +
                                             m_edit->fullHeight() + 8);
    const int h = m_pages->currentWidget() == m_edit ? std::max(140, height() - top) : kRegisterHeightWithList;
    m_registers->setFixedHeight(h);
}

void TForm_EquipmentCurtain::resizeEvent(QResizeEvent* event)
{
    TBase_Form::resizeEvent(event);
    layoutRegisterArea();
}

bool TForm_EquipmentCurtain::commitEdits()
{
    return CommitPendingEdit(m_list->grid());
}

void TForm_EquipmentCurtain::catalogChanged(int id)
{
    if (m_initialising)
        return;
    // Unsaved edits are saved first; when that is refused the list stays and so does the tree.
    if (!postAll()) {
        // Puts the tree back on the category that the list still shows. The signals are blocked
        // because the selection would otherwise call this method again and repeat the refused
        // save.
        if (QTreeWidgetItem* item = m_tree->itemOf(m_shownCatalog)) {
            const QSignalBlocker block(m_tree);
            m_tree->setCurrentItem(item);
        }
        return;
    }
    m_rs->sortMarks().clear();
    m_rs->marksChanged();
    if (!m_store.showCategory(*m_rs, m_tree->tree(), id))
        ShowError(m_rs->lastError());
    // Remembered as the place to return to when a later change of category is refused.
    m_shownCatalog = id;
}

bool TForm_EquipmentCurtain::selectCategory(int catalogId)
{
    return m_tree->LocateNode(catalogId) != nullptr;
}

bool TForm_EquipmentCurtain::locateInstrument(const QVariant& bianHao)
{
    const int row = LedgerStore::rowOfKey(*m_rs, bianHao);
    return row >= 0 && m_rs->setCurrentRow(row);
}

bool TForm_EquipmentCurtain::hasPendingExtra() const
{
    return m_picture->hasPendingChange();
}

void TForm_EquipmentCurtain::discardExtra()
{
    m_picture->discardPending();
}

// Keeps the picture and the linked boxes on the record in view. A new instrument has no stored key
// yet, so the picture panel is told to hold its picture until saveInstrument supplies one. A
// failure to read the linked information goes to the log, so moving through rows opens no message
// box.
void TForm_EquipmentCurtain::masterShown(const QVariant& key, bool inserting)
{
    if (inserting)
        m_picture->setNewInstrument();
    else
        m_picture->setInstrument(key);
    QString error;
    m_edit->showLinked(m_store.linkedInfo(key, &error));
    if (!error.isEmpty())
        WriteLog(error);
}

void TForm_EquipmentCurtain::showLinked()
{
    m_edit->showLinked(m_store.linkedInfo(m_rs->currentRow() >= 0 ? m_rs->currentKey() : QVariant()));
}

void TForm_EquipmentCurtain::registersSaved()
{
    showLinked(); // the latest borrowing or calibration may have changed
}

// Three rows removed in one go lead to one refresh: the first call sets the flag and starts the
// timer, and the other two return at once.
void TForm_EquipmentCurtain::derivedValuesChanged()
{
    if (m_derivedRefreshPending)
        return;
    m_derivedRefreshPending = true;
    // After the register has finished its own work.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work, so a change that comes later can schedule a refresh of its own.
        m_derivedRefreshPending = false;
        if (m_rs->isEditing())
            return; // the list rereads the row when it is saved
        m_rs->refresh();
        showLinked();
    });
}

// A refused instrument name brings the edit page to the front. For other fields the focus goes to
// whichever page the user is already on.
void TForm_EquipmentCurtain::focusRefused(const Refusal& refusal)
{
    if (refusal.field.compare(QLatin1String("SheBeiMingCheng"), Qt::CaseInsensitive) == 0)
        m_pages->setCurrentWidget(m_edit);
    if (m_pages->currentWidget() == m_edit)
        m_edit->focusField(refusal.field);
    else
        m_list->grid()->focusField(refusal.field);
}

// Returns true when there is nothing to save. For a new instrument the row is posted before the
// picture; for an existing one the picture is written first, and its failure stops the save before
// the row is posted.
bool TForm_EquipmentCurtain::saveInstrument()
{
    // Must come before isEditing is read, because text taken from an open cell editor can be what
    // puts the record into editing.
    commitEdits();
    const bool editing = m_rs->isEditing();
    const bool picture = m_picture->hasPendingChange();
    if (!editing && !picture)
        return true;
    // The checks come before anything is written, so that a refused save keeps the picture pending.
    if (editing)
        if (const std::optional<Refusal> refusal = m_rules.checkSave(*m_rs)) {
            showRefusal(*refusal);
            return false;
        }
    m_saving = true;
    bool ok = true;
    // Read before the post, which ends the insert state.
    const bool newInstrument = m_rs->state() == RecordSet::State::Insert;
    {
        // The block ends the transaction before showMaster reads the record again. When ok is
        // false, commit is not reached.
        Transaction t(m_db);
        QString error;
        if (newInstrument) {
            // The picture needs the row's key; a picture that fails to write
            // stays pending and does not cost the user the instrument.
            if (!m_rs->post()) {
                ok = false;
            } else if (picture) {
                m_picture->setNewInstrumentKey(m_rs->currentKey());
                // The savepoint confines a failed picture write to the picture: ok stays true, the
                // error is shown and the new row is still committed.
                const bool written = WithSavepoint(m_db, [&] { return m_picture->writePending(&error); });
                if (!written)
                    ShowError(QStringLiteral("图片保存出错！\n") + error);
            }
        } else if (picture && !m_picture->writePending(&error)) {
            ShowError(QStringLiteral("保存出错！\n") + error);
            ok = false;
        } else if (editing && !m_rs->post()) {
            ok = false; // the refusal or the error has been shown
        }
        if (ok && !t.commit()) {
            ShowError(QStringLiteral("保存出错！\n") + t.errorText());
            // The row was already posted in the list when the commit failed, so the list is read
            // again to match what the database holds.
            m_rs->refresh();
            ok = false;
        }
    }
    m_saving = false;
    if (ok)
        showMaster(true);
    return ok;
}

bool TForm_EquipmentCurtain::prepareInsert()
{
    QTreeWidgetItem* root = m_tree->rootItem();
    // Having no selection counts as having the root selected, since neither names a category for
    // the new instrument.
    const bool rootSelected = !m_tree->currentItem() || m_tree->isRoot(m_tree->currentItem());
    switch (DecideInsert(m_canEdit, rootSelected, root && root->childCount() > 0)) {
    case InsertStep::Refuse:
        return false;
    case InsertStep::RefuseNoCategory:
        MessageDialog(1, LedgerText::NoCategory);
        return false;
    case InsertStep::SelectFirstCategory:
        m_tree->setCurrentItem(root->child(0)); // reopens the list for that category
        break;
    case InsertStep::Proceed:
        break;
    }
    return true;
}

void TForm_EquipmentCurtain::importInstruments()
{
    if (!m_canEdit || !postAll())
        return;
    // The category selected now; the root is 0.
    QTreeWidgetItem* item = m_tree->currentItem();
    const int catalogId = item && !m_tree->isRoot(item) ? m_tree->selectedID() : 0;
    // A successful import reopens the selected category so that the new instruments appear; this
    // also clears the sort marks.
    if (RunInstrumentImport(this, m_db, catalogId, item ? item->text(0) : QString()))
        catalogChanged(m_tree->selectedID());
}

// The store supplies the keys that match the text, and the list then gives the nearest matching
// row from the current one in the wanted direction.
bool TForm_EquipmentCurtain::findInList(const QString& text, bool forward)
{
    if (text.isEmpty())
        return false;
    QString error;
    const QSet<qlonglong> keys = m_store.matchingKeys(text, &error);
    if (!error.isEmpty()) {
        ShowError(error);
        return false;
    }
    const int row = LedgerStore::nextMatchingRow(*m_rs, keys, m_rs->currentRow(), forward);
    if (row < 0) {
        MessageDialog(1, QStringLiteral("没有找到“%1”。").arg(text));
        return false;
    }
    // Edits are saved only once a match is known, so a search that finds nothing leaves the record
    // being edited as it was.
    if (!postAll())
        return false;
    // When the only match is the row already current, no move is needed, and the second test still
    // reports it as found.
    return m_rs->setCurrentRow(row) || m_rs->currentRow() == row;
}

void TForm_EquipmentCurtain::sortBy(const QString& field, bool add)
{
    if (!IsLedgerSortable(field) || !postAll())
        return;
    m_rs->sortMarks().click(field, add);
    // The current key is handed over so that the list can return to the same instrument in its new
    // order.
    if (!m_store.showSorted(*m_rs, m_rs->sortMarks(), m_rs->currentKey()))
        ShowError(m_rs->lastError());
    m_rs->marksChanged();
}

TForm_EquipmentCurtain* ShowEquipmentCurtain(QMdiArea* area, const TParaPack& request)
{
    if (TForm_EquipmentCurtain* open = TForm_EquipmentCurtain::openWindow();
        open && !TForm_EquipmentCurtain::SameRecord(open->request().BianHao, request.BianHao)) {
        // A ledger showing another request is closed (asking its questions) and destroyed now.
        QPointer<QWidget> sub = open->parentWidget();
        // Closing may destroy either window, and deleting the MDI frame also deletes the ledger
        // inside it. The guarded pointers then turn null, and deleting null does nothing.
        QPointer<TForm_EquipmentCurtain> window = open;
        const bool closed = sub ? sub->close() : open->close();
        // When the user keeps the open ledger, that window is returned and no second one is
        // created.
        if (!closed && window)
            return window;
        delete sub.data();
        delete window.data();
    }
    TForm_EquipmentCurtain* window = nullptr;
    const bool created = OpenChildWindow<TForm_EquipmentCurtain>(
        area, window, [request] { return new TForm_EquipmentCurtain(request); });
    // Only a window created here is maximized; one that was already open keeps its size.
    if (created)
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            sub->showMaximized();
    return window;
}

TForm_EquipmentCurtain* ShowEquipmentCurtain(CommandHost& host, const TParaPack& request)
{
    return ShowEquipmentCurtain(host.mdiArea(), request);
}

} // namespace tarvex
