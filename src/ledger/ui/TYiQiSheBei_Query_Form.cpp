/*
 * Turns the criteria typed at the top into a query, shows its rows in a grid and its totals below.
 * runQuery() is the way from criteria() to m_list, and showResult() then carries the list's state
 * to the totals, the footer and the buttons. Sorting works on the list as it stands and does not
 * read the criteria again. Export and barcode labels read their rows from the database anew, by
 * the statement and sort marks kept in m_list, so they follow the last query and not what was
 * typed since.
 */
#include "ledger/ui/TYiQiSheBei_Query_Form.h"

#include "access/Session.h"
#include "basicdata/Pickers.h"
#include "basicdata/ui/CatalogTreeCombo.h"
#include "documents/CatalogPacks.h"
#include "foundation/base/Log.h"
#include "foundation/records/DataEvents.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/fields/NameDropDown.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/grids/GridFooter.h"
#include "foundation/ui/grids/GridFooterFrame.h"
#include "foundation/ui/windows/CommandHost.h"
#include "foundation/ui/windows/WindowHelpers.h"
#include "reports/ui/BarcodeLabels.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace tarvex {

namespace {

// The drop-down criteria and the dictionaries they offer; typed text is allowed.
struct DropDownDef
{
    const char* objectName;
    const char* caption;
    const char* table;
    const char* column;
    const char* orderBy;
};

const DropDownDef kName{"Combo_SheBeiMingCheng", "仪器名称", "J_SheBeiMingCheng", "SheBeiMingCheng", "SheBeiMingCheng"};
const DropDownDef kBrand{"Combo_SheBeiPinPai", "仪器品牌", "J_SheBeiPinPai", "SheBeiPinPai", "BianHao"};
const DropDownDef kGrade{"Combo_SheBeiDengJi", "仪器等级", "J_SheBeiDengJi", "SheBeiDengJi", "BianHao"};
const DropDownDef kDepartment{"Combo_ShiYongBuMen", "使用部门", "J_ShiYongBuMen", "BuMenMingCheng", "BuMenBianHao"};
const DropDownDef kState{"Combo_SheBeiZhuangTai", "仪器状态", "J_SheBeiZhuangTai", "SheBeiZhuangTai", "BianHao"};

// reloadDropDowns() walks this array, so a new drop-down must be listed here as well as built in
// buildCriteria(). The table name is the key in m_combos and m_names, so two entries must not
// share a table.
const DropDownDef* const kDropDowns[] = {&kName, &kBrand, &kGrade, &kDepartment, &kState};

// Only for plain ASCII names of objects, tables and columns. Captions hold Chinese text and go
// through fromUtf8() instead.
QString latin(const char* text)
{
    return QString::fromLatin1(text);
}

QLabel* label(const char* caption, QWidget* parent)
{
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

// The list is built from the member m_db, because the parameter has been moved from by then.
// Members are initialised in the order of their declaration, so m_db has to be declared before
// m_list.
TYiQiSheBei_Query_Form::TYiQiSheBei_Query_Form(QWidget* parent, QSqlDatabase db)
    : TBase_Form(parent), m_db(std::move(db)), m_list(new InstrumentQueryList(m_db, this))
{
    setObjectName(QStringLiteral("TYiQiSheBei_Query_Form"));
    setWindowTitle(QStringLiteral("仪器设备查询"));
    setMinimumSize(900, 480);

    auto* criteriaBox = new QGroupBox(QStringLiteral("查询条件"), this);
    criteriaBox->setObjectName(QStringLiteral("GroupBox_Criteria"));
    auto* criteriaGrid = new QGridLayout;
    buildCriteria(criteriaGrid);
    auto* boxLayout = new QHBoxLayout(criteriaBox);
    boxLayout->setContentsMargins(10, 6, 10, 8);
    boxLayout->setSpacing(16);
    boxLayout->addLayout(criteriaGrid, 1);
    boxLayout->addWidget(buildButtons(), 0, Qt::AlignTop);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh_YQ_Query"));
    m_grid->setRecordSet(m_list);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* frame = new GridFooterFrame(m_grid, this);
    m_footer = frame->footer();

    QHeaderView* header = m_grid->horizontalHeader();
    header->setSectionsClickable(true);
    // The section number serves as an index into the list's columns, hence the range check. Ctrl
    // held during the click reaches sortBy() as `add`.
    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        const auto& columns = m_list->columns();
        if (section < 0 || section >= columns.size())
            return;
        sortBy(columns[section].field, QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { openLedger(index.row()); });
    m_gotoLedger = new QAction(QStringLiteral("转到仪器仪表台帐"), this);
    m_gotoLedger->setObjectName(QStringLiteral("Act_GotoLedger"));
    connect(m_gotoLedger, &QAction::triggered, this, [this] { openLedger(m_list->currentRow()); });
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, &TYiQiSheBei_Query_Form::showContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(criteriaBox);
    layout->addWidget(frame, 1);
    layout->addWidget(buildSummary());

    // The name drop-downs reload themselves when their dictionary changes; the categories are reloaded here.
    connect(&DataEvents::instance(), &DataEvents::dictionaryChanged, this, [this](const QString& table) {
        if (table.compare(CatalogInstances::InstrumentCategories().CatalogTable, Qt::CaseInsensitive) == 0)
            reloadDropDowns(table);
    });
    // The drop-downs are filled before the first query, since criteria() reads the category from
    // them.
    reloadDropDowns();
    // Opening lists every instrument.
    runQuery();
}

void TYiQiSheBei_Query_Form::buildCriteria(QGridLayout* grid)
{
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    const auto lineEdit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(latin(name));
        e->setClearButtonEnabled(true);
        connect(e, &QLineEdit::returnPressed, this, &TYiQiSheBei_Query_Form::runQuery);
        return e;
    };
    // Builds one editable drop-down and registers it under its table name: criteria() finds the
    // combo there to read its text, and reloadDropDowns() finds the NameDropDown that refills it.
    const auto combo = [this](const DropDownDef& d) {
        auto* c = new QComboBox(this);
        c->setObjectName(latin(d.objectName));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMaxVisibleItems(20);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(10);
        SuggestInPopup(c); // a criterion is searched as typed
        connect(c->lineEdit(), &QLineEdit::returnPressed, this, &TYiQiSheBei_Query_Form::runQuery);
        m_combos.insert(latin(d.table), c);
        m_names.insert(latin(d.table), new NameDropDown(c, m_db, latin(d.table), latin(d.column), latin(d.orderBy)));
        return c;
    };
    m_code = lineEdit("Edit_SheBeiBianHao");
    m_serial = lineEdit("Edit_ChuChangBianHao");
    m_asset = lineEdit("Edit_GuZiBianHao");
    m_category = new CatalogTreeCombo(this);
    m_category->setObjectName(QStringLiteral("Combo_YiQiType"));

    const QList<QPair<QLabel*, QWidget*>> cells = {
        {label("统一编号", this), m_code},
        {label("出厂编号", this), m_serial},
        {label("固资编号", this), m_asset},
        {label(kName.caption, this), combo(kName)},
        {label(kBrand.caption, this), combo(kBrand)},
        {label(kGrade.caption, this), combo(kGrade)},
        {label(kDepartment.caption, this), combo(kDepartment)},
        {label(kState.caption, this), combo(kState)},
    };
    constexpr int kPerRow = 4;
    // A cell takes two grid columns, label then field. With four cells to a row, i = 5 lands in
    // row 1 with its label in column 2 and its field in column 3.
    for (int i = 0; i < cells.size(); ++i) {
        grid->addWidget(cells[i].first, i / kPerRow, 2 * (i % kPerRow));
        grid->addWidget(cells[i].second, i / kPerRow, 2 * (i % kPerRow) + 1);
        cells[i].first->setBuddy(cells[i].second);
    }
    auto* categoryLabel = label("仪器类别", this);
    categoryLabel->setBuddy(m_category);
    // The eight cells above fill rows 0 and 1, so the category opens row 2. Another cell in the
    // list would run into this row.
    grid->addWidget(categoryLabel, 2, 0);
    grid->addWidget(m_category, 2, 1);

    m_purchased = addDateCriterion("GouRuRiQi", "购入日期");
    m_calibrated = addDateCriterion("JianDingRiQi", "检定日期");
    m_nextCalibration = addDateCriterion("XiaCiJianDingRiQi", "下次检定");
    // The category holds columns 0 and 1; the three date ranges take 2 and 3, 4 and 5, 6 and 7,
    // which ends level with the rows above.
    int column = 2;
    for (const DateCriterion* d : {&m_purchased, &m_calibrated, &m_nextCalibration}) {
        auto* range = new QWidget(this);
        auto* h = new QHBoxLayout(range);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        h->addWidget(d->from, 1);
        h->addWidget(new QLabel(QStringLiteral("～"), range));
        h->addWidget(d->to, 1);
        grid->addWidget(d->tick, 2, column, Qt::AlignRight);
        grid->addWidget(range, 2, column + 1);
        column += 2;
    }
    // Only the field columns 1, 3, 5 and 7 stretch and get a minimum width; the labels keep their
    // natural size.
    for (int c = 0; c < 2 * kPerRow; c += 2) {
        grid->setColumnStretch(c + 1, 1);
        grid->setColumnMinimumWidth(c + 1, 150);
    }
}

// The object names are derived from `name`: GouRuRiQi gives Check_GouRuRiQi, Date_GouRuRiQi_Start
// and Date_GouRuRiQi_End. Both dates start at today and stay disabled until the box is ticked.
TYiQiSheBei_Query_Form::DateCriterion TYiQiSheBei_Query_Form::addDateCriterion(const char* name, const char* caption)
{
    DateCriterion d;
    d.tick = new QCheckBox(QString::fromUtf8(caption), this);
    d.tick->setObjectName(QStringLiteral("Check_") + latin(name));
    d.tick->setLayoutDirection(Qt::RightToLeft); // the box after its caption, like the other labels
    const auto dateEdit = [this](const QString& objectName) {
        auto* e = new QDateEdit(QDate::currentDate(), this);
        e->setObjectName(objectName);
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setEnabled(false);
        return e;
    };
    d.from = dateEdit(QStringLiteral("Date_%1_Start").arg(latin(name)));
    d.to = dateEdit(QStringLiteral("Date_%1_End").arg(latin(name)));
    // The lambda needs its own copies of the pointers, because d is a local that is gone when the
    // box is toggled.
    QDateEdit* from = d.from;
    QDateEdit* to = d.to;
    connect(d.tick, &QCheckBox::toggled, this, [from, to](bool on) {
        from->setEnabled(on);
        to->setEnabled(on);
    });
    return d;
}

QWidget* TYiQiSheBei_Query_Form::buildButtons()
{
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    const auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), box);
        b->setObjectName(latin(name));
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
        v->addWidget(b);
        return b;
    };
    m_query = button("BarBt_Query", "执行查询");
    m_export = button("BarBt_Export", "导出Excel");
    m_labels = button("BarBt_PrintBarcode", "打印条码");
    m_query->setDefault(true);
    connect(m_query, &QPushButton::clicked, this, &TYiQiSheBei_Query_Form::runQuery);
    connect(m_export, &QPushButton::clicked, this, [this] { exportList(); });
    connect(m_labels, &QPushButton::clicked, this, &TYiQiSheBei_Query_Form::printLabels);
    return box;
}

