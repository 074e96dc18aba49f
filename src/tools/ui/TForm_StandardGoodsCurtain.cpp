#include "tools/ui/TForm_StandardGoodsCurtain.h"

#include "access/Session.h"
#include "foundation/base/Log.h"
#include "foundation/ui/dialogs/ChangedElsewherePrompt.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/dialogs/TForm_MessageBox.h"
#include "foundation/ui/dialogs/TForm_SaveQuestion.h"
#include "foundation/ui/dialogs/TForm_ShowMessage.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/grids/RegisterArea.h"
#include "foundation/ui/grids/RegisterPanel.h"
#include "foundation/ui/windows/CommandHost.h"
#include "foundation/ui/windows/CommandShortcuts.h"
#include "foundation/ui/windows/CommandToolBar.h"
#include "tools/ToolRegisters.h"
#include "tools/ui/ToolEditPage.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace tarvex {

namespace {

bool sameKey(const QVariant& a, const QVariant& b)
{
    const bool aNone = !a.isValid() || a.isNull();
    const bool bNone = !b.isValid() || b.isNull();
    if (aNone || bNone)
        return aNone == bNone;
    return a.toLongLong() == b.toLongLong();
}

const QString kCode = QStringLiteral("WuZhiBianHao");

} // namespace

TForm_StandardGoodsCurtain::TForm_StandardGoodsCurtain(ToolType type, QWidget* parent, QSqlDatabase db)
    : TBase_Form(parent), m_db(db), m_rules(db, type), m_store(db, type), m_rs(new ToolListModel(db, this))
{
    setObjectName(kind().ledgerClass);
    setWindowTitle(kind().ledgerCaption);
    setMinimumSize(800, 480);
    m_rules.configure(*m_rs);
    m_canEdit = CurrentSession().LoggedIn;

    buildToolBar();
    buildLayout();
    buildSession();

    connect(m_rs, &RecordSet::currentRowChanged, this, [this] { showRegisters(); });
    connect(m_rs, &RecordSet::stateChanged, this, [this] {
        showRegisters();
        updateCommandStates();
    });
    connect(m_rs, &QAbstractItemModel::modelReset, this, [this] {
        showRegisters();
        updateCommandStates();
    });
    connect(m_rs, &QAbstractItemModel::rowsRemoved, this, &TForm_StandardGoodsCurtain::updateCommandStates);
    connect(m_rs, &QAbstractItemModel::rowsInserted, this, &TForm_StandardGoodsCurtain::updateCommandStates);
    connect(m_rs, &RecordSet::refused, this, &TForm_StandardGoodsCurtain::showRefusal);
    connect(m_rs, &RecordSet::saveFailed, this,
            [](const QString& error) { ShowError(QStringLiteral("保存出错！\n") + error); });
    AskToReloadWhenChangedElsewhere(m_rs, this);

    if (!m_store.open(*m_rs))
        ShowError(m_rs->lastError());
    m_grid->fitColumns(200);
    applyPermissions();
    showRegisters(true);
}

TForm_StandardGoodsCurtain::~TForm_StandardGoodsCurtain() = default;

void TForm_StandardGoodsCurtain::buildToolBar()
{
    m_toolBar = BuildCommandToolBar(
        this,
        {
            {"BarBt_Add", "增加", QStyle::SP_FileIcon, [this] { insertTool(); }, false},
            {"BarBt_Save", "保存", QStyle::SP_DialogSaveButton, [this] { saveCommand(); }, false},
            {"BarBt_Cancel", "取消", QStyle::SP_DialogCancelButton, [this] { cancelTool(); }, false},
            {"BarBt_Delete", "删除", QStyle::SP_TrashIcon, [this] { deleteTool(); }, true},
            {"BarBt_Query", "查询", QStyle::SP_FileDialogContentsView, [this] { openQuery(); }, true},
            {"BarBt_First", "首记录", QStyle::SP_MediaSkipBackward, [this] { navigate(Move::First); }, false},
            {"BarBt_Prior", "上一条", QStyle::SP_MediaSeekBackward, [this] { navigate(Move::Prior); }, false},
            {"BarBt_Next", "下一条", QStyle::SP_MediaSeekForward, [this] { navigate(Move::Next); }, false},
            {"BarBt_Last", "末记录", QStyle::SP_MediaSkipForward, [this] { navigate(Move::Last); }, true},
            {"BarBt_Exit", "退出", QStyle::SP_DialogCloseButton, [this] { close(); }, false},
        },
        m_commands);
    // "查询" opens the query window: F5 does not stand for it here.
    m_commands.value(QStringLiteral("BarBt_Query"))->setProperty(kNoCommandShortcut, true);
}

