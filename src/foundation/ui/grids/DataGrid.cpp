#include "foundation/ui/grids/DataGrid.h"

#include "foundation/ui/dialogs/TForm_ShowMessage.h"
#include "foundation/ui/fields/NullableDateEdit.h"
#include "foundation/ui/fields/PendingEdit.h"
#include "foundation/ui/grids/SchemaTextDelegate.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <typeinfo>

namespace tarvex {

DataGrid::DataGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 10);
    verticalHeader()->setFixedWidth(18);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    setWordWrap(false);
}

void DataGrid::setRecordSet(RecordSet* rs)
{
    if (m_rs)
        disconnect(m_rs, nullptr, this, nullptr);
    m_rs = rs;
    setModel(rs);
    if (!rs)
        return;
    // Cell editors take no more characters than the table's columns hold,
    // unless the window brought its own delegate.
    const QString ownName = QStringLiteral("DataGridSchemaDelegate");
    QAbstractItemDelegate* current = itemDelegate();
    const bool chosenHere = current && current->objectName() == ownName;
    if (current && !rs->table().isEmpty() && (chosenHere || typeid(*current) == typeid(QStyledItemDelegate))) {
        auto* own = new SchemaTextDelegate(rs->table(), this);
        own->setObjectName(ownName);
        setItemDelegate(own);
        if (chosenHere)
            current->deleteLater();
    }
    connect(rs, &RecordSet::currentRowChanged, this, &DataGrid::syncFromRecordSet);
    connect(rs, &RecordSet::modelReset, this, &DataGrid::syncFromRecordSet);
    // Once the first screen shows, a long list learns where its far rows stand,
    // so that dragging the scroll bar far down reads a page, not every row above it.
    connect(rs, &RecordSet::modelReset, this, [this] {
        QTimer::singleShot(300, this, [this] {
            if (m_rs && m_rs->isOpen() && isVisible())
                (void)m_rs->readAnchors();
        });
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (m_syncing || !m_rs || !current.isValid() || current.row() == m_rs->currentRow())
                    return;
                if (!m_rs->setCurrentRow(current.row()))
                    // The row being edited could not be saved: stay on it.
                    QMetaObject::invokeMethod(this, &DataGrid::syncFromRecordSet, Qt::QueuedConnection);
            });
    syncFromRecordSet();
}

void DataGrid::commitData(QWidget* editor)
{
    // Nothing of a refused text reaches the row; the editor's closing says why.
    if (NullableDateEdit::refusesInput(editor))
        return;
    QTableView::commitData(editor);
}

void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (hint != QAbstractItemDelegate::RevertModelCache && NullableDateEdit::refusesInput(editor)) {
        refuseInput(editor);
        return;
    }
    QTableView::closeEditor(editor, hint);
}

void DataGrid::refuseInput(QWidget* editor)
{
    // The message takes the focus from the editor, which asks to close again, and one
    // command may ask several times (is anything pending, save): one message for them.
    if (m_refusing)
        return;
    if (!m_refusalShown) {
        m_refusing = true;
        MessageDialog(1, kInvalidDateText);
        m_refusing = false;
        m_refusalShown = true;
        QTimer::singleShot(0, this, [this] { m_refusalShown = false; });
    }
    if (!editor)
        return;
    editor->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->selectAll();
}

void DataGrid::mousePressEvent(QMouseEvent* event)
{
    // The click that took the focus from a refused editor has been answered: the cursor stays.
    if (QWidget* editor = OpenCellEditor(this); NullableDateEdit::refusesInput(editor)) {
        editor->setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    // Keys the editor passes on (arrows, page keys) do not move away from a refused text.
    if (QWidget* editor = OpenCellEditor(this); NullableDateEdit::refusesInput(editor)) {
        refuseInput(editor);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::syncFromRecordSet()
{
    if (!m_rs || !selectionModel())
        return;
    m_syncing = true;
    const int row = m_rs->currentRow();
    if (row >= 0) {
        const int col = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex idx = m_rs->index(row, std::max(0, col));
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(idx);
    } else {
        selectionModel()->clearSelection();
    }
    m_syncing = false;
}

void DataGrid::focusField(const QString& field)
{
    if (!m_rs)
        return;
    const auto& cols = m_rs->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].field.compare(field, Qt::CaseInsensitive) == 0) {
            m_syncing = true;
            setCurrentIndex(m_rs->index(m_rs->currentRow(), c));
            m_syncing = false;
            setFocus();
            return;
        }
}

bool DataGrid::editCurrentRow()
{
    if (!m_rs || m_rs->currentRow() < 0)
        return false;
    const QHeaderView* header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        const QModelIndex idx = m_rs->index(m_rs->currentRow(), c);
        if (isColumnHidden(c) || !(m_rs->flags(idx) & Qt::ItemIsEditable))
            continue;
        m_syncing = true;
        setCurrentIndex(idx);
        m_syncing = false;
        scrollTo(idx);
        setFocus();
        edit(idx);
        return true;
    }
    return false;
}

void DataGrid::fitColumns(int maxWidth)
{
    const QAbstractItemModel* m = model();
    if (!m)
        return;
    const int rows = std::min(m->rowCount(), 50);
    for (int c = 0; c < m->columnCount(); ++c) {
        int w = fontMetrics().horizontalAdvance(m->headerData(c, Qt::Horizontal).toString()) + 24;
        for (int r = 0; r < rows; ++r)
            w = std::max(w, fontMetrics().horizontalAdvance(m->index(r, c).data().toString()) + 16);
        setColumnWidth(c, std::min(w, maxWidth));
    }
    if (m_stretchColumn >= 0) {
        m_stretchLeast = columnWidth(m_stretchColumn);
        stretch();
    }
}

void DataGrid::setStretchColumn(int column)
{
    m_stretchColumn = column;
    m_stretchLeast = column >= 0 ? columnWidth(column) : 0;
    if (column >= 0)
        horizontalHeader()->setStretchLastSection(false);
    stretch();
}

int DataGrid::contentWidth() const
{
    int w = 2 * frameWidth() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0);
    const QAbstractItemModel* m = model();
    for (int c = 0; m && c < m->columnCount(); ++c)
        if (!isColumnHidden(c))
            w += c == m_stretchColumn ? m_stretchLeast : columnWidth(c);
    // Room for a vertical scroll bar, so that a long list shows every column too.
    return w + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void DataGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    stretch();
}

void DataGrid::stretch()
{
    const QAbstractItemModel* m = model();
    if (m_stretchColumn < 0 || !m || m_stretchColumn >= m->columnCount())
        return;
    int others = 0;
    for (int c = 0; c < m->columnCount(); ++c)
        if (c != m_stretchColumn && !isColumnHidden(c))
            others += columnWidth(c);
    setColumnWidth(m_stretchColumn, std::max(m_stretchLeast, viewport()->width() - others));
}

} // namespace tarvex
