/*
 * Runs the edit cycle of one record set together with the registers that belong to its current
 * record. The building steps depend on each other: createPages comes before addEditPage,
 * setRecords before connectRecords, and setUpRegisters before buildSession, which takes its detail
 * parts from m_area. After that, signals from m_records lead to showMaster, which points the
 * registers at the current key, and to updateCommandStates. saveCommand and insertRecord call
 * postAll before they go on, and m_session is given it as the step before a move.
 */
#include "foundation/ui/windows/RecordLedgerWindow.h"

#include "foundation/base/Log.h"
#include "foundation/ui/dialogs/ChangedElsewherePrompt.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/dialogs/TForm_MessageBox.h"
#include "foundation/ui/dialogs/TForm_SaveQuestion.h"
#include "foundation/ui/dialogs/TForm_ShowMessage.h"
#include "foundation/ui/fields/RecordEditPage.h"
#include "foundation/ui/grids/RegisterArea.h"
#include "foundation/ui/windows/CommandHost.h"
#include "foundation/ui/windows/CommandShortcuts.h"

#include <QAction>
#include <QEvent>
#include <QMdiSubWindow>
#include <QTabWidget>

namespace tarvex {

RecordLedgerWindow::RecordLedgerWindow(const RecordLedgerDescription& description, QSqlDatabase db, QWidget* parent)
    : TBase_Form(parent), m_description(description), m_db(std::move(db))
{
    setMinimumSize(800, 480);
}

RecordLedgerWindow::~RecordLedgerWindow() = default;

bool RecordLedgerWindow::SameRecord(const QVariant& a, const QVariant& b)
{
    const bool aNone = !a.isValid() || a.isNull();
    const bool bNone = !b.isValid() || b.isNull();
    // A missing key must not be compared as a number, since it would convert to 0 and match a real
    // key 0. So null and 0 differ, two nulls are the same, and "7" equals 7.
    if (aNone || bNone)
        return aNone == bNone;
    return a.toLongLong() == b.toLongLong();
}

void RecordLedgerWindow::setRecords(RecordSet* rs)
{
    m_records = rs;
}

void RecordLedgerWindow::buildToolBar(const std::vector<ToolBarCommand>& extra, const QStringList& editCommands)
{
    const char* const* moves = m_description.moveCaptions;
    std::vector<ToolBarCommand> defs = {
        {"BarBt_Add", "增加", QStyle::SP_FileIcon, [this] { insertRecord(); }, false},
        {"BarBt_Save", "保存", QStyle::SP_DialogSaveButton, [this] { saveCommand(); }, false},
        {"BarBt_Cancel", "取消", QStyle::SP_DialogCancelButton, [this] { cancelRecord(); }, false},
        {"BarBt_Delete", "删除", QStyle::SP_TrashIcon, [this] { deleteRecord(); }, true},
        {"BarBt_Query", "查询", QStyle::SP_FileDialogContentsView, [this] { openQuery(); }, true},
        {"BarBt_First", moves[0], QStyle::SP_MediaSkipBackward, [this] { navigate(Move::First); }, false},
        {"BarBt_Prior", moves[1], QStyle::SP_MediaSeekBackward, [this] { navigate(Move::Prior); }, false},
        {"BarBt_Next", moves[2], QStyle::SP_MediaSeekForward, [this] { navigate(Move::Next); }, false},
        {"BarBt_Last", moves[3], QStyle::SP_MediaSkipForward, [this] { navigate(Move::Last); }, true},
    };
    defs.insert(defs.end(), extra.begin(), extra.end());
    defs.push_back({"BarBt_Exit", "退出", QStyle::SP_DialogCloseButton, [this] { close(); }, false});
    m_toolBar = BuildCommandToolBar(this, defs, m_commands);
    // "查询" opens the query window: F5 does not stand for it here.
    m_commands.value(QStringLiteral("BarBt_Query"))->setProperty(kNoCommandShortcut, true);
    // Each name here must be one that m_commands holds, because applyPermissions uses the action
    // it looks up without testing it.
    m_editCommands = QStringList{QStringLiteral("BarBt_Add"), QStringLiteral("BarBt_Save"),
                                 QStringLiteral("BarBt_Cancel"), QStringLiteral("BarBt_Delete")} +
                     editCommands;
}

QTabWidget* RecordLedgerWindow::createPages()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl_Main"));
    return m_pages;
}

void RecordLedgerWindow::addEditPage(RecordEditPage* edit)
{
    m_page = edit;
    m_pages->addTab(edit, QStringLiteral(" 输入数据 "));
}

