/*
 * Shows one register as a grid with a context menu for export, add and delete, and pairs two such
 * grids so that the lower follows the upper. The record set is the shared state: the delegate
 * builds cell editors from it and writes changed values back, and the panel commits an open editor
 * before it posts, deletes or exports. Typed text thus goes from the editor to the row being
 * edited, and reaches the database when that row is posted. The paired page saves the upper row
 * first when a new lower row needs its key.
 */
#include "ledger/ui/RegisterPanel.h"

#include "basicdata/Pickers.h"
#include "basicdata/ui/PickerForms.h"
#include "foundation/DataEvents.h"
#include "foundation/ui/DataGrid.h"
#include "foundation/ui/FieldBinder.h"
#include "foundation/Spreadsheet.h"
#include "foundation/ui/MessageBoxes.h"
#include "foundation/ui/SpreadsheetExport.h"
#include "foundation/ui/TForm_MessageBox.h"
#include "foundation/ui/TForm_ShowMessage.h"
#include "ledger/ui/CalibrationFiles.h"
#include "access/Session.h"

#include <QComboBox>
#include <QDateEdit>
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

namespace {
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// Tells whether an editor's result differs from the stored field. An invalid variant, a null and
// an empty string count as the same empty value, so a blank box over a NULL field is no change,
// while NULL against 0 is one.
bool sameValue(const QVariant& a, const QVariant& b, GridColumn::Kind kind)
{
    const bool aNull =
        a.isNull() || !a.isValid() || (a.metaType().id() == QMetaType::QString && a.toString().isEmpty());
    const bool bNull =
        b.isNull() || !b.isValid() || (b.metaType().id() == QMetaType::QString && b.toString().isEmpty());
    if (aNull || bNull)
        return aNull == bNull;
    switch (kind) {
    case GridColumn::Kind::Date:
    case GridColumn::Kind::DateTime:
        return ToDateTime(a) == ToDateTime(b);
    case GridColumn::Kind::Money:
        // The comparison is relative because the editor shows 15 significant digits. A stored
        // 0.30000000000000004 is shown as 0.3, read back as 0.3 and still counts as unchanged.
        return qFuzzyCompare(a.toDouble(), b.toDouble());
    case GridColumn::Kind::Number:
        return a.toLongLong() == b.toLongLong();
    default:
        return a.toString() == b.toString();
    }
}
} // namespace

// Cell editors that fit the column: a date box that can stay empty, numbers
// that refuse letters, text no longer than the column holds, the agency list.
// An editor closed without a change leaves the row as it was.
class RegisterCellDelegate : public QStyledItemDelegate
{
public:
    // The descriptor is kept by reference and the record set by pointer, so both must outlive the
    // delegate.
    RegisterCellDelegate(const RegisterDescriptor& descriptor, RecordSet* rs, QObject* parent)
        : QStyledItemDelegate(parent), m_descriptor(descriptor), m_rs(rs)
    {
    }

    // Replaces the list held for one table. A combo box copies its items when it is created, so an
    // editor that is already open keeps the old ones.
    void setListItems(const QString& table, const QStringList& items) { m_lists.insert(table, items); }

