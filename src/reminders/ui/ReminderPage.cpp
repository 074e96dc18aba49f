/*
 * Shows one reminder list as two tabs over a single grid. Both tabs share one record set; the tab
 * decides only the N of the query and the colour of the rows. Tab changes and title clicks end in
 * signals, and the owner answers them by calling rerun(), which builds the query from that N,
 * today's date and the sort marks. rerun() also keeps N and the date, so that openShownRows() can
 * read the same range of dates later. Double click and context menu both take their record from
 * currentTarget().
 */
#include "reminders/ui/ReminderPage.h"

#include "foundation/records/RecordSet.h"
#include "foundation/records/SortMarks.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/grids/GridFooter.h"

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QVBoxLayout>

namespace tarvex {

namespace {
const QColor kAheadColour(255, 255, 128);
const QColor kOverdueColour(255, 128, 128);
const QColor kSelectedColour(0, 128, 128);
} // namespace

// The list's rows; the titles carry the sort marks (▲ / ▼, numbered in
// marking order when several columns are marked), as in the ledger's list.
class ReminderListModel : public RecordSet
{
public:
    using RecordSet::RecordSet;
    SortMarks marks;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        QVariant v = RecordSet::headerData(section, orientation, role);
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= columns().size())
            return v;
        return marks.title(columns()[section].field, v.toString());
    }
    // Views fetch titles again only for the sections announced here: four columns give 0 to 3.
    // Without columns the last section would be -1, so it is held at 0.
    void titlesChanged() { emit headerDataChanged(Qt::Horizontal, 0, std::max(0, int(columns().size()) - 1)); }
};

// Fills every cell with the list's colour; the selected row teal with white text.
class ReminderRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Sets the colour for later painting only; the repaint comes with the viewport update in
    // rerun().
    void setColour(const QColor& colour) { m_colour = colour; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // Has to be read before the state flags are cleared below, since the text colour depends
        // on it too.
        const bool selected = opt.state.testFlag(QStyle::State_Selected);
        painter->fillRect(opt.rect, selected ? kSelectedColour : m_colour);
        // The style draws over the fill. Without these flags and the background brush it adds no
        // highlight, focus frame or alternate shade of its own, so the list's colour stays
        // visible.
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        opt.features &= ~QStyleOptionViewItem::Alternate;
        opt.backgroundBrush = Qt::NoBrush;
        opt.palette.setColor(QPalette::Text, selected ? QColor(Qt::white) : QColor(Qt::black));
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }

private:
    QColor m_colour = kAheadColour;
};

ReminderPage::ReminderPage(const ReminderListDef& list, QSqlDatabase db, QWidget* parent)
    : QWidget(parent), m_list(list), m_rs(new ReminderListModel(db, this))
{
    setObjectName(QStringLiteral("Page_") + list.id);
    m_rs->setTable(list.source, list.keyColumn, RecordSet::KeyMode::Database);
    m_rs->setReadOnly(true);
    m_rs->setColumns(list.columns);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("Tab_") + list.id);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(true);
    m_tabs->addTab(AheadTabCaption(list, std::nullopt));
    m_tabs->addTab(list.overdueTabCaption);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBG_") + list.id);
    m_grid->setRecordSet(m_rs);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    // sectionClicked does not say which keys were held, so the filter notes them at the press. It
    // sits on the viewport because that is the widget receiving the header's mouse events.
    m_grid->horizontalHeader()->viewport()->installEventFilter(this);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(false);
    // Without a caption the grid never emits customContextMenuRequested, so showContextMenu() does
    // not run for such lists.
    m_grid->setContextMenuPolicy(list.goToCaption.isEmpty() ? Qt::DefaultContextMenu : Qt::CustomContextMenu);
    m_delegate = new ReminderRowDelegate(m_grid);
    m_grid->setItemDelegate(m_delegate);

    m_footer = new GridFooter(m_grid, this);
    m_footer->setObjectName(QStringLiteral("Footer_") + list.id);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabs);
    layout->addSpacing(2);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_footer);

    // Connected after both tabs exist: adding the first tab already changes the current index and
    // would emit tabChanged during construction. The colour is set before the signal, so the rerun
    // it triggers paints with the new one.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) {
        m_delegate->setColour(tab == 0 ? kAheadColour : kOverdueColour);
        emit tabChanged();
    });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { clickTitle(section, m_titleModifiers.testFlag(Qt::ControlModifier)); });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        int bianHao = 0, catalogId = 0;
        if (index.isValid() && currentTarget(&bianHao, &catalogId))
            emit ledgerRequested(bianHao, catalogId);
    });
    connect(m_grid, &QWidget::customContextMenuRequested, this, &ReminderPage::showContextMenu);
    updateFooter();
}

void ReminderPage::setWakeDays(std::optional<int> wakeDays)
{
    // Changes the horizon and the caption but not the rows; these follow at the next rerun().
    m_wakeDays = wakeDays;
    m_tabs->setTabText(0, AheadTabCaption(m_list, wakeDays));
}