QWidget* TYiQiSheBei_Query_Form::buildSummary()
{
    auto* bar = new QWidget(this);
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    const auto box = [bar](const char* name, int chars) {
        auto* e = new QLineEdit(bar);
        e->setObjectName(latin(name));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Measured in the field's own font: room for `chars` digits plus 16 pixels around them.
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 16);
        return e;
    };
    m_count = box("Edit_Count", 10);
    m_sum = box("Edit_Sum", 20);
    h->addStretch(1);
    h->addWidget(new QLabel(QStringLiteral("仪器仪表数量统计："), bar));
    h->addWidget(m_count);
    h->addWidget(new QLabel(QStringLiteral("台"), bar));
    h->addSpacing(24);
    h->addWidget(new QLabel(QStringLiteral("仪器原值汇总："), bar));
    h->addWidget(m_sum);
    h->addWidget(new QLabel(QStringLiteral("元"), bar));
    return bar;
}

// An empty `table` reloads all the drop-downs and the categories; otherwise only the one fed by
// that table is reloaded, with the name compared regardless of case.
void TYiQiSheBei_Query_Form::reloadDropDowns(const QString& table)
{
    const auto wanted = [&](const QString& t) { return table.isEmpty() || table.compare(t, Qt::CaseInsensitive) == 0; };
    for (const DropDownDef* d : kDropDowns) {
        if (!wanted(latin(d->table)))
            continue;
        // value() gives a null pointer for an unknown key, so buildCriteria() must have registered
        // every table before this runs.
        m_names.value(latin(d->table))->reload();
    }
    const TCatalogInstance& categories = CatalogInstances::InstrumentCategories();
    if (wanted(categories.CatalogTable)) {
        QList<CatalogEntry> entries;
        QString error;
        ReadCatalogEntries(m_db, categories.CatalogTable, &entries, &error);
        // The root stands for every category: no criterion.
        entries.prepend(CatalogEntry{0, -1, QStringLiteral("全部类别")});
        // The choice is read before setEntries() replaces the entries and is put back afterwards.
        // If nothing was chosen, or the chosen category is no longer there, the root with id 0 is
        // selected. The blocker holds back the combo's signals during the exchange.
        const QVariant chosen = m_category->currentId();
        const QSignalBlocker block(m_category);
        m_category->setEntries(entries);
        if (!m_category->setCurrentId(chosen.isValid() ? chosen : QVariant(0)))
            m_category->setCurrentId(0);
    }
}