    // Grid columns match the descriptor's columns by position. The result points into the
    // descriptor and is null for an invalid index, such as a double click below the last row, so
    // callers test it.
    const RegisterColumn* column(const QModelIndex& index) const
    {
        if (!index.isValid() || index.column() >= m_descriptor.columns.size())
            return nullptr;
        return &m_descriptor.columns[index.column()];
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const RegisterColumn* c = column(index);
        if (c && !c->fixedText.isEmpty()) {
            option->text = c->fixedText;
            // The base class sets this flag for cells that have a value. It is set here as well
            // because the fixed text is shown even where the field is empty.
            option->features |= QStyleOptionViewItem::HasDisplay;
            option->displayAlignment = Qt::AlignCenter;
            option->palette.setColor(QPalette::Text, QColor(0x1f, 0x5f, 0xbf));
        }
    }

public:
    // Picks the editor by column kind. A null result means that the cell cannot be edited in
    // place; the view takes that as a refusal.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const RegisterColumn* c = column(index);
        if (!c)
            return nullptr;
        switch (c->kind) {
        case GridColumn::Kind::Date:
        case GridColumn::Kind::DateTime: {
            auto* edit = new QDateEdit(parent);
            MakeNullableDateEdit(edit);
            return edit;
        }
        case GridColumn::Kind::Money: {
            auto* edit = new QLineEdit(parent);
            auto* v = new QDoubleValidator(-1e12, 1e12, 4, edit);
            v->setNotation(QDoubleValidator::StandardNotation);
            // The C locale must match the one setModelData parses with and the point that
            // QString::number writes. With a comma locale the validator could refuse the text the
            // editor itself was filled with.
            v->setLocale(QLocale::c());
            edit->setValidator(v);
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return edit;
        }
        case GridColumn::Kind::Number: {
            auto* edit = new QLineEdit(parent);
            // Without explicit bounds the validator covers the range of int, which is also what
            // toInt in setModelData can read.
            edit->setValidator(new QIntValidator(edit));
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return edit;
        }
        case GridColumn::Kind::Check:
            return nullptr;
        case GridColumn::Kind::Text:
            break;
        }
        if (!c->listTable.isEmpty()) {
            auto* combo = new QComboBox(parent);
            // The list offers suggestions and does not restrict: typed text is accepted as the
            // value, and NoInsert keeps it from being added to the items.
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems(m_lists.value(c->listTable));
            if (c->maxLength > 0)
                combo->lineEdit()->setMaxLength(c->maxLength);
            return combo;
        }
        auto* edit = new QLineEdit(parent);
        if (c->maxLength > 0)
            edit->setMaxLength(c->maxLength);
        return edit;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const RegisterColumn* c = column(index);
        if (!c)
            return;
        // The value is read from the record set by field name, so the editor starts from the
        // stored value and not from the text painted in the cell.
        const QVariant v = m_rs->value(index.row(), c->field);
        if (auto* date = qobject_cast<QDateEdit*>(editor))
            SetNullableDate(date, v);
        else if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentText(v.toString());
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(c->kind == GridColumn::Kind::Money && !v.isNull() ? QString::number(v.toDouble(), 'g', 15)
                                                                            : v.toString());
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const RegisterColumn* c = column(index);
        if (!c)
            return;
        // The value stays null unless something usable was entered. For a number column " 12 "
        // gives 12, while an empty box gives null, which clears the field.
        QVariant value;
        if (auto* date = qobject_cast<QDateEdit*>(editor)) {
            value = NullableDate(date);
        } else {
            QString text;
            if (auto* combo = qobject_cast<QComboBox*>(editor))
                text = combo->currentText();
            else if (auto* line = qobject_cast<QLineEdit*>(editor))
                text = line->text();
            if (c->kind == GridColumn::Kind::Money) {
                bool ok = false;
                const double d = QLocale::c().toDouble(text.trimmed(), &ok);
                value = ok ? QVariant(d) : QVariant();
            } else if (c->kind == GridColumn::Kind::Number) {
                bool ok = false;
                const int n = text.trimmed().toInt(&ok);
                value = ok ? QVariant(n) : QVariant();
            } else if (!text.isEmpty()) {
                value = text;
            }
        }
        // Writing a field starts editing the row even when the value is the same, as editRow
        // relies on. Without this test, opening and closing a cell would leave the row waiting to
        // be saved.
        if (sameValue(value, m_rs->value(index.row(), c->field), c->kind))
            return;
        model->setData(index, value, Qt::EditRole);
    }

private:
    const RegisterDescriptor& m_descriptor;
    RecordSet* m_rs;
    // Keyed by table name alone and filled by reloadLists, so columns that name the same table
    // share one list.
    QHash<QString, QStringList> m_lists;
};