void TForm_StandardGoodsCurtain::buildLayout()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl_Main"));
    m_edit = new ToolEditPage(m_rs, m_db, m_pages);
    m_pages->addTab(m_edit, QStringLiteral(" 输入数据 "));

    m_grid = new DataGrid(m_pages);
    m_grid->setObjectName(QStringLiteral("DBG_List"));
    m_grid->setRecordSet(m_rs);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionsClickable(true);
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
    actions.account = [] { return CurrentSession().CurrentAccount; };
    m_registers->setActions(actions);
    m_registers->addExtraTab(m_edit->memo(), QStringLiteral(" 备注 "));
    m_registers->setPostAllHandler([this] { return postAll(); });
    m_registers->setIdentitySource([this] {
        if (m_rs->currentRow() < 0)
            return std::pair<QString, QString>();
        const QString name = m_rs->value(QStringLiteral("Lk_WuZhiMingCheng")).toString();
        return std::pair(m_rs->value(kCode).toString(), name);
    });
    m_registers->setMasterReadyCheck([this] {
        if (m_rs->isEditing() && !saveTool())
            return false;
        if (m_rs->currentRow() < 0 || m_rs->currentKey().isNull()) {
            MessageDialog(1, ToolText::NoTool);
            m_pages->setCurrentWidget(m_edit);
            m_edit->focusField(kCode);
            return false;
        }
        return true;
    });
    m_registers->setMinimumHeight(170);

    // The fields keep their height; the registers take the rest, and the user may move the split.
    m_split = new QSplitter(Qt::Vertical, this);
    m_split->setObjectName(QStringLiteral("Splitter_Registers"));
    m_split->setChildrenCollapsible(false);
    m_split->addWidget(m_pages);
    m_split->addWidget(m_registers);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({m_pages->tabBar()->sizeHint().height() + m_edit->sizeHint().height() + 8, 400});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_split, 1);
}

void TForm_StandardGoodsCurtain::buildSession()
{
    EditSession::Part tool;
    tool.pending = [this] { return m_canEdit && m_rs->isEditing(); };
    tool.save = [this] { return saveTool(); };
    tool.closeQuestion = ToolText::CloseQuestion;
    m_session.setMaster(tool);
    m_session.setDetails(m_registers->editParts());
    m_session.setBeforeSave([this] { return m_registers->commitEditors(); });
    m_session.setBeforeMove([this] { return postAll(); });
}

void TForm_StandardGoodsCurtain::sessionChanged()
{
    const bool could = m_canEdit;
    m_canEdit = CurrentSession().LoggedIn;
    if (could && !m_canEdit) {
        m_rs->cancel();
        m_registers->cancelEdits();
    }
    applyPermissions();
}

void TForm_StandardGoodsCurtain::applyPermissions()
{
    m_edit->setEditable(m_canEdit);
    m_rs->setReadOnly(!m_canEdit);
    for (const char* name : {"BarBt_Add", "BarBt_Save", "BarBt_Cancel", "BarBt_Delete"})
        m_commands.value(QString::fromLatin1(name))->setEnabled(m_canEdit);
    m_registers->setEditable(m_canEdit);
    updateCommandStates();
}

void TForm_StandardGoodsCurtain::updateCommandStates()
{
    const bool rows = !m_rs->isEmpty();
    m_commands.value(QStringLiteral("BarBt_Delete"))->setEnabled(m_canEdit && rows);
    m_deleteRow->setEnabled(m_canEdit && rows);
}

void TForm_StandardGoodsCurtain::showEvent(QShowEvent* event)
{
    TBase_Form::showEvent(event);
    if (!m_activationHooked)
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            connect(sub, &QMdiSubWindow::aboutToActivate, this, &TForm_StandardGoodsCurtain::reloadDropDowns);
            m_activationHooked = true;
        }
}