// The dates are passed on even when the box is not ticked; the first member tells whether the
// range counts.
QueryDateRange TYiQiSheBei_Query_Form::rangeOf(const DateCriterion& d) const
{
    return {d.tick->isChecked(), d.from->date(), d.to->date()};
}

InstrumentQueryCriteria TYiQiSheBei_Query_Form::criteria() const
{
    InstrumentQueryCriteria c;
    c.code = m_code->text();
    c.serialNumber = m_serial->text();
    c.assetNumber = m_asset->text();
    // Takes the text in the edit field and not the selected entry, so a word that is not in the
    // dictionary is searched too.
    const auto typed = [this](const DropDownDef& d) { return m_combos.value(latin(d.table))->currentText(); };
    c.name = typed(kName);
    c.brand = typed(kBrand);
    c.grade = typed(kGrade);
    c.department = typed(kDepartment);
    c.state = typed(kState);
    // Gives 0 both for the root entry and when nothing is chosen, so either way no category is
    // asked for.
    c.categoryId = m_category->currentId().toInt();
    c.purchased = rangeOf(m_purchased);
    c.calibrated = rangeOf(m_calibrated);
    c.nextCalibration = rangeOf(m_nextCalibration);
    return c;
}

bool TYiQiSheBei_Query_Form::runQuery()
{
    const bool ok = m_list->run(criteria());
    // Runs after a failed query too, and before the error box blocks, so that totals and buttons
    // already match the list while the message is open.
    showResult();
    m_grid->fitColumns(220);
    // showResult() has set the footer texts and fitColumns() the column widths by now, so the
    // widening works from the new state of both.
    m_footer->widenToFit();
    if (!ok) {
        WriteLog(QStringLiteral("仪器设备查询: ") + m_list->queryError());
        ShowError(m_list->queryError());
    }
    return ok;
}

