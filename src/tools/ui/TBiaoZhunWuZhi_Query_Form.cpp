/*
 * Searches tools or fixtures by the entered criteria, shows the hits in a grid with their count
 * and exports them to a spreadsheet. The constructor builds the widgets, fills the drop-downs and
 * runs a first query. From then on runQuery() passes what criteria() collects to m_list, sortBy()
 * reorders that list, and exportList() reads the list's last statement again from the database.
 * m_list is the shared state: the count and the export button follow it through showCount().
 */
#include "tools/ui/TBiaoZhunWuZhi_Query_Form.h"

#include "access/Session.h"
#include "foundation/base/Log.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/fields/KeyDropDown.h"
#include "foundation/ui/grids/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvex {

namespace {

QLabel* label(const char* caption, QWidget* parent)
{
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

// m_list is built from m_db, and members are initialised in the order of their declaration, so
// m_db has to be declared before m_list.
TBiaoZhunWuZhi_Query_Form::TBiaoZhunWuZhi_Query_Form(ToolType type, QWidget* parent, QSqlDatabase db)
    : TBase_Form(parent), m_db(std::move(db)), m_type(type), m_list(new ToolQueryList(m_db, type, this))
{
    setObjectName(kind().queryClass);
    setWindowTitle(kind().queryCaption);
    setMinimumSize(800, 440);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBG_BZWZ"));
    m_grid->setRecordSet(m_list);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    // Qt reports the logical section, which indexes the model's columns even if the user has moved
    // them on screen. The bounds check guards the lookup below.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section >= 0 && section < m_list->columns().size())
            sortBy(m_list->columns()[section].field);
    });

    auto* summary = new QHBoxLayout;
    summary->addStretch(1);
    summary->addWidget(new QLabel(kind().countLabel, this));
    m_count = new QLineEdit(this);
    m_count->setObjectName(QStringLiteral("Edit_Count"));
    m_count->setReadOnly(true);
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for ten digits plus 16 pixels: with digits 8 pixels wide the field becomes 96 pixels.
    m_count->setFixedWidth(m_count->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10 + 16);
    summary->addWidget(m_count);
    summary->addWidget(new QLabel(QStringLiteral("台"), this));
    // The count follows the model's own signals, so rows that come or go outside runQuery() are
    // counted too.
    connect(m_list, &QAbstractItemModel::modelReset, this, &TBiaoZhunWuZhi_Query_Form::showCount);
    connect(m_list, &QAbstractItemModel::rowsRemoved, this, &TBiaoZhunWuZhi_Query_Form::showCount);
    connect(m_list, &QAbstractItemModel::rowsInserted, this, &TBiaoZhunWuZhi_Query_Form::showCount);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(buildCriteria());
    layout->addWidget(m_grid, 1);
    layout->addLayout(summary);

    // Has to come after buildCriteria(), which fills m_dropDowns and creates the fields that
    // runQuery() reads.
    reloadDropDowns();
    runQuery(); // opening lists every tool (or fixture) of the window
}

QDateEdit* TBiaoZhunWuZhi_Query_Form::dateEdit(const QString& objectName)
{
    auto* e = new QDateEdit(QDate::currentDate(), this);
    e->setObjectName(objectName);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Starts disabled to match its unticked check box; the toggled handler in buildCriteria()
    // enables it.
    e->setEnabled(false);
    return e;
}

