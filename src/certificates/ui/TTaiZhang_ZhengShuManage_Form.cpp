/*
 * Shows a register as a category tree beside a record list, with the current record's history and
 * documents on pages below. Data flows one way: a selected category reopens the list, the list's
 * current row reopens the history and sets the documents' owner, and the button states are worked
 * out last. Changes are not made in the grids; they go through the dialog or the delete functions,
 * after which the affected set is read again. The texts, tables and columns come from the
 * description, so the same code serves both registers.
 */
#include "certificates/ui/TTaiZhang_ZhengShuManage_Form.h"

#include "certificates/TwinRegisterRules.h"
#include "certificates/ui/TAdd_Basal_Form.h"
#include "documents/ui/CatalogTreeView.h"
#include "documents/ui/StoredFileList.h"
#include "foundation/base/Log.h"
#include "foundation/records/RecordSet.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/windows/WindowHelpers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarvex {

// Without a description the window is the certificate register; the standards class passes its own
// to the other constructor.
TTaiZhang_ZhengShuManage_Form::TTaiZhang_ZhengShuManage_Form(QWidget* parent)
    : TTaiZhang_ZhengShuManage_Form(CertificateRegister(), parent)
{
}

TTaiZhang_ZhengShuManage_Form::TTaiZhang_ZhengShuManage_Form(const TwinRegisterDef& def, QWidget* parent)
    : TBase_Form(parent), m_def(def)
{
    setObjectName(def.formClass);
    setWindowTitle(def.caption);
    setMinimumSize(800, 500);
    const QSqlDatabase db = MainDatabase();

    m_tree = new CatalogTreeView(*def.catalogs, this);
    m_tree->setMinimumWidth(160);

    m_records = new RecordSet(db, this);
    m_records->setTable(def.table, def.key, RecordSet::KeyMode::NextNumber);
    m_records->setReadOnly(true);
    m_records->setColumns(def.listColumns);
    // The key as second sort column gives records with equal numbers a fixed order.
    m_records->setOrderBy(def.numberField + QStringLiteral(", ") + def.key);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBG_List"));
    m_grid->setRecordSet(m_records);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Only the first register of the history description is used, here and in showDetails, so the
    // grid's columns and the query always belong together.
    const RegisterDescriptor& history = def.history->registers.front();
    m_history = new RecordSet(db, this);
    m_history->setTable(history.table, history.keyColumn, RecordSet::KeyMode::NextNumber);
    m_history->setReadOnly(true);
    m_history->setColumns(history.gridColumns());
    m_history->setOrderBy(history.orderBy);
    m_historyGrid = new DataGrid(this);
    m_historyGrid->setObjectName(history.gridName);
    m_historyGrid->setRecordSet(m_history);
    m_historyGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    StoredFileList::Options options;
    options.addDialogClass = def.fileClass;
    m_documents = new StoredFileList(*def.files, options, this);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_pages->addTab(m_historyGrid, def.historyPage);
    m_pages->addTab(m_documents, def.documentsPage);
    m_historyDelete = MakeCommandButton(this, QStringLiteral("删除"), "Bt_DeleteHistory");
    // The corner of a tab widget is shared by its pages, so updateButtons hides this button while
    // the documents page is shown.
    m_pages->setCornerWidget(m_historyDelete, Qt::TopRightCorner);

    m_add = MakeCommandButton(this, QStringLiteral("增加"), "BarBt_Add");
    m_modify = MakeCommandButton(this, QStringLiteral("修改"), "BarBt_Modify");
    m_delete = MakeCommandButton(this, QStringLiteral("删除"), "BarBt_Delete");
    m_exit = MakeCommandButton(this, QStringLiteral("退出"), "BarBt_Exit");
    auto* bar = new QHBoxLayout;
    bar->setSpacing(6);
    bar->addWidget(m_add);
    bar->addWidget(m_modify);
    bar->addWidget(m_delete);
    bar->addSpacing(12);
    bar->addWidget(m_exit);
    bar->addStretch();

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(6);
    rightLayout->addLayout(bar);
    auto* vertical = new QSplitter(Qt::Vertical, right);
    vertical->addWidget(m_grid);
    vertical->addWidget(m_pages);
    // Spare height is shared 3 to 2: of 500 extra pixels about 300 go to the list and 200 to the
    // pages.
    vertical->setStretchFactor(0, 3);
    vertical->setStretchFactor(1, 2);
    vertical->setChildrenCollapsible(false);
    rightLayout->addWidget(vertical, 1);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_tree);
    split->addWidget(right);
    // Only the right side has a stretch factor, so the tree keeps its width when the window grows.
    split->setStretchFactor(1, 1);
    split->setSizes({200, 1000});
    split->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(split);

    connect(m_add, &QPushButton::clicked, this, &TTaiZhang_ZhengShuManage_Form::addRecords);
    connect(m_modify, &QPushButton::clicked, this, &TTaiZhang_ZhengShuManage_Form::modifyRecord);
    connect(m_delete, &QPushButton::clicked, this, &TTaiZhang_ZhengShuManage_Form::deleteRecord);
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_historyDelete, &QPushButton::clicked, this, &TTaiZhang_ZhengShuManage_Form::deleteHistoryRow);
    // A double click does not pass through the button, so the button's state is tested here.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_modify->isEnabled())
            modifyRecord();
    });
    connect(m_records, &RecordSet::currentRowChanged, this, &TTaiZhang_ZhengShuManage_Form::showDetails);
    connect(m_history, &RecordSet::currentRowChanged, this, &TTaiZhang_ZhengShuManage_Form::updateButtons);
    connect(m_pages, &QTabWidget::currentChanged, this, &TTaiZhang_ZhengShuManage_Form::updateButtons);
    // The tree gets a callback rather than a value because the answer changes with each reload.
    // reloadList calls updateCommandStates for the same reason.
    m_tree->setRecordsEmptyCheck([this] { return m_records->isEmpty(); });
    connect(m_tree, &CatalogTreeView::catalogSelected, this, [this] { reloadList(); });

    QString error;
    // The signals are connected before the tree is loaded, so a selection made while loading is
    // not missed. A failure is only logged, and the list is opened either way.
    if (!m_tree->LoadTree(&error))
        WriteLog(error);
    reloadList();
}