void TYiQiSheBei_Query_Form::sortBy(const QString& field, bool add)
{
    // Clicks on columns that cannot be sorted are ignored, and so are clicks before the first
    // query, when there are no rows to put in order.
    if (!IsQuerySortable(field) || !m_list->hasRun())
        return;
    // The marks change before resort() is called. exportList() and printLabels() build their
    // reading order from the same marks, so a sort made here carries over to them.
    m_list->sortMarks().click(field, add);
    if (!m_list->resort()) {
        WriteLog(QStringLiteral("仪器设备查询: ") + m_list->queryError());
        ShowError(m_list->queryError());
    }
    showResult();
}

void TYiQiSheBei_Query_Form::showResult()
{
    const QueryTotals& t = m_list->totals();
    m_count->setText(m_list->countText());
    m_sum->setText(m_list->sumText());
    // Without a kept statement the rows cannot be read a second time, and exportList() refuses in
    // the same case, so the button agrees with the method.
    const bool valid = m_list->hasRun() && !m_list->statement().keptText.isEmpty();
    // An empty result still exports: the title, the captions and the totals.
    m_export->setEnabled(valid);
    m_labels->setEnabled(valid && m_list->count() > 0);
    m_footer->setText(0, QStringLiteral("合计"), Qt::AlignCenter);
    m_footer->setText(1, m_list->countText(), Qt::AlignRight | Qt::AlignVCenter);
    m_footer->setText(2, QStringLiteral("台"));
    // The total and its unit are placed relative to kQueryMoneyColumn and move with it, while the
    // count and its texts sit in the fixed columns 0 to 2.
    m_footer->setText(kQueryMoneyColumn, FormatQueryTotal(t.sum), Qt::AlignRight | Qt::AlignVCenter);
    m_footer->setText(kQueryMoneyColumn + 1, QStringLiteral("元"));
}