// Creates the criteria fields and the two buttons with the help of small lambdas, then wires and
// arranges them. The members set here are read by criteria() and showCount(), so neither may run
// before this has returned.
QWidget* TBiaoZhunWuZhi_Query_Form::buildCriteria()
{
    auto* box = new QGroupBox(QStringLiteral("查询条件"), this);
    box->setObjectName(QStringLiteral("GroupBox_Criteria"));
    // Made without a parent; outer->addLayout() at the end gives the grid and its widgets to the
    // box.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    const auto lineEdit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setClearButtonEnabled(true);
        connect(e, &QLineEdit::returnPressed, this, &TBiaoZhunWuZhi_Query_Form::runQuery);
        return e;
    };
    const auto tick = [this](const char* name, const char* caption) {
        auto* t = new QCheckBox(QString::fromUtf8(caption), this);
        t->setObjectName(QString::fromLatin1(name));
        t->setLayoutDirection(Qt::RightToLeft); // the box after its caption, like the labels
        return t;
    };
    const auto combo = [this](const char* name, const char* table, const char* key, const char* column) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEnabled(false);
        c->setMinimumContentsLength(10);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // Registered in m_dropDowns so that reloadDropDowns() reaches this combo box as well.
        m_dropDowns << new KeyDropDown(c, m_db, QString::fromLatin1(table), QString::fromLatin1(key),
                                       QString::fromLatin1(column));
        return c;
    };
    const auto range = [this](QDateEdit* from, QDateEdit* to) {
        auto* w = new QWidget(this);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        h->addWidget(from, 1);
        h->addWidget(new QLabel(QStringLiteral("～"), w));
        h->addWidget(to, 1);
        return w;
    };
    const auto enables = [this](QCheckBox* t, std::initializer_list<QWidget*> widgets) {
        // Copied into a list because the array behind an initializer_list ends with the call,
        // while the lambda runs later on each toggle.
        const QList<QWidget*> list(widgets);
        connect(t, &QCheckBox::toggled, this, [list](bool on) {
            for (QWidget* w : list)
                w->setEnabled(on);
        });
    };

    m_name = lineEdit("Edit_WuZhiMingCheng");
    m_code = lineEdit("Edit_WuZhiBianHao");
    m_unit = lineEdit("Edit_JianDingDanWei");
    m_stateTick = tick("Check_ZhuangTai", "设备状态:");
    m_state = combo("Combo_ZhuangTai", "J_WuZhiZhuangTai", "BianHao", "WuZhiZhuangTai");
    m_departmentTick = tick("Check_ShiYongBuMen", "使用部门:");
    m_department = combo("Combo_ShiYongBuMen", "J_ShiYongBuMen", "BuMenBianHao", "BuMenMingCheng");
    m_calibratedTick = tick("Check_JianDingRiQi", "检定日期:");
    m_calibratedFrom = dateEdit(QStringLiteral("Date_JianDingRiQi_Start"));
    m_calibratedTo = dateEdit(QStringLiteral("Date_JianDingRiQi_End"));
    m_purchasedTick = tick("Check_GouRuRiQi", "购入日期:");
    m_purchasedFrom = dateEdit(QStringLiteral("Date_GouRuRiQi_Start"));
    m_purchasedTo = dateEdit(QStringLiteral("Date_GouRuRiQi_End"));
    // toggled fires only on a change, so the starting states must already agree: boxes unticked,
    // their fields disabled.
    enables(m_stateTick, {m_state});
    enables(m_departmentTick, {m_department});
    enables(m_calibratedTick, {m_calibratedFrom, m_calibratedTo});
    enables(m_purchasedTick, {m_purchasedFrom, m_purchasedTo});

    grid->addWidget(label("设备名称:", this), 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(label("设备编码:", this), 0, 2);
    grid->addWidget(m_code, 0, 3);
    grid->addWidget(label("检定单位:", this), 0, 4);
    grid->addWidget(m_unit, 0, 5);
    grid->addWidget(m_stateTick, 1, 0, Qt::AlignRight);
    grid->addWidget(m_state, 1, 1);
    grid->addWidget(m_departmentTick, 1, 2, Qt::AlignRight);
    grid->addWidget(m_department, 1, 3);
    grid->addWidget(m_calibratedTick, 2, 0, Qt::AlignRight);
    grid->addWidget(range(m_calibratedFrom, m_calibratedTo), 2, 1);
    grid->addWidget(m_purchasedTick, 2, 2, Qt::AlignRight);
    grid->addWidget(range(m_purchasedFrom, m_purchasedTo), 2, 3);
    // Columns 1, 3 and 5 hold the inputs and share the spare width; the captions in 0, 2 and 4
    // keep their own.
    for (int c : {1, 3, 5}) {
        grid->setColumnStretch(c, 1);
        grid->setColumnMinimumWidth(c, 150);
    }

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    m_query = new QPushButton(QStringLiteral("执行查询"), box);
    m_query->setObjectName(QStringLiteral("Bt_Query"));
    m_export = new QPushButton(QStringLiteral("导出Excel"), box);
    m_export->setObjectName(QStringLiteral("Bt_Export"));
    for (QPushButton* b : {m_query, m_export}) {
        // Within a dialog, Enter would otherwise click one of these buttons; the text fields
        // already start the query on Enter themselves.
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    connect(m_query, &QPushButton::clicked, this, &TBiaoZhunWuZhi_Query_Form::runQuery);
    connect(m_export, &QPushButton::clicked, this, [this] { exportList(); });

    auto* outer = new QHBoxLayout(box);
    outer->setContentsMargins(10, 6, 10, 8);
    outer->setSpacing(16);
    outer->addLayout(grid, 1);
    outer->addLayout(buttons);
    return box;
}

void TBiaoZhunWuZhi_Query_Form::reloadDropDowns()
{
    for (KeyDropDown* d : std::as_const(m_dropDowns))
        d->reload();
}

// Takes a snapshot of the fields as they stand. Ticks are passed on beside their values, so the
// value of an unticked field is present but marked as not chosen.
ToolQueryCriteria TBiaoZhunWuZhi_Query_Form::criteria() const
{
    ToolQueryCriteria c;
    c.name = m_name->text();
    c.code = m_code->text();
    c.unit = m_unit->text();
    c.stateTicked = m_stateTick->isChecked();
    // An index of -1 means no entry is selected, which gives an invalid QVariant and so no
    // condition, even with the box ticked.
    c.state = m_state->currentIndex() >= 0 ? m_state->currentData() : QVariant();
    c.departmentTicked = m_departmentTick->isChecked();
    c.department = m_department->currentIndex() >= 0 ? m_department->currentData() : QVariant();
    c.calibrated = {m_calibratedTick->isChecked(), m_calibratedFrom->date(), m_calibratedTo->date()};
    c.purchased = {m_purchasedTick->isChecked(), m_purchasedFrom->date(), m_purchasedTo->date()};
    return c;
}

bool TBiaoZhunWuZhi_Query_Form::runQuery()
{
    const bool ok = m_list->run(criteria());
    // Called whatever the result, so the count and the export button also reflect a failed run.
    showCount();
    m_grid->fitColumns(200);
    if (!ok) {
        WriteLog(kind().queryCaption + QStringLiteral(": ") + m_list->lastError());
        ShowError(m_list->lastError());
    }
    return ok;
}

void TBiaoZhunWuZhi_Query_Form::sortBy(const QString& field)
{
    // Before a first run there is no statement to sort.
    if (!m_list->hasRun())
        return;
    // A refusal without an error text passes silently; only one that carries a text is shown.
    if (!m_list->sortBy(field) && !m_list->lastError().isEmpty())
        ShowError(m_list->lastError());
    showCount();
}

void TBiaoZhunWuZhi_Query_Form::showCount()
{
    m_count->setText(QString::number(m_list->count()));
    // Export needs a list that has been run and is open. An open list with no rows still enables
    // it.
    m_export->setEnabled(m_list->hasRun() && m_list->isOpen());
}

QString TBiaoZhunWuZhi_Query_Form::countText() const
{
    return m_count->text();
}

// Exports the query last run, not the criteria now in the fields: text typed since then has no
// effect until the next runQuery(). The rows are fetched anew in the grid's current order, whereas
// the count comes from the loaded list.
SpreadsheetExport TBiaoZhunWuZhi_Query_Form::exportList()
{
    // The same condition as for the export button, repeated for callers that do not come through
    // it.
    if (!m_list->hasRun() || !m_list->isOpen())
        return {};
    QSqlQuery rows(m_db);
    // Must be set before the query is prepared and run. The rows are read once from top to bottom,
    // so the driver need not cache them.
    rows.setForwardOnly(true);
    // The stored statement has no ORDER BY, so it is wrapped and sorted from outside by its result
    // columns. The two-argument arg() replaces both marks in one pass, so a "%2" inside the
    // statement text itself would not be filled in.
    rows.prepare(QStringLiteral("SELECT * FROM (%1) sub ORDER BY %2").arg(m_list->statement().text, m_list->orderBy()));
    // The wrapped text keeps the statement's placeholders, so the same values are bound again by
    // name.
    for (const auto& [name, value] : m_list->statement().params)
        rows.bindValue(name, value);
    if (!rows.exec()) {
        WriteLog(kind().queryCaption + QStringLiteral(" 导出: ") + rows.lastError().text());
        ShowError(EngineErrorText(rows.lastError()));
        return {};
    }
    // The sheet prints the count as the window shows it.
    const SheetSettings sheet =
        ToolQuerySheet(countText(), CurrentSession().CurrentAccount, QDateTime::currentDateTime());
    return ExportToSpreadsheet(this, sheet, QueryRowSource(&rows, ToolQueryColumns()), m_list->count());
}

} // namespace tarvex
