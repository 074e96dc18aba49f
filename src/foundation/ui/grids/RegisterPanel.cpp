/*
 * Shows one register as an editable grid with a context menu for export, add and delete. The
 * constructor joins the record set, the cell delegate, the menu and the event filter, then leaves
 * the panel read-only until setEditable(true). Double clicks come in through the event filter and,
 * by the column's action, lead to the dictionary picker or to the row's files. Operations that
 * read or move rows first hand over the value in an open cell editor through commitEditor.
 * m_editable gates changes, and m_pickingFromGrid mutes the record set's own messages while a
 * double click is handled.
 */
#include "foundation/ui/grids/RegisterPanel.h"

#include "foundation/base/TextUtils.h"
#include "foundation/records/DataEvents.h"
#include "foundation/records/NameList.h"
#include "foundation/sheets/Spreadsheet.h"
#include "foundation/ui/dialogs/ChangedElsewherePrompt.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/dialogs/TForm_MessageBox.h"
#include "foundation/ui/dialogs/TForm_ShowMessage.h"
#include "foundation/ui/fields/PendingEdit.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/grids/RegisterCellDelegate.h"
#include "foundation/ui/grids/SpreadsheetExport.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tarvex {

RegisterPanel::RegisterPanel(const RegisterDescriptor& descriptor, QSqlDatabase db, QWidget* parent)
    : QWidget(parent), m_list(new RegisterList(descriptor, db, this))
{
    const RegisterDescriptor& d = m_list->descriptor();
    setObjectName(QStringLiteral("Panel_") + d.table);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(d.gridName);
    m_delegate = new RegisterCellDelegate(d, records(), m_grid);
    m_grid->setItemDelegate(m_delegate);
    m_grid->setRecordSet(records());
    for (int c = 0; c < d.columns.size(); ++c)
        m_grid->setColumnHidden(c, d.columns[c].hidden);
    m_grid->horizontalHeader()->setSectionsMovable(false);
    // Mouse events arrive at the viewport and key presses at the grid itself, so the filter has to
    // sit on both.
    m_grid->viewport()->installEventFilter(this);
    m_grid->installEventFilter(this);

    m_menu = new QMenu(this);
    m_export = m_menu->addAction(d.exportCaption);
    m_add = m_menu->addAction(d.addCaption);
    m_delete = m_menu->addAction(d.deleteCaption);
    m_export->setObjectName(d.gridName + QStringLiteral("_Export"));
    m_add->setObjectName(d.gridName + QStringLiteral("_Add"));
    m_delete->setObjectName(d.gridName + QStringLiteral("_Delete"));
    connect(m_export, &QAction::triggered, this, &RegisterPanel::exportList);
    connect(m_add, &QAction::triggered, this, &RegisterPanel::addRow);
    connect(m_delete, &QAction::triggered, this, &RegisterPanel::deleteRow);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        updateActions();
        m_menu->popup(m_grid->viewport()->mapToGlobal(pos));
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);

    RecordSet* rs = records();
    // Silent while a double click moves or saves a row: pickFromDictionary and openFiles then show
    // one warning of their own, and the user would otherwise get two boxes for one failure.
    connect(rs, &RecordSet::saveFailed, this, [this](const QString& error) {
        if (!m_pickingFromGrid)
            ShowError(u("保存出错！\n") + error);
    });
    // A value the column cannot hold (too long, a control character): the message names it.
    connect(rs, &RecordSet::refused, this, [this](const Refusal& refusal) {
        if (m_pickingFromGrid)
            return;
        ShowInfo(refusal.message);
        m_grid->focusField(refusal.field);
    });
    AskToReloadWhenChangedElsewhere(rs, this);
    // qOverload<>() picks the update() without arguments, as QWidget has several overloads.
    connect(rs, &RecordSet::stateChanged, m_grid->verticalHeader()->viewport(), qOverload<>(&QWidget::update));
    connect(rs, &QAbstractItemModel::modelReset, this, [this] {
        updateActions();
        fitColumns();
    });
    connect(rs, &QAbstractItemModel::rowsInserted, this, &RegisterPanel::updateActions);
    connect(rs, &QAbstractItemModel::rowsRemoved, this, &RegisterPanel::updateActions);
    // One matching column is enough to stop the search, because reloadLists rereads the lists of
    // all columns.
    connect(&DataEvents::instance(), &DataEvents::dictionaryChanged, this, [this](const QString& table) {
        for (const RegisterColumn& c : m_list->descriptor().columns)
            if (c.listTable.compare(table, Qt::CaseInsensitive) == 0) {
                reloadLists();
                return;
            }
    });
    reloadLists();
    fitColumns();
    // Comes last because it commits through the grid, locks the record set and updates the menu
    // actions, all of which must exist by now.
    setEditable(false);
}