int TTaiZhang_ZhengShuManage_Form::currentKey() const
{
    // 0 stands for no record throughout this class, which assumes that stored keys are not 0.
    return m_records->isEmpty() ? 0 : m_records->currentKey().toInt();
}

void TTaiZhang_ZhengShuManage_Form::openOn(const TParaPack& request)
{
    m_request = request;
    // A category that the tree cannot find is treated like none: the root is selected and the
    // record is still asked for.
    if (request.CatalogID == 0 || !m_tree->LocateNode(request.CatalogID))
        m_tree->setCurrentItem(m_tree->rootItem());
    // Selecting a node may already have reloaded the list through catalogSelected, but without a
    // key. This call passes the key, and it also covers a request for the category that was
    // already selected.
    reloadList(request.BianHao.toInt());
}

void TTaiZhang_ZhengShuManage_Form::reloadList(int keyToKeep)
{
    m_records->close();
    m_records->setQuery(TwinListQuery(m_def, m_tree->SubtreeIDList()));
    // A key of 0 becomes a null variant, which asks for no particular row.
    if (!m_records->open(keyToKeep > 0 ? QVariant(keyToKeep) : QVariant()))
        ShowError(m_records->lastError());
    m_grid->fitColumns();
    // Called directly so that the history, documents and buttons are brought up to date even when
    // the new list is empty and has no current row to report.
    showDetails();
    m_tree->updateCommandStates();
}

