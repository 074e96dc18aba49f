#include "ledger/ui/LedgerListPage.h"

#include "ledger/LedgerStore.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tarvex {

LedgerFooter::LedgerFooter(QTableView* view, QWidget* parent) : QWidget(parent), m_view(view)
{
    setObjectName(QStringLiteral("Footer_List"));
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QHeaderView* header = view->horizontalHeader();
    const auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

void LedgerFooter::setText(int column, const QString& text, Qt::Alignment alignment)
{
    m_cells.insert(column, {text, alignment});
    update();
}

QString LedgerFooter::text(int column) const
{
    return m_cells.value(column).text;
}

QSize LedgerFooter::sizeHint() const
{
    return {100, fontMetrics().height() + 10};
}

void LedgerFooter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    QHeaderView* header = m_view->horizontalHeader();
    // Cells start where the grid's viewport starts (the footer sits right under the grid).
    const int left = m_view->viewport()->geometry().x() + m_view->x() - x();
    p.setClipRect(QRect(left, 0, m_view->viewport()->width(), height()));
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        const QRect cell(left + header->sectionViewportPosition(logical), 0, header->sectionSize(logical), height());
        if (cell.right() < left || cell.left() > left + m_view->viewport()->width())
            continue;
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(cell.topRight(), cell.bottomRight());
        const auto it = m_cells.constFind(logical);
        if (it == m_cells.cend() || it->text.isEmpty())
            continue;
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(cell.adjusted(4, 0, -4, 0), int(it->alignment), it->text);
    }
}

LedgerListPage::LedgerListPage(LedgerListModel* model, QWidget* parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("TabSheet_List"));
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBG_List"));
    m_grid->setRecordSet(model);
    // The grid's own bar would sit above the footer; one below it scrolls both.
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setFrameShape(QFrame::NoFrame);
    m_footer = new LedgerFooter(m_grid, this);
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    QScrollBar* inner = m_grid->horizontalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, this, [this](int min, int max) {
        m_hScroll->setRange(min, max);
        m_hScroll->setPageStep(m_grid->horizontalScrollBar()->pageStep());
        m_hScroll->setVisible(max > min);
    });
    connect(inner, &QScrollBar::valueChanged, m_hScroll, &QScrollBar::setValue);
    connect(m_hScroll, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    m_hScroll->setVisible(false);

    QHeaderView* header = m_grid->horizontalHeader();
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        const auto& columns = m_model->columns();
        if (section < 0 || section >= columns.size() || !IsLedgerSortable(columns[section].field))
            return;
        const bool add = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
        emit sortRequested(columns[section].field, add);
    });

    m_delete = new QAction(QStringLiteral("删除记录"), this);
    m_delete->setObjectName(QStringLiteral("Act_DeleteRecord"));
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu_List"));
    menu->addAction(m_delete);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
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
    for (QPushButton* b : {next, prior})
        b->setAutoDefault(false);
    label->setBuddy(m_find);
    fb->addWidget(label);
    fb->addWidget(m_find, 1);
    fb->addWidget(next);
    fb->addWidget(prior);
    fb->addStretch(1);
    connect(m_find, &QLineEdit::returnPressed, this, [this] { emit findRequested(m_find->text(), true); });
    connect(next, &QPushButton::clicked, this, [this] { emit findRequested(m_find->text(), true); });
    connect(prior, &QPushButton::clicked, this, [this] { emit findRequested(m_find->text(), false); });

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* fl = new QVBoxLayout(frame);
    fl->setContentsMargins(1, 1, 1, 1);
    fl->setSpacing(0);
    fl->addWidget(m_grid, 1);
    fl->addWidget(m_footer);
    fl->addWidget(m_hScroll);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(findBar);
    layout->addWidget(frame, 1);

    connect(model, &QAbstractItemModel::modelReset, this, &LedgerListPage::updateFooter);
    connect(model, &QAbstractItemModel::rowsInserted, this, &LedgerListPage::updateFooter);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &LedgerListPage::updateFooter);
    updateFooter();
}

QString LedgerListPage::countText() const
{
    return QString::number(m_model->count()) + QStringLiteral(" 条记录");
}

void LedgerListPage::updateFooter()
{
    const auto& columns = m_model->columns();
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].field == QLatin1String("SheBeiBianHao"))
            m_footer->setText(c, QStringLiteral("合计"), Qt::AlignCenter);
        else if (columns[c].field == QLatin1String("SheBeiMingCheng"))
            m_footer->setText(c, countText(), Qt::AlignLeft | Qt::AlignVCenter);
    }
}

} // namespace tarvex