// Fits the columns, then raises those that came out too narrow: 90 pixels for dates, 120 for texts
// that may hold 200 characters or more, 64 for the rest. A date column fitted to 70 becomes 90,
// while one fitted to 130 stays at 130.
void RegisterPanel::fitColumns()
{
    m_grid->fitColumns(220);
    const auto& cols = descriptor().columns;
    for (int c = 0; c < cols.size(); ++c) {
        const bool longText = cols[c].kind == GridColumn::Kind::Text && cols[c].maxLength >= 200;
        const int least = cols[c].kind == GridColumn::Kind::Date ? 90 : longText ? 120 : 64;
        m_grid->setColumnWidth(c, std::max(m_grid->columnWidth(c), least));
    }
}

// The delegate keeps one list per table name, so columns that name the same table share the list
// read last.
void RegisterPanel::reloadLists()
{
    for (const RegisterColumn& c : descriptor().columns)
        if (!c.listTable.isEmpty())
            m_delegate->setListItems(c.listTable, ReadNameList(records()->database(), c.listTable, c.listColumn));
}

void RegisterPanel::setEditable(bool editable)
{
    m_editable = editable;
    // An open editor is committed before the record set becomes read-only; after the switch its
    // value would meet a locked row.
    if (!editable)
        commitEditor();
    records()->setReadOnly(!editable);
    m_grid->viewport()->update();
    updateActions();
}

// Without menuNeedsRows, export stays enabled on an empty list, and so does delete if the panel is
// editable; deleteRow then returns before asking its question.
void RegisterPanel::updateActions()
{
    const bool hasRows = !records()->isEmpty();
    m_add->setEnabled(m_editable);
    m_delete->setEnabled(m_editable && (hasRows || !descriptor().menuNeedsRows));
    m_export->setEnabled(hasRows || !descriptor().menuNeedsRows);
}

void RegisterPanel::exportList()
{
    // The method is public and can be called without the menu, so the action's state is the gate
    // for those calls too.
    if (!m_export->isEnabled())
        return;
    // The export reads the record set, so a value still being typed has to reach it first.
    commitEditor();
    const RegisterDescriptor& d = descriptor();
    // Every column of the grid in order, hidden ones included, as the sheet layout says.
    QStringList captions;
    QList<int> columns;
    for (int c = 0; c < d.columns.size(); ++c) {
        captions.append(d.columns[c].caption);
        columns.append(c);
    }
    // Without an identity source, code and name are both empty.
    const auto [code, name] = m_identity ? m_identity() : std::pair<QString, QString>();
    SheetSettings settings = RecordSheet(d.exportTitle, code, name, captions, QString(d.exportLastColumn),
                                         m_actions.account ? m_actions.account() : QString(), QDate::currentDate());
    // Dates and amounts keep their kind; a column of one text ("双击打开") reads in the sheet as in the grid.
    for (int c = 0; c < d.columns.size(); ++c) {
        const RegisterColumn& column = d.columns[c];
        // Indexing by c relies on RecordSheet having made one sheet column for each caption, in
        // the same order.
        settings.columns[c] = SheetColumnFor({column.field, column.caption, column.kind}, SheetCellKind::Value);
        settings.columns[c].fixedText = column.hidden ? QString() : column.fixedText;
    }
    ExportModelToSpreadsheet(this, settings, records(), columns);
}

bool RegisterPanel::commitEditor()
{
    // Whether or not the window has the focus.
    return CommitPendingEdit(m_grid);
}

QWidget* RegisterPanel::openEditor() const
{
    return OpenCellEditor(m_grid);
}

void RegisterPanel::addRow()
{
    if (!m_editable)
        return;
    commitEditor();
    // The row being edited is saved before anything else happens (the check may reread the list).
    if (!records()->post()) {
        m_grid->setFocus();
        return;
    }
    // The check runs once the old row is stored and can still stop the append by returning false.
    if (m_appendCheck && !m_appendCheck())
        return;
    switch (m_list->append()) {
    case RegisterList::AppendResult::NoOwner:
        MessageDialog(1, descriptor().missingOwnerMessage);
        emit ownerMissing();
        return;
    case RegisterList::AppendResult::Refused:
        m_grid->setFocus();
        return;
    case RegisterList::AppendResult::Appended:
        break;
    }
    // The cursor goes to the first visible cell of the new row.
    for (int c = 0; c < descriptor().columns.size(); ++c)
        if (!m_grid->isColumnHidden(c)) {
            m_grid->setCurrentIndex(records()->index(records()->currentRow(), c));
            break;
        }
    m_grid->setFocus();
}