void TTaiZhang_ZhengShuManage_Form::showDetails()
{
    const int key = currentKey();
    m_rememberedNumber = key ? m_records->value(m_def.numberField).toString() : QString();
    const RegisterDescriptor& history = m_def.history->registers.front();
    m_history->close();
    // With no current record the owner is bound as 0, so rows of the previous record do not stay
    // in the history.
    m_history->setQuery(history.listQuery, QList<Binding>{{history.ownerParam(), key}});
    if (!m_history->open())
        WriteLog(m_history->lastError());
    // An empty list gives the documents an owner of -1 together with false, instead of a real
    // record's key.
    m_documents->setOwner(key ? key : -1, key != 0);
    updateButtons();
}

void TTaiZhang_ZhengShuManage_Form::updateButtons()
{
    const QTreeWidgetItem* node = m_tree->currentItem();
    // Records can be added only below the root, since a new one is filed under the selected
    // category.
    m_add->setEnabled(node && !m_tree->isRoot(node));
    m_modify->setEnabled(!m_records->isEmpty());
    m_delete->setEnabled(!m_records->isEmpty());
    m_historyDelete->setVisible(m_pages->currentWidget() == m_historyGrid);
    m_historyDelete->setEnabled(!m_history->isEmpty());
}

void TTaiZhang_ZhengShuManage_Form::addRecords()
{
    const QTreeWidgetItem* node = m_tree->currentItem();
    // This is a public slot, so the rule behind the button's state is checked again for callers
    // that do not use the button.
    if (!node || m_tree->isRoot(node))
        return;
    TAdd_Basal_Form dialog(m_def, TAdd_Basal_Form::Mode::Add, m_tree->selectedID(), this);
    // Each record shows in the list as soon as it is saved, while the dialog stays for the next one.
    connect(&dialog, &TAdd_Basal_Form::recordSaved, this, [this](int key) { reloadList(key); });
    dialog.exec();
    // The dialog's saves have already moved the list, and this last reload settles the row: after
    // saving keys 41 and 42 it asks for 42, and after no save it asks for the record that was
    // current.
    reloadList(dialog.savedKeys().isEmpty() ? currentKey() : dialog.savedKeys().last());
}

void TTaiZhang_ZhengShuManage_Form::modifyRecord()
{
    const int key = currentKey();
    if (!key)
        return;
    {
        TAdd_Basal_Form dialog(m_def, TAdd_Basal_Form::Mode::Modify, key, this);
        if (!dialog.loaded()) {
            // Deleted by someone else since the list was read.
            ShowWarning(RecordSet::ConflictText());
        } else {
            dialog.exec();
        }
    }
    // Runs after a cancel and after a failed load too, so that the list also picks up what others
    // have changed or deleted.
    reloadList(key);
}

void TTaiZhang_ZhengShuManage_Form::deleteRecord()
{
    const int key = currentKey();
    // The key is tested first, so no question is asked when there is no record.
    if (!key || !AskYesNo(TwinDeleteQuestion(m_def, m_records->value(m_def.numberField).toString())))
        return;
    QString error;
    if (!DeleteTwinRecord(MainDatabase(), m_def, key, &error)) {
        WriteLog(error);
        ShowDeleteError();
        return;
    }
    // The deleted key is gone, so no row is asked for.
    reloadList();
}

void TTaiZhang_ZhengShuManage_Form::deleteHistoryRow()
{
    if (m_history->isEmpty() || !AskYesNo(m_def.historyDeleteQuestion))
        return;
    QString error;
    if (!DeleteTwinHistoryRow(MainDatabase(), m_def, m_history->currentKey().toInt(), &error)) {
        WriteLog(error);
        ShowWarning(QStringLiteral("该信息已被引用，不能删除！"));
        return;
    }
    // Only the history is read again, which leaves the record list on its row. The buttons follow,
    // because the last history row may just have gone.
    m_history->refresh();
    updateButtons();
}

} // namespace tarvex
