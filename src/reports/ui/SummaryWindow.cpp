/*
 * Builds a query window from a descriptor, runs its list and hands the result to a spreadsheet or
 * a print preview. The rows sit in one of two models, a RecordSet over a database view or a
 * DepreciationList, and the other pointer stays null. runQuery reads the widgets through
 * criteria(), fills the model and m_totals, and refreshes the footer; the export and the report
 * later reuse those totals. The constructor ends with a first run, so the list is filled before
 * the caller gets the window.
 */
#include "reports/ui/SummaryWindow.h"

#include "access/Session.h"
#include "foundation/records/RecordSet.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/fields/NullableDateEdit.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/grids/GridFooter.h"
#include "foundation/ui/grids/GridFooterFrame.h"
#include "foundation/ui/grids/SpreadsheetExport.h"
#include "reports/DepreciationList.h"
#include "reports/TableReport.h"
#include "reports/UsagePeriods.h"
#include "reports/ui/ReportPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace tarvex {

// The descriptor is copied into m_d, so the caller's object need not outlive the window. A
// depreciation descriptor must have no year criterion, because the calculation date box it
// connects to below is created only then.
SummaryWindow::SummaryWindow(const SummaryDescriptor& descriptor, QSqlDatabase db, QWidget* parent)
    : TBase_Form(parent), m_d(descriptor), m_db(db)
{
    setObjectName(m_d.windowClass);
    setWindowTitle(m_d.caption);
    setMinimumSize(600, 400);

    if (m_d.source == SummarySource::Depreciation) {
        m_dep = new DepreciationList(m_d, this);
    } else {
        m_rs = new RecordSet(db, this);
        // The view is only read here: the record set is made read-only, and its SQL and order are
        // set anew by each runQuery.
        m_rs->setTable(m_d.view, m_d.keyColumn, RecordSet::KeyMode::Database);
        m_rs->setReadOnly(true);
        m_rs->setColumns(m_d.columns);
    }

    auto* bar = new QHBoxLayout;
    bar->setSpacing(6);
    // m_year, m_from and m_to are created together or not at all, so a test of one of them covers
    // the three. Without them the window gets m_calculation instead.
    if (m_d.yearCriterion) {
        const int thisYear = QDate::currentDate().year();
        m_year = new QCheckBox(QStringLiteral("汇总年度"), this);
        m_year->setObjectName(QStringLiteral("CheckBox_Year"));
        m_year->setChecked(true);
        // The program's date box: a typed date (yyyy-MM-dd, yyyyMMdd, yyyy/M/d) is taken as typed.
        const auto dateEdit = [this](const char* name, const QDate& date) {
            auto* e = new NullableDateEdit(this);
            e->setObjectName(QString::fromLatin1(name));
            e->setDate(date);
            e->setSizePolicy(QSizePolicy::Fixed, e->sizePolicy().verticalPolicy()); // a date's width, not the bar's
            return e;
        };
        m_from = dateEdit("DateEdit_Start", QDate(thisYear, 1, 1));
        m_to = dateEdit("DateEdit_End", QDate(thisYear, 12, 31));
        // The box was ticked before these connections, which is harmless because the date boxes
        // start enabled. From here on, unticking greys them out but keeps their dates.
        connect(m_year, &QCheckBox::toggled, m_from, &QWidget::setEnabled);
        connect(m_year, &QCheckBox::toggled, m_to, &QWidget::setEnabled);
        bar->addWidget(m_year);
        bar->addWidget(m_from);
        bar->addWidget(new QLabel(QStringLiteral("至"), this));
        bar->addWidget(m_to);
        bar->addSpacing(12);
    }
    auto* caption = new QLabel(m_d.text.caption + QStringLiteral("："), this);
    bar->addWidget(caption);
    // Exactly one of m_box and m_combo is created. criteria() relies on this when it falls back to
    // m_box without a null test.
    if (m_d.text.choicesTable.isEmpty()) {
        m_box = new QLineEdit(this);
        m_box->setObjectName(QStringLiteral("Edit_Criterion"));
        m_box->setMinimumWidth(180);
        caption->setBuddy(m_box);
        bar->addWidget(m_box);
        connect(m_box, &QLineEdit::returnPressed, this, &SummaryWindow::runQuery);
    } else {
        m_combo = new QComboBox(this);
        m_combo->setObjectName(QStringLiteral("Combo_Criterion"));
        m_combo->setEditable(true);
        // Typed text serves as a criterion only and is not added to the choices.
        m_combo->setInsertPolicy(QComboBox::NoInsert);
        m_combo->setMinimumWidth(180);
        m_combo->setMaxVisibleItems(20);
        QString error;
        m_combo->addItems(ReadCriterionChoices(db, m_d.text, &error));
        // Adding items to an empty combo box selects the first one. Without this reset the first
        // run would filter by that choice instead of by an empty text.
        m_combo->setCurrentIndex(-1);
        m_combo->setEditText(QString());
        caption->setBuddy(m_combo);
        bar->addWidget(m_combo);
    }
    if (!m_d.yearCriterion) {
        bar->addSpacing(12);
        auto* dateCaption = new QLabel(QStringLiteral("计算日期："), this);
        m_calculation = new QDateTimeEdit(QDateTime::currentDateTime(), this);
        m_calculation->setObjectName(QStringLiteral("DateTimeEdit_Calculation"));
        m_calculation->setCalendarPopup(true);
        m_calculation->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        dateCaption->setBuddy(m_calculation);
        bar->addWidget(dateCaption);
        bar->addWidget(m_calculation);
    }
    const auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setMinimumWidth(88);
        return b;
    };
    m_query = button("BarBt_Query", QStringLiteral("查询"));
    m_output = m_d.output == SummaryOutput::Report ? button("BarBt_Preview", QStringLiteral("打印预览"))
                                                   : button("BarBt_Export", QStringLiteral("导出Excel"));
    m_output->setEnabled(false); // until the list has run
    bar->addSpacing(12);
    bar->addWidget(m_query);
    bar->addWidget(m_output);
    bar->addStretch();

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh_YQ_Query"));
    if (m_rs)
        m_grid->setRecordSet(m_rs);
    else
        m_grid->setModel(m_dep);
    // Double clicks and key presses must not open an editor, whichever model is behind the grid.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A stretched figure would sit far from its caption; only a text column takes the spare width.
    const GridColumn::Kind lastKind = m_d.columns.isEmpty() ? GridColumn::Kind::Text : m_d.columns.last().kind;
    m_grid->horizontalHeader()->setStretchLastSection(lastKind == GridColumn::Kind::Text);
    auto* frame = new GridFooterFrame(m_grid, this);
    m_footer = frame->footer();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addLayout(bar);
    layout->addWidget(frame, 1);

    connect(m_query, &QPushButton::clicked, this, &SummaryWindow::runQuery);
    connect(m_output, &QPushButton::clicked, this, &SummaryWindow::output);
    if (m_d.source == SummarySource::Depreciation) {
        // Picking a name and changing the calculation date rerun the list.
        if (m_combo)
            connect(m_combo, &QComboBox::activated, this, &SummaryWindow::runQuery);
        connect(m_calculation, &QDateTimeEdit::dateTimeChanged, this, &SummaryWindow::runQuery);
    }
    // Must stay last: the run uses the model, the grid, the footer and the output button, so all
    // of them have to exist. A failing query shows its error from within the constructor.
    runQuery();
}