RegisterPanel::RegisterPanel(const RegisterDescriptor& descriptor, QSqlDatabase db, QWidget* parent)
    : QWidget(parent), m_list(new RegisterList(descriptor, db, this))
{
    // The delegate keeps a reference to this descriptor after the constructor has returned.
    const RegisterDescriptor& d = m_list->descriptor();
    setObjectName(QStringLiteral("Panel_") + d.table);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(d.gridName);
    // The grid is the delegate's parent because setItemDelegate does not take ownership.
    m_delegate = new RegisterCellDelegate(d, records(), m_grid);
    m_grid->setItemDelegate(m_delegate);
    m_grid->setRecordSet(records());
    for (int c = 0; c < d.columns.size(); ++c)
        m_grid->setColumnHidden(c, d.columns[c].hidden);
    // Fixed sections keep the order on screen equal to the descriptor's order, which exportList
    // follows.
    m_grid->horizontalHeader()->setSectionsMovable(false);
    // Mouse events arrive at the viewport and key presses at the grid itself, so eventFilter has
    // to watch both.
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
    // For a scroll area the position is given in viewport coordinates, hence the mapping through
    // the viewport. The actions are brought up to date just before the menu shows.
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        updateActions();
        m_menu->popup(m_grid->viewport()->mapToGlobal(pos));
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);

    RecordSet* rs = records();
    // pickFromDictionary and openFiles set the flag while they move or save, and show their own
    // warning. Without it the user would get two messages for one failure.
    connect(rs, &RecordSet::saveFailed, this, [this](const QString& error) {
        if (!m_pickingFromGrid)
            ShowError(u("保存出错！\n") + error);
    });
    connect(rs, &RecordSet::stateChanged, m_grid->verticalHeader()->viewport(), qOverload<>(&QWidget::update));
    connect(rs, &QAbstractItemModel::modelReset, this, [this] {
        updateActions();
        fitColumns();
    });
    connect(rs, &QAbstractItemModel::rowsInserted, this, &RegisterPanel::updateActions);
    connect(rs, &QAbstractItemModel::rowsRemoved, this, &RegisterPanel::updateActions);
    // The first matching column is enough, because reloadLists rereads the lists of the whole
    // register. Table names are compared without regard to case.
    connect(&DataEvents::instance(), &DataEvents::dictionaryChanged, this, [this](const QString& table) {
        for (const RegisterColumn& c : m_list->descriptor().columns)
            if (c.listTable.compare(table, Qt::CaseInsensitive) == 0) {
                reloadLists();
                return;
            }
    });
    reloadLists();
    fitColumns();
    // The panel starts read-only until its owner calls setEditable(true).
    setEditable(false);
}

void RegisterPanel::fitColumns()
{
    // The grid fits the columns first, then narrow ones are raised to a minimum. A text column of
    // 200 or more characters fitted to 80 pixels becomes 120, a date fitted to 70 becomes 90, and
    // a date fitted to 110 stays as it is.
    m_grid->fitColumns(220);
    const auto& cols = descriptor().columns;
    for (int c = 0; c < cols.size(); ++c) {
        const bool longText = cols[c].kind == GridColumn::Kind::Text && cols[c].maxLength >= 200;
        const int least = cols[c].kind == GridColumn::Kind::Date ? 90 : longText ? 120 : 64;
        m_grid->setColumnWidth(c, std::max(m_grid->columnWidth(c), least));
    }
}

void RegisterPanel::reloadLists()
{
    for (const RegisterColumn& c : descriptor().columns) {
        if (c.listTable.isEmpty())
            continue;
        // Blank entries are skipped and the rest keep the order of the query. Table and column
        // names are put into the SQL text because identifiers cannot be bound as parameters; they
        // come from the descriptor.
        QStringList items;
        QSqlQuery q =
            Exec(records()->database(), QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(c.listColumn, c.listTable));
        while (q.next())
            if (!q.value(0).toString().isEmpty())
                items << q.value(0).toString();
        m_delegate->setListItems(c.listTable, items);
    }
}

void RegisterPanel::setEditable(bool editable)
{
    m_editable = editable;
    // The open editor is committed before the records become read-only, while its text can still
    // be stored.
    if (!editable)
        commitEditor();
    records()->setReadOnly(!editable);
    m_grid->viewport()->update();
    updateActions();
}

void RegisterPanel::updateActions()
{
    // A register whose descriptor does not ask for rows keeps export and delete enabled on an
    // empty list; deleteRow then returns without asking. Add and delete also need the panel to be
    // editable.
    const bool hasRows = !records()->isEmpty();
    m_add->setEnabled(m_editable);
    m_delete->setEnabled(m_editable && (hasRows || !descriptor().menuNeedsRows));
    m_export->setEnabled(hasRows || !descriptor().menuNeedsRows);
}

