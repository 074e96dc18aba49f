/*
 * Lays out the ledger's list: a find bar above a grid with a footer. The page does no sorting or
 * searching itself; header clicks and the find bar become sortRequested and findRequested signals
 * for its owner. The delete action is created and put into the context menu, but no slot is
 * connected to it here. The footer's count is renewed whenever the model is reset or gains or
 * loses rows.
 */
#include "ledger/ui/LedgerListPage.h"

#include "foundation/ui/grids/GridFooterFrame.h"
#include "ledger/LedgerStore.h"
#include "ledger/ui/LedgerCellDelegate.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvex {

LedgerListPage::LedgerListPage(LedgerListModel* model, QWidget* parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("TabSheet_List"));
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBG_List"));
    m_grid->setRecordSet(model);
    // A view does not take ownership of its delegate, so the grid is made its parent.
    m_grid->setItemDelegate(new LedgerCellDelegate(m_grid));

    QHeaderView* header = m_grid->horizontalHeader();
    header->setSectionsClickable(true);
    // The signal gives the logical section, which still indexes the model's columns after the user
    // has moved them. Columns that cannot be sorted ignore the click.
    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        const auto& columns = m_model->columns();
        if (section < 0 || section >= columns.size() || !IsLedgerSortable(columns[section].field))
            return;
        // A click with Ctrl held sends add as true, a plain click as false.
        const bool add = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
        emit sortRequested(columns[section].field, add);
    });

    m_delete = new QAction(QStringLiteral("删除记录"), this);
    m_delete->setObjectName(QStringLiteral("Act_DeleteRecord"));
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu_List"));
    menu->addAction(m_delete);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The row under the pointer becomes current before the menu opens, so an action on the current
    // record meets the row that was clicked. A click on empty space leaves the current row as it
    // was. The position is in the viewport's coordinates, hence the mapping through the viewport.
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this, menu](const QPoint& pos) {
        const QModelIndex index = m_grid->indexAt(pos);
        if (index.isValid())
            m_grid->setCurrentIndex(index);
        menu->popup(m_grid->viewport()->mapToGlobal(pos));
    });

    auto* findBar = new QWidget(this);
    auto* fb = new QHBoxLayout(findBar);
    fb->setContentsMargins(6, 3, 6, 3);
    fb->setSpacing(4);
    auto* label = new QLabel(QStringLiteral("查找："), findBar);
    m_find = new QLineEdit(findBar);
    m_find->setObjectName(QStringLiteral("Edit_Find"));
    m_find->setClearButtonEnabled(true);
    m_find->setPlaceholderText(QStringLiteral("编号、名称、型号、厂家……"));
    m_find->setMaximumWidth(260);
    auto* next = new QPushButton(QStringLiteral("查找下一个"), findBar);
    next->setObjectName(QStringLiteral("Bt_FindNext"));
    auto* prior = new QPushButton(QStringLiteral("查找上一个"), findBar);
    prior->setObjectName(QStringLiteral("Bt_FindPrior"));
    // Inside a dialog, Enter in the find box would otherwise also press an auto-default button, on
    // top of the search that returnPressed starts.
    for (QPushButton* b : {next, prior})
        b->setAutoDefault(false);
    label->setBuddy(m_find);
    fb->addWidget(label);
    fb->addWidget(m_find, 1);
    fb->addWidget(next);
    fb->addWidget(prior);
    fb->addStretch(1);
    // Enter searches forward, just like the next button; the flag is false only for the prior
    // button.
    connect(m_find, &QLineEdit::returnPressed, this, [this] { emit findRequested(m_find->text(), true); });
    connect(next, &QPushButton::clicked, this, [this] { emit findRequested(m_find->text(), true); });
    connect(prior, &QPushButton::clicked, this, [this] { emit findRequested(m_find->text(), false); });

    auto* frame = new GridFooterFrame(m_grid, this);
    m_footer = frame->footer();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(findBar);
    layout->addWidget(frame, 1);

    // Edits within a row do not alter the count, so dataChanged is not connected.
    connect(model, &QAbstractItemModel::modelReset, this, &LedgerListPage::updateFooter);
    connect(model, &QAbstractItemModel::rowsInserted, this, &LedgerListPage::updateFooter);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &LedgerListPage::updateFooter);
    // The model may already hold rows, and its signals announce later changes only.
    updateFooter();
}

QString LedgerListPage::countText() const
{
    return QString::number(m_model->count()) + QStringLiteral(" 条记录");
}

// Columns are found by field name, so the texts land correctly wherever the model places them; if
// a field is absent, its text is simply not set. With 25 records the name column reads "25 条记录".
void LedgerListPage::updateFooter()
{
    const auto& columns = m_model->columns();
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].field == QLatin1String("SheBeiBianHao"))
            m_footer->setText(c, QStringLiteral("合计"), Qt::AlignCenter);
        else if (columns[c].field == QLatin1String("SheBeiMingCheng"))
            m_footer->setText(c, countText(), Qt::AlignLeft | Qt::AlignVCenter);
    }
    m_footer->widenToFit(); // a long list's count is wider than the name column
}

} // namespace tarvex