QAbstractItemModel* SummaryWindow::model() const
{
    // The two pointer types have no common type of their own, so one side is cast to the base and
    // the other converts to it.
    return m_rs ? static_cast<QAbstractItemModel*>(m_rs) : m_dep;
}

// Takes a snapshot of the widgets as they stand now. The dates are filled in even when the year is
// unticked, so a reader has to look at yearTicked before using them. Fields whose widget was not
// created keep their defaults.
SummaryCriteria SummaryWindow::criteria() const
{
    SummaryCriteria c;
    c.yearTicked = m_year && m_year->isChecked();
    if (m_from) {
        c.from = m_from->date();
        c.to = m_to->date();
    }
    if (m_calculation)
        c.calculation = m_calculation->dateTime();
    c.text = m_combo ? m_combo->currentText() : m_box->text();
    return c;
}

QString SummaryWindow::account() const
{
    return m_account.isEmpty() ? CurrentSession().CurrentAccount : m_account;
}

// A rejected date returns before anything is changed, so the earlier list, totals and button state
// remain. Once past that check, the footer and the button are updated whether the query succeeds
// or fails.
bool SummaryWindow::runQuery()
{
    // With the year unticked the dates are not checked, so an empty date box does not block the
    // run.
    if (m_year && m_year->isChecked()) {
        // The year's range needs both ends.
        for (NullableDateEdit* edge : {m_from, m_to}) {
            if (!edge->isAcceptable() || !edge->date().isValid()) {
                ShowInfo(kInvalidDateText);
                edge->setFocus();
                edge->selectAll();
                return false;
            }
        }
    }
    const SummaryCriteria c = criteria();
    QString error;
    bool ok = false;
    // Cleared first so that a failed run does not leave the previous list's figures in the footer.
    m_totals = SummaryTotals();
    if (m_dep) {
        ok = m_dep->load(m_db, c, &error);
        if (ok)
            m_totals = m_dep->totals();
    } else {
        const Dialect dialect(m_db);
        const SummaryStatement st = BuildSummaryQuery(m_d, c, dialect);
        // The query and its order have to be in place before open(), which runs them.
        m_rs->setQuery(st.sql, st.params);
        m_rs->setOrderBy(SummaryOrderBy(m_d, dialect));
        ok = m_rs->open();
        // The ledgers only count their rows: the list has just read every key.
        if (ok && HasSummarySums(m_d))
            ok = ReadSummaryTotals(m_db, m_d, c, &m_totals, &error);
        else if (ok)
            m_totals.count = m_rs->count();
        // open() reports no text through error, so an empty error here means the message has to be
        // fetched from the record set.
        if (!ok && error.isEmpty())
            error = m_rs->lastError();
    }
    if (!ok)
        ShowError(error);
    m_output->setEnabled(ok);
    // The order matters: the columns are fitted first, then the footer gets its new texts, and
    // only then can widenToFit take those texts into account.
    fitColumns();
    updateFooter(m_totals);
    m_footer->widenToFit();
    return ok;
}