void RecordLedgerWindow::setUpRegisters(RegisterArea* registers)
{
    m_area = registers;
    m_area->setPostAllHandler([this] { return postAll(); });
    // Read at each call, so the dialogs name the record that is current then; without a current
    // row both texts are empty.
    m_area->setIdentitySource([this] {
        if (m_records->currentRow() < 0)
            return std::pair<QString, QString>();
        return std::pair(m_records->value(m_description.codeField).toString(),
                         m_records->value(m_description.nameField).toString());
    });
    m_area->setMasterReadyCheck([this] {
        // Register rows need a stored record to belong to, so a new or changed one is saved first.
        // If there is still no key, the user is told and led to the code field.
        if ((m_records->isEditing() || hasPendingExtra()) && !saveRecord())
            return false;
        if (m_records->currentRow() < 0 || m_records->currentKey().isNull()) {
            MessageDialog(1, m_description.noRecord);
            m_pages->setCurrentWidget(m_page);
            m_page->focusField(m_description.codeField);
            return false;
        }
        return true;
    });
}

void RecordLedgerWindow::buildSession()
{
    // The registers are saved before the record; its question comes first on close.
    EditSession::Part record;
    // Without the edit right nothing counts as pending, so closing a read-only window does not ask
    // about the record.
    record.pending = [this] { return m_canEdit && (m_records->isEditing() || hasPendingExtra()); };
    record.save = [this] { return saveRecord(); };
    record.closeQuestion = m_description.closeQuestion;
    m_session.setMaster(record);
    m_session.setDetails(m_area->editParts());
    m_session.setBeforeSave([this] {
        // Kept in a variable so that the registers' editors are committed even when the record's
        // own edits are refused; a plain && in this order would skip them.
        const bool own = commitEdits();
        return m_area->commitEditors() && own;
    });
    m_session.setBeforeMove([this] { return postAll(); });
}

void RecordLedgerWindow::connectRecords()
{
    connect(m_records, &RecordSet::currentRowChanged, this, [this] { showMaster(); });
    // showMaster does nothing in the Edit state, so it is called again on a state change to catch
    // up once the edit has ended.
    connect(m_records, &RecordSet::stateChanged, this, [this] {
        showMaster();
        updateCommandStates();
    });
    connect(m_records, &QAbstractItemModel::modelReset, this, [this] {
        showMaster();
        updateCommandStates();
    });
    connect(m_records, &QAbstractItemModel::rowsRemoved, this, &RecordLedgerWindow::updateCommandStates);
    connect(m_records, &QAbstractItemModel::rowsInserted, this, &RecordLedgerWindow::updateCommandStates);
    connect(m_records, &RecordSet::refused, this, &RecordLedgerWindow::showRefusal);
    connect(m_records, &RecordSet::saveFailed, this,
            [](const QString& error) { ShowError(QStringLiteral("保存出错！\n") + error); });
    AskToReloadWhenChangedElsewhere(m_records, this);
}

void RecordLedgerWindow::applyPermissions()
{
    m_page->setEditable(m_canEdit);
    m_records->setReadOnly(!m_canEdit);
    for (const QString& name : std::as_const(m_editCommands))
        m_commands.value(name)->setEnabled(m_canEdit);
    if (m_deleteRow)
        m_deleteRow->setEnabled(m_canEdit);
    m_area->setEditable(m_canEdit);
    permissionsApplied();
    // Comes last because the loop above enabled 删除 by the right alone; once m_deleteRow is set,
    // this disables it again when there are no rows.
    updateCommandStates();
}

void RecordLedgerWindow::updateCommandStates()
{
    if (!m_deleteRow)
        return; // still being built
    // Deleting needs both the right and a row. With editOnlyWithRows the page follows the same
    // rule, so an empty ledger shows read-only boxes even to an account that may edit.
    const bool rows = !m_records->isEmpty();
    if (m_description.editOnlyWithRows)
        m_page->setEditable(m_canEdit && rows);
    m_commands.value(QStringLiteral("BarBt_Delete"))->setEnabled(m_canEdit && rows);
    m_deleteRow->setEnabled(m_canEdit && rows);
}

void RecordLedgerWindow::showEvent(QShowEvent* event)
{
    TBase_Form::showEvent(event);
    // Inside the main window the sub-window is what becomes active.
    if (!m_activationHooked)
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            // A window can be shown many times; the flag keeps this to one connection, so one
            // activation reloads the lists once.
            connect(sub, &QMdiSubWindow::aboutToActivate, this, &RecordLedgerWindow::reloadDropDowns);
            m_activationHooked = true;
        }
}

bool RecordLedgerWindow::event(QEvent* event)
{
    // Covers the window standing on its own; as an MDI child it is served by the connection made
    // in showEvent. During building m_page may not be set yet.
    if (event->type() == QEvent::WindowActivate && isWindow() && !m_initialising)
        reloadDropDowns();
    return TBase_Form::event(event);
}