bool TForm_StandardGoodsCurtain::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && isWindow())
        reloadDropDowns();
    return TBase_Form::event(event);
}

void TForm_StandardGoodsCurtain::reloadDropDowns()
{
    m_edit->reloadDropDowns();
}

void TForm_StandardGoodsCurtain::showRegisters(bool force)
{
    // While the tool is edited its registers stay as they are.
    if (m_saving || m_rs->state() == RecordSet::State::Edit)
        return;
    const QVariant key = m_rs->currentRow() >= 0 ? m_rs->currentKey() : QVariant();
    if (!force && m_registersShown && sameKey(key, m_shownKey))
        return;
    m_shownKey = key;
    m_registersShown = true;
    m_registers->setMaster(key);
    if (!key.isNull() && key.isValid()) {
        const NewestBorrow newest = m_store.newestBorrow(key);
        if (QWidget* borrower = m_edit->widgetFor(QStringLiteral("JieYongRen")))
            borrower->setToolTip(newest.borrower.isEmpty()
                                     ? QString()
                                     : QStringLiteral("最近借用：%1 %2").arg(newest.borrower, newest.date));
    }
}

void TForm_StandardGoodsCurtain::showRefusal(const Refusal& refusal)
{
    if (refusal.kind == Refusal::Kind::Warning)
        ShowError(refusal.message);
    else
        MessageDialog(1, refusal.message);
    m_pages->setCurrentWidget(m_edit);
    m_edit->focusField(refusal.field);
}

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
    m_saving = false;
    showRegisters(true);
    return ok;
}

bool TForm_StandardGoodsCurtain::postAll()
{
    if (!m_canEdit)
        return true;
    return m_session.postAll();
}

bool TForm_StandardGoodsCurtain::saveCommand()
{
    if (!m_canEdit)
        return false;
    const bool pending = m_session.hasUnsavedEdits();
    if (!postAll())
        return false;
    if (pending)
        CommandHost::reportSaved(this);
    return true;
}

void TForm_StandardGoodsCurtain::cancelTool()
{
    if (!m_canEdit)
        return;
    m_rs->cancel();
    showRegisters(true);
}

void TForm_StandardGoodsCurtain::navigate(Move move)
{
    if (m_session.navigate(*m_rs, move) == EditSession::MoveResult::AtEdge) {
        const bool back = move == Move::First || move == Move::Prior;
        MessageDialog(1, back ? ToolText::AtFirst : ToolText::AtLast);
    }
}

void TForm_StandardGoodsCurtain::insertTool()
{
    if (!m_canEdit || !postAll())
        return;
    if (!m_rs->append())
        return;
    showRegisters(true);
    m_pages->setCurrentWidget(m_edit);
    m_edit->focusField(kCode);
}

void TForm_StandardGoodsCurtain::deleteTool()
{
    if (!m_canEdit || m_rs->isEmpty() || m_rs->currentRow() < 0)
        return;
    if (!ConfirmBox(ToolText::DeleteQuestion(m_rs->value(kCode).toString())))
        return;
    QString error;
    if (!m_store.deleteCurrentTool(*m_rs, &error)) {
        if (!error.isEmpty())
            WriteLog(error);
        MessageDialog(1, ToolText::DeleteFailed);
        return;
    }
    showRegisters(true);
}

void TForm_StandardGoodsCurtain::openQuery()
{
    // The query of the ledger's own kind: a fixtures ledger lists fixtures.
    if (CommandHost* host = CommandHost::of(this))
        host->runCommand(kind().queryCommand);
}

bool TForm_StandardGoodsCurtain::locateTool(const QVariant& bianHao)
{
    for (int row = 0; row < m_rs->count(); ++row)
        if (sameKey(m_rs->keyAt(row), bianHao))
            return m_rs->setCurrentRow(row);
    return false;
}

void TForm_StandardGoodsCurtain::sortBy(const QString& field)
{
    if (!postAll())
        return;
    if (!m_rs->sortBy(field) && !m_rs->lastError().isEmpty())
        ShowError(m_rs->lastError());
}

bool TForm_StandardGoodsCurtain::canClose()
{
    return m_session.askToSaveOnClose([](const QString& question) { return ConfirmSaveBox(question); });
}

} // namespace tarvex