QString TYiQiSheBei_Query_Form::countText() const
{
    return m_count->text();
}

QString TYiQiSheBei_Query_Form::sumText() const
{
    return m_sum->text();
}

// Returns a default SpreadsheetExport when there is no query to export or when its rows cannot be
// read; the second case is also logged and shown.
SpreadsheetExport TYiQiSheBei_Query_Form::exportList()
{
    if (!m_list->hasRun() || m_list->statement().keptText.isEmpty())
        return {};
    QSqlQuery rows;
    QString error;
    const QString order = QueryReadOrder(m_list->sortMarks(), m_list->statement());
    if (!OpenQueryRows(m_db, m_list->statement(), order, &rows, &error)) {
        WriteLog(QStringLiteral("仪器设备查询 导出: ") + error);
        ShowError(error);
        return {};
    }
    const SheetSettings sheet =
        QuerySheetSettings(m_list->totals(), CurrentSession().CurrentAccount, QDateTime::currentDateTime());
    // The row source reads through a pointer to the local `rows`, so the query has to outlive the
    // export call. The row count comes from the totals of the last run, not from counting these
    // rows.
    return ExportToSpreadsheet(this, sheet, QueryRowSource(&rows, InstrumentQueryColumns()), m_list->totals().count);
}

void TYiQiSheBei_Query_Form::printLabels()
{
    if (!m_list->hasRun() || m_list->count() == 0)
        return;
    QSqlQuery rows;
    QString error;
    const QString order = QueryReadOrder(m_list->sortMarks(), m_list->statement());
    // The three columns requested here are read below by position, as value(0) to value(2). A
    // change to this list has to be made in the loop as well.
    if (!OpenQueryRows(
            m_db, m_list->statement(), order, &rows, &error,
            {QStringLiteral("SheBeiBianHao"), QStringLiteral("XingHaoGuiGe"), QStringLiteral("GouRuRiQi")})) {
        WriteLog(QStringLiteral("仪器设备查询 打印条码: ") + error);
        ShowError(error);
        return;
    }
    QList<BarcodeLabel> labels;
    while (rows.next())
        labels.append({rows.value(0).toString(), rows.value(1).toString(), ToDateTime(rows.value(2)).date()});
    // Assigning an empty query releases the result set, so that it is not held open for as long as
    // the preview is shown.
    rows = QSqlQuery();
    // The list is not reread, so it keeps its position; the grid waits for the preview.
    const int row = m_list->currentRow();
    m_grid->setUpdatesEnabled(false);
    ShowBarcodeLabels(this, labels);
    m_grid->setUpdatesEnabled(true);
    m_list->setCurrentRow(row);
}

void TYiQiSheBei_Query_Form::openLedger(int row)
{
    // The menu action passes the list's current row, which need not be a valid one, so the range
    // is checked here for every caller.
    if (row < 0 || row >= m_list->count())
        return;
    m_list->setCurrentRow(row);
    // The record's key and its category are both read from the list and handed to the ledger
    // together.
    const QVariant bianHao = m_list->keyAt(row);
    const int catalogId = m_list->value(row, QStringLiteral("CatalogID")).toInt();
    // Through the ledger's command, so that the ledger opens only for an account that may open it.
    if (CommandHost* host = CommandHost::of(this))
        host->runCommand(QStringLiteral("仪器设备台帐"), TParaPack{bianHao, catalogId});
}

void TYiQiSheBei_Query_Form::showContextMenu(const QPoint& pos)
{
    const QModelIndex index = m_grid->indexAt(pos);
    // The menu action works on the current row, so the row under the pointer is made current
    // first. A click below the rows keeps the previous one.
    if (index.isValid())
        m_grid->setCurrentIndex(index);
    m_gotoLedger->setEnabled(m_list->count() > 0);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupMenu_Query"));
    // The action belongs to the form and is only lent to this menu, so it survives when the local
    // menu is destroyed.
    menu.addAction(m_gotoLedger);
    menu.exec(m_grid->viewport()->mapToGlobal(pos));
}

} // namespace tarvex