void RegisterPanel::exportList()
{
    // The action's state decides, so a direct call obeys the same rule as the menu.
    if (!m_export->isEnabled())
        return;
    // Text still in a cell editor is not in the record set yet and would be missing from the
    // sheet.
    commitEditor();
    const RegisterDescriptor& d = descriptor();
    // Every column of the grid in order, hidden ones included, as the sheet layout says.
    QStringList captions;
    QList<int> columns;
    for (int c = 0; c < d.columns.size(); ++c) {
        captions.append(d.columns[c].caption);
        columns.append(c);
    }
    // The identity source is optional; without one the sheet gets an empty code and name.
    const auto [code, name] = m_identity ? m_identity() : std::pair<QString, QString>();
    const SheetSettings settings = RecordSheet(d.exportTitle, code, name, captions, QString(d.exportLastColumn),
                                               CurrentSession().CurrentAccount, QDate::currentDate());
    ExportModelToSpreadsheet(this, settings, records(), columns);
}

void RegisterPanel::commitEditor()
{
    // Do what the delegate does when the editor loses focus, whether or not
    // the window has the focus.
    if (QWidget* editor = openEditor()) {
        // commitData makes the view call setModelData, and closeEditor then removes the editor
        // without moving to another cell. The row itself is not posted here, so callers that need
        // it saved call post afterwards.
        emit m_delegate->commitData(editor);
        emit m_delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

QWidget* RegisterPanel::openEditor() const
{
    // Cell editors are the viewport's own children; a closed one is hidden until deleted.
    const auto children = m_grid->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // isHidden is true for a widget that was itself hidden. An editor whose window or tab page is
    // out of sight therefore still counts as open.
    for (QWidget* w : children)
        if (!w->isHidden())
            return w;
    return nullptr;
}

void RegisterPanel::addRow()
{
    if (!m_editable)
        return;
    // The order matters: the editor's text goes into the row, the row is posted, the append check
    // runs, and then the new row is added. A failure at one step stops the ones after it.
    commitEditor();
    // The row being edited is saved before anything else happens (the check may reread the list).
    if (!records()->post()) {
        m_grid->setFocus();
        return;
    }
    if (m_appendCheck && !m_appendCheck())
        return;
    switch (m_list->append()) {
    case RegisterList::AppendResult::NoOwner:
        // The box is closed before the signal goes out, so a receiver that moves the focus, as
        // AccessoryPage does, is not overruled by the dialog.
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
    // Puts the current row into editing without changing a value. On a row that is already being
    // edited it just returns the focus to the grid.
    RecordSet* rs = records();
    if (!m_editable || rs->isEmpty() || rs->currentRow() < 0)
        return;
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
    // Committed before the row is looked at, so no editor stays open over a row that is about to
    // go.
    commitEditor();
    if (rs->isEmpty() || rs->currentRow() < 0)
        return;
    if (!ConfirmBox(descriptor().deleteQuestion))
        return;
    // Runs after the user has agreed and before the row goes. An answer of No thus leaves the
    // dependent edits alone.
    if (m_beforeDelete)
        m_beforeDelete();
    QString error;
    if (!m_list->deleteCurrent(&error))
        MessageDialog(1, u("删除出错!"));
}

bool RegisterPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the double click from the grid, which could otherwise open a cell
    // editor on top of the picker or the files window.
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

bool RegisterPanel::handleDoubleClick(const QModelIndex& index)
{
    // The result says whether the click was used up. A fixed-text cell opens the files for
    // read-only users too, and it is tested first, so it wins over pickOnDoubleClick.
    const RegisterColumn* c = m_delegate->column(index);
    if (!c || records()->isEmpty())
        return false;
    if (!c->fixedText.isEmpty()) {
        openFiles(index.row());
        return true;
    }
    if (c->pickOnDoubleClick) {
        // Read-only users see the agency as it is; the picker would store nothing.
        if (m_editable)
            pickFromDictionary(index.row(), *c);
        return m_editable;
    }
    return false;
}

void RegisterPanel::pickFromDictionary(int row, const RegisterColumn& column)
{
    const PickerDescriptor* picker = nullptr;
    for (const PickerDescriptor& p : PickerDescriptors())
        if (p.table.compare(column.listTable, Qt::CaseInsensitive) == 0)
            picker = &p;
    if (!picker)
        return;
    RecordSet* rs = records();
    // The clicked row must be current before the picker opens, because setValue at the end writes
    // to the current row. A failed move ends here with a single warning.
    m_pickingFromGrid = true;
    const bool onRow = rs->setCurrentRow(row);
    m_pickingFromGrid = false;
    if (!onRow) {
        ShowWarning(u("选择出错！"));
        return;
    }
    const QString chosen = OpenPicker(picker->kind, this);
    // Reread even when nothing was chosen, so that the drop-downs match the table after the picker
    // has been open.
    reloadLists();
    if (chosen.isEmpty())
        return;
    rs->setValue(column.field, chosen);
}

void RegisterPanel::openFiles(int row)
{
    RecordSet* rs = records();
    m_pickingFromGrid = true;
    // The files are filed under the record's key: a new row is saved first.
    commitEditor();
    // The row is posted only if it could be made current; otherwise a different row would be
    // saved.
    bool ok = rs->setCurrentRow(row);
    ok = ok && rs->post();
    m_pickingFromGrid = false;
    // Read after the post, because a new row has no key before it is saved.
    const QVariant key = rs->currentKey();
    if (!ok || key.isNull() || !key.isValid()) {
        ShowWarning(u("选择出错！"));
        return;
    }
    OpenCalibrationFiles(this, key.toInt());
}

AccessoryPage::AccessoryPage(RegisterPanel* accessories, RegisterPanel* calibrations, QWidget* parent)
    : QWidget(parent), m_accessories(accessories), m_calibrations(calibrations)
{
    setObjectName(QStringLiteral("Page_FuJian"));
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("Splitter_FuJian"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(accessories);
    m_splitter->addWidget(calibrations);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    RecordSet* acc = accessories->records();
    // A reset may mean that the rows were reread, so the lower list is reopened even for the same
    // key. The other two signals reopen it only when the key differs.
    connect(acc, &QAbstractItemModel::modelReset, this, [this] { follow(true); });
    connect(acc, &RecordSet::currentRowChanged, this, [this] { follow(false); });
    // A new accessory gets its key when first saved.
    connect(acc, &RecordSet::rowSaved, this, [this] { follow(false); });

    // Adding a calibration record saves the accessory being edited first.
    calibrations->setAppendCheck([this] {
        // Runs inside addRow of the lower grid. Posting gives a new accessory its key, and follow
        // then opens the lower list under that key, so the append that comes next finds an owner.
        RecordSet* acc = m_accessories->records();
        m_accessories->commitEditor();
        if (!acc->post())
            return false;
        follow(false);
        return true;
    });
    connect(calibrations, &RegisterPanel::ownerMissing, this, [this] { m_accessories->grid()->setFocus(); });
    // The accessory's records go with it: edits to them are dropped, not saved.
    accessories->setBeforeDelete([this] {
        // Closing the editor first moves its text into the row, so that cancel drops it together
        // with the other edits.
        m_calibrations->commitEditor();
        m_calibrations->records()->cancel();
    });
}

void AccessoryPage::follow(bool force)
{
    RecordSet* acc = m_accessories->records();
    RegisterList* cal = m_calibrations->list();
    if (!acc->isOpen()) {
        cal->close();
        return;
    }
    // A row still being inserted has no key to file records under, so the lower list opens with a
    // null owner.
    const QVariant key = acc->state() == RecordSet::State::Insert ? QVariant() : acc->currentKey();
    // With owner 5 and key 5 an unforced call stops here, which keeps edits in the lower grid
    // untouched while the upper row merely changes state. Going from 5 to 6, or to a new row,
    // saves those edits and reopens the list.
    const bool same = cal->records()->isOpen() && cal->owner().isNull() == key.isNull() && cal->owner() == key;
    if (same && !force)
        return;
    m_calibrations->commitEditor();
    cal->records()->post(); // a failure has been reported; the records of the new accessory show anyway
    cal->open(key);
}

void AccessoryPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Taking the second part as the remainder keeps odd heights whole: 401 gives 200 and 201. A
    // divider moved by the user returns to the middle on the next resize.
    const int half = m_splitter->height() / 2;
    m_splitter->setSizes({half, m_splitter->height() - half});
}

} // namespace tarvex