void RegisterPanel::editRow()
{
    RecordSet* rs = records();
    if (!m_editable || rs->isEmpty() || rs->currentRow() < 0)
        return;
    // A row already in editing keeps its state. Otherwise one field is enough, so the loop stops
    // at the first column whose field the record set has.
    if (!rs->isEditing()) {
        // Writing a field's own value starts editing without changing anything.
        for (const RegisterColumn& c : descriptor().columns)
            if (rs->hasField(c.field)) {
                rs->setValue(c.field, rs->value(c.field));
                break;
            }
    }
    m_grid->setFocus();
}

void RegisterPanel::deleteRow()
{
    RecordSet* rs = records();
    if (!m_editable)
        return;
    commitEditor();
    if (rs->isEmpty() || rs->currentRow() < 0)
        return;
    if (!ConfirmBox(descriptor().deleteQuestion))
        return;
    // Runs only after a yes, but before the outcome is known: the deletion below can still fail
    // after the hook has done its work.
    if (m_beforeDelete)
        m_beforeDelete();
    QString error;
    if (!m_list->deleteCurrent(&error))
        MessageDialog(1, u("删除出错!"));
}

bool RegisterPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows the double click, so the grid never sees it; false lets the grid
    // handle it in its usual way. The position is already in viewport coordinates, as indexAt
    // expects.
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton && handleDoubleClick(m_grid->indexAt(me->position().toPoint())))
            return true;
    } else if (watched == m_grid && event->type() == QEvent::KeyPress) {
        // The grid's own insert.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert && !openEditor()) {
            addRow();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The result tells eventFilter whether the click is used up. Files open in a read-only panel too
// and count as handled even when openFiles ends in a warning; a pick in a read-only panel returns
// false.
bool RegisterPanel::handleDoubleClick(const QModelIndex& index)
{
    const RegisterColumn* c = m_delegate->column(index);
    if (!c || records()->isEmpty())
        return false;
    switch (c->action) {
    case ColumnAction::Files:
        openFiles(index.row(), *c);
        return true;
    case ColumnAction::Pick:
        // Read-only users see the value as it is; the picker would store nothing.
        if (m_editable)
            pickFromDictionary(index.row(), *c);
        return m_editable;
    case ColumnAction::None:
        break;
    }
    return false;
}

void RegisterPanel::pickFromDictionary(int row, const RegisterColumn& column)
{
    if (!m_actions.pick)
        return;
    RecordSet* rs = records();
    // The flag covers only the row change, so a refusal or save error raised by setValue below is
    // reported in the normal way.
    m_pickingFromGrid = true;
    const bool onRow = rs->setCurrentRow(row);
    m_pickingFromGrid = false;
    if (!onRow) {
        ShowWarning(u("选择出错！"));
        return;
    }
    const QString chosen = m_actions.pick(column.listTable, this);
    // Reread even when nothing was chosen, so that dictionary entries changed while the picker was
    // open appear in the drop-down lists.
    reloadLists();
    if (chosen.isEmpty())
        return;
    rs->setValue(column.field, chosen);
}

void RegisterPanel::openFiles(int row, const RegisterColumn& column)
{
    RecordSet* rs = records();
    // Set before the commit, so a value refused there, a failed row change and a failed save are
    // muted alike and end in the single warning below.
    m_pickingFromGrid = true;
    // The files are filed under the record's key: a new row is saved first.
    commitEditor();
    bool ok = rs->setCurrentRow(row);
    // post() is reached only when the clicked row became current; otherwise a different row would
    // be saved.
    ok = ok && rs->post();
    m_pickingFromGrid = false;
    // Read after post(), since a new row may have no key before it is saved. A null or invalid key
    // counts as a failure, because the files would have no owner.
    const QVariant key = rs->currentKey();
    if (!ok || key.isNull() || !key.isValid()) {
        ShowWarning(u("选择出错！"));
        return;
    }
    if (m_actions.openFiles)
        m_actions.openFiles(this, column.actionTable, key);
}

} // namespace tarvex
