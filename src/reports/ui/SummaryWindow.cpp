#include "reports/ui/SummaryWindow.h"

#include "foundation/RecordSet.h"
#include "foundation/ui/DataGrid.h"
#include "foundation/ui/GridFooter.h"
#include "foundation/ui/GridFooterFrame.h"
#include "foundation/ui/MessageBoxes.h"
#include "foundation/ui/SpreadsheetExport.h"
#include "reports/TableReport.h"
#include "reports/ui/ReportPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvex {

SummaryWindow::SummaryWindow(const SummaryDescriptor& descriptor, QSqlDatabase db, QWidget* parent)
    : TBase_Form(parent), m_d(descriptor), m_db(db), m_rs(new RecordSet(db, this))
{
    setObjectName(m_d.windowClass);
    setWindowTitle(m_d.caption);
    setMinimumSize(600, 400);

    m_rs->setTable(m_d.view, m_d.keyColumn, RecordSet::KeyMode::Database);
    m_rs->setReadOnly(true);
    m_rs->setColumns(m_d.columns);

    const int thisYear = QDate::currentDate().year();
    m_year = new QCheckBox(QStringLiteral("汇总年度"), this);
    m_year->setObjectName(QStringLiteral("CheckBox_Year"));
    m_year->setChecked(true);
    const auto dateEdit = [this](const char* name, const QDate& date) {
        auto* e = new QDateEdit(date, this);
        e->setObjectName(QString::fromLatin1(name));
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return e;
    };
    m_from = dateEdit("DateEdit_Start", QDate(thisYear, 1, 1));
    m_to = dateEdit("DateEdit_End", QDate(thisYear, 12, 31));
    connect(m_year, &QCheckBox::toggled, m_from, &QWidget::setEnabled);
    connect(m_year, &QCheckBox::toggled, m_to, &QWidget::setEnabled);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(6);
    bar->addWidget(m_year);
    bar->addWidget(m_from);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(m_to);
    bar->addSpacing(12);
    auto* caption = new QLabel(m_d.text.caption + QStringLiteral("："), this);
    bar->addWidget(caption);
    if (m_d.text.choicesTable.isEmpty()) {
        m_box = new QLineEdit(this);
        m_box->setObjectName(QStringLiteral("Edit_Criterion"));
        m_box->setMinimumWidth(180);
        caption->setBuddy(m_box);
        bar->addWidget(m_box);
    } else {
        m_combo = new QComboBox(this);
        m_combo->setObjectName(QStringLiteral("Combo_Criterion"));
        m_combo->setEditable(true);
        m_combo->setInsertPolicy(QComboBox::NoInsert);
        m_combo->setMinimumWidth(180);
        QString error;
        m_combo->addItems(ReadCriterionChoices(db, m_d.text, &error));
        m_combo->setCurrentIndex(-1);
        m_combo->setEditText(QString());
        caption->setBuddy(m_combo);
        bar->addWidget(m_combo);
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
    bar->addSpacing(12);
    bar->addWidget(m_query);
    bar->addWidget(m_output);
    bar->addStretch();

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh_YQ_Query"));
    m_grid->setRecordSet(m_rs);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* frame = new GridFooterFrame(m_grid, this);
    m_footer = frame->footer();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addLayout(bar);
    layout->addWidget(frame, 1);

    connect(m_query, &QPushButton::clicked, this, &SummaryWindow::runQuery);
    connect(m_output, &QPushButton::clicked, this, &SummaryWindow::output);
    runQuery();
}

SummaryCriteria SummaryWindow::criteria() const
{
    SummaryCriteria c;
    c.yearTicked = m_year->isChecked();
    c.from = m_from->date();
    c.to = m_to->date();
    c.text = m_combo ? m_combo->currentText() : m_box->text();
    return c;
}

bool SummaryWindow::runQuery()
{
    const SummaryCriteria c = criteria();
    const Dialect dialect(m_db);
    const SummaryStatement st = BuildSummaryQuery(m_d, c, dialect);
    m_rs->setQuery(st.sql, st.params);
    m_rs->setOrderBy(SummaryOrderBy(m_d, dialect));
    SummaryTotals totals;
    QString error;
    const bool ok = m_rs->open() && ReadSummaryTotals(m_db, m_d, c, &totals, &error);
    if (!ok)
        ShowError(error.isEmpty() ? m_rs->lastError() : error);
    m_grid->fitColumns();
    updateFooter(totals);
    m_footer->widenToFit();
    return ok;
}

void SummaryWindow::updateFooter(const SummaryTotals& totals)
{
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
    ExportModelToSpreadsheet(this, SummarySheet(m_d, m_account, QDateTime::currentDateTime()), m_rs);
}

void SummaryWindow::previewReport()
{
    QList<QStringList> rows;
    for (int r = 0; r < m_rs->count(); ++r) {
        QStringList cells;
        for (int c = 0; c < m_d.columns.size(); ++c)
            cells << m_rs->data(m_rs->index(r, c)).toString();
        rows << cells;
    }
    SummaryTotals totals;
    QString error;
    if (!ReadSummaryTotals(m_db, m_d, criteria(), &totals, &error)) {
        ShowError(error);
        return;
    }
    const TableReport report(
        SummaryReportContent(m_d, rows, totals, m_from->date().year(), QDate::currentDate(), m_organisation));
    ShowReportPreview(this, report);
}

} // namespace tarvex