void SummaryWindow::fitColumns()
{
    m_grid->fitColumns();
}

void SummaryWindow::updateFooter(const SummaryTotals& totals)
{
    // Cells are cleared first, since only the columns named by the descriptor are written again. A
    // footer field that is not among the columns gives a negative index and is skipped.
    m_footer->clear();
    const QHash<int, QString> texts = SummaryFooterTexts(m_d, totals);
    for (const SummaryFooterCell& cell : m_d.footer) {
        const int column = m_d.columnIndex(cell.field);
        if (column >= 0)
            m_footer->setText(column, texts.value(column), cell.alignment);
    }
}

void SummaryWindow::output()
{
    if (m_d.output == SummaryOutput::Report)
        previewReport();
    else
        exportList();
}

void SummaryWindow::exportList()
{
    const QDateTime now = QDateTime::currentDateTime();
    const SummaryCriteria c = criteria();
    const SheetSettings sheet = SummarySheet(m_d, account(), now, c.calculation, m_totals);
    // The depreciation rows exist in the model only as load() computed them, so the model itself
    // is exported.
    if (m_dep) {
        ExportModelToSpreadsheet(this, sheet, m_dep);
        return;
    }
    // Every row once, straight from the database, as the grid shows it.
    QSqlQuery rows;
    QString error;
    if (!OpenSummaryRows(m_db, m_d, c, &rows, &error)) {
        ShowError(error);
        return;
    }
    // The row source is given a pointer to the local query, which therefore has to stay in scope
    // until the export returns.
    ExportToSpreadsheet(this, sheet, QueryRowSource(&rows, m_d.columns), m_totals.count);
}

// Works on the rows held by m_rs without a null test, so it must not be called for the
// depreciation ledger. The year is that of the start date alone: a range from 2023-07-01 to
// 2024-06-30 is reported as 2023.
TableContent SummaryWindow::reportContent()
{
    const int year = m_from ? m_from->date().year() : QDate::currentDate().year();
    const QDate today = QDate::currentDate();
    QString error;
    if (!m_d.report.periodGroups.isEmpty()) {
        QStringList units;
        // The units are the first column of the list, in list order, so the descriptor needs at
        // least one column.
        for (int r = 0; r < m_rs->count(); ++r)
            units << m_rs->value(r, m_d.columns.first().field).toString();
        QHash<QString, UsageCounts> counts;
        // A failure is shown but does not stop the report, which is then built with whatever
        // counts holds.
        if (!ReadUsagePeriodCounts(m_db, UsageReportPeriods::of(year, today), &counts, &error))
            ShowError(error);
        const QString organisation = m_organisation.isEmpty() ? ReadOrganisationName(m_db) : m_organisation;
        return UsageReportContent(m_d, units, counts, year, today, organisation);
    }
    QList<QStringList> rows;
    for (int r = 0; r < m_rs->count(); ++r) {
        QStringList cells;
        // data() gives the display text, so the printed cells match the grid, whereas value()
        // above takes the field's value.
        for (int c = 0; c < m_d.columns.size(); ++c)
            cells << m_rs->data(m_rs->index(r, c)).toString();
        rows << cells;
    }
    return SummaryReportContent(m_d, rows, m_totals, year, today, m_organisation);
}

QPageLayout SummaryWindow::reportLayout() const
{
    return DefaultReportPageLayout(m_d.report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void SummaryWindow::previewReport()
{
    // The list keeps its current row and is not redrawn meanwhile.
    m_grid->setUpdatesEnabled(false);
    // The report is a local object, which is enough because the preview is modal and returns only
    // after closing. Updates are switched on again before it opens, so the grid can repaint behind
    // the dialog.
    const TableReport report(reportContent(), reportLayout());
    m_grid->setUpdatesEnabled(true);
    ShowReportPreview(this, report);
}

} // namespace tarvex