int ReminderPage::shownDays() const
{
    // With WakeDays 30 the first tab gives 30 and the overdue tab 0. Without a settings row both
    // give 0 and so select the same rows.
    return m_tabs->currentIndex() == 0 ? m_wakeDays.value_or(0) : 0;
}

int ReminderPage::currentTab() const
{
    return m_tabs->currentIndex();
}

void ReminderPage::setCurrentTab(int tab)
{
    // Takes the same path as a user's click: a different index emits tabChanged, the current one
    // does nothing.
    m_tabs->setCurrentIndex(tab);
}

QString ReminderPage::currentTabCaption() const
{
    return m_tabs->tabText(m_tabs->currentIndex());
}

bool ReminderPage::rerun()
{
    // N and the date are fixed once and then used for the query, so the values kept for
    // openShownRows() are exactly those the list ran with.
    m_ranDays = shownDays();
    m_ranOn = QDate::currentDate();
    SetReminderQuery(*m_rs, m_list, m_ranDays, m_rs->marks.marks(), m_ranOn);
    const bool ok = m_rs->open();
    m_error = ok ? QString() : m_rs->lastError();
    m_grid->viewport()->update();
    updateFooter();
    // Sent after a failed open as well, so listeners must not take it as a sign of success.
    emit rowsChanged(rowCount());
    return ok;
}

QList<SortMark> ReminderPage::sortMarks() const
{
    return m_rs->marks.marks();
}

void ReminderPage::setSortMarks(const QList<SortMark>& marks)
{
    m_rs->marks.setMarks(marks);
    // The titles show the new marks at once, while the rows keep their old order until the owner
    // reruns the list on sortChanged.
    m_rs->titlesChanged();
    emit sortChanged();
}

void ReminderPage::clickTitle(int section, bool add)
{
    if (section < 0 || section >= m_list.columns.size())
        return;
    // The click is worked out on a copy, so setSortMarks() remains the one place that changes the
    // marks, refreshes the titles and sends the signal.
    SortMarks marks = m_rs->marks;
    marks.click(m_list.columns[section].field, add);
    setSortMarks(marks.marks());
}

bool ReminderPage::eventFilter(QObject* watched, QEvent* event)
{
    // Whether Ctrl was held when the title was pressed.
    if (event->type() == QEvent::MouseButtonPress)
        m_titleModifiers = static_cast<QMouseEvent*>(event)->modifiers();
    // The base class lets the event pass, so the header still handles the press and can emit
    // sectionClicked.
    return QWidget::eventFilter(watched, event);
}

RecordSet* ReminderPage::recordSet() const
{
    return m_rs;
}

int ReminderPage::rowCount() const
{
    // A record set that is not open counts as empty, which the footer, currentTarget() and
    // rowsChanged rely on.
    return m_rs->isOpen() ? m_rs->count() : 0;
}

bool ReminderPage::openShownRows(QSqlQuery* rows, QString* error) const
{
    const QSqlDatabase db = m_rs->database();
    // Uses the date of the last rerun, not today's: a list run on 31 March with N = 30 and
    // exported after midnight still covers the days from 31 March. Before the first rerun the date
    // is invalid, and today is used with N = 0.
    const ReminderStatement st = OrderedReminderQuery(m_list, m_ranDays, m_rs->marks.marks(), Dialect(db),
                                                      m_ranOn.isValid() ? m_ranOn : QDate::currentDate());
    *rows = Exec(db, st.sql, st.params);
    if (rows->isActive())
        return true;
    *error = ErrorText(rows->lastError());
    return false;
}

bool ReminderPage::currentTarget(int* bianHao, int* catalogId) const
{
    // On false neither output is written, so callers must test the result before using them.
    if (rowCount() == 0 || m_rs->currentRow() < 0)
        return false;
    *bianHao = m_rs->value(m_list.ledgerKeyColumn).toInt();
    *catalogId = m_rs->value(QStringLiteral("CatalogID")).toInt();
    return true;
}

void ReminderPage::showContextMenu(const QPoint& pos)
{
    const QModelIndex index = m_grid->indexAt(pos);
    if (!index.isValid())
        return;
    // currentTarget() reads the current row, so the row under the pointer has to become current
    // before the command can open it.
    m_rs->setCurrentRow(index.row());
    QMenu menu(this);
    QAction* go = menu.addAction(m_list.goToCaption);
    // A menu closed without a choice returns null, which differs from the action and ends here
    // too.
    if (menu.exec(m_grid->viewport()->mapToGlobal(pos)) != go)
        return;
    int bianHao = 0, catalogId = 0;
    if (currentTarget(&bianHao, &catalogId))
        emit ledgerRequested(bianHao, catalogId);
}

void ReminderPage::updateFooter()
{
    m_footer->setText(0, m_list.footerCaption);
    m_footer->setText(1, QString::number(rowCount()) + QStringLiteral(" 条记录"));
    m_footer->widenToFit(); // a long list's count is wider than the column
}

} // namespace tarvex