void RecordLedgerWindow::reloadDropDowns()
{
    m_page->reloadDropDowns();
}

void RecordLedgerWindow::showMaster(bool force)
{
    // While the record is edited its registers stay as they are.
    if (m_initialising || m_saving || m_records->state() == RecordSet::State::Edit)
        return;
    const QVariant key = m_records->currentRow() >= 0 ? m_records->currentKey() : QVariant();
    // m_masterShown tells "nothing shown yet" from "shown without a record", as m_shownKey is null
    // in both cases. Two records without a key also count as the same, which is why callers that
    // insert, cancel or delete pass force.
    if (!force && m_masterShown && SameRecord(key, m_shownKey))
        return;
    // Noted before the registers are switched, so an unforced call for the same key made meanwhile
    // returns at once.
    m_shownKey = key;
    m_masterShown = true;
    m_area->setMaster(key);
    masterShown(key, m_records->state() == RecordSet::State::Insert);
}

void RecordLedgerWindow::showRefusal(const Refusal& refusal)
{
    if (refusal.kind == Refusal::Kind::Warning)
        ShowError(refusal.message); // the database failed while checking
    else
        MessageDialog(1, refusal.message);
    focusRefused(refusal);
}

void RecordLedgerWindow::focusRefused(const Refusal& refusal)
{
    // The page is chosen first so that the focused field is visible.
    m_pages->setCurrentWidget(m_page);
    m_page->focusField(refusal.field);
}

bool RecordLedgerWindow::postAll()
{
    // True, not false: without the edit right there is nothing to save, and a move must not be
    // blocked. saveCommand answers false in the same case.
    if (!m_canEdit)
        return true;
    commitEdits();
    // Asked before the post, because a successful one leaves no unsaved edits to ask about.
    const bool registersChanged = m_area->hasUnsavedEdits();
    if (!m_session.postAll())
        return false;
    if (registersChanged)
        registersSaved();
    return true;
}

bool RecordLedgerWindow::saveCommand()
{
    if (!m_canEdit)
        return false;
    // Read before saving for the same reason; a save with nothing pending succeeds without the
    // status bar note.
    const bool pending = m_session.hasUnsavedEdits();
    if (!postAll() || !saveRecord())
        return false;
    if (pending)
        CommandHost::reportSaved(this);
    return true;
}

void RecordLedgerWindow::cancelRecord()
{
    if (!m_canEdit)
        return;
    // Edits still open in a box are taken in first, so that the cancel discards them as well
    // instead of leaving them behind.
    commitEdits();
    m_records->cancel();
    discardExtra();
    showMaster(true);
}

void RecordLedgerWindow::navigate(Move move)
{
    // Only running into an end is reported here: Prior on the first row gives atFirst, Next on the
    // last row atLast.
    if (m_session.navigate(*m_records, move) == EditSession::MoveResult::AtEdge) {
        const bool back = move == Move::First || move == Move::Prior;
        MessageDialog(1, back ? m_description.atFirst : m_description.atLast);
    }
}

void RecordLedgerWindow::insertRecord()
{
    // The order matters: the current record's edits are saved before the hook is asked, and a
    // false from any of the three leaves the current row in place.
    if (!m_canEdit || !postAll() || !prepareInsert())
        return;
    if (!m_records->append())
        return;
    showMaster(true);
    m_pages->setCurrentWidget(m_page);
    m_page->focusField(m_description.codeField);
}

void RecordLedgerWindow::deleteRecord()
{
    if (!m_canEdit || m_records->isEmpty() || m_records->currentRow() < 0)
        return;
    commitEdits();
    if (!ConfirmBox(m_description.deleteQuestion(m_records->value(m_description.codeField).toString())))
        return;
    QString error;
    // The user sees the general message from the description; the detailed error goes to the log
    // only.
    if (!m_description.registers.deleteCurrentMaster(*m_records, &error)) {
        if (!error.isEmpty())
            WriteLog(error);
        MessageDialog(1, m_description.deleteFailed);
        return;
    }
    showMaster(true);
}

void RecordLedgerWindow::openQuery()
{
    // Without a host, as when the window stands on its own, the command does nothing.
    if (CommandHost* host = CommandHost::of(this))
        host->runCommand(m_description.queryCommand);
}

bool RecordLedgerWindow::canClose()
{
    // The session decides what to ask and save; the lambda only puts the question. A false makes
    // TBase_Form::closeEvent ignore the close.
    return m_session.askToSaveOnClose([](const QString& question) { return ConfirmSaveBox(question); });
}

} // namespace tarvex
