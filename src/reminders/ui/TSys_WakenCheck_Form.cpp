/*
 * Runs a reminder window from its description, with one page per list and buttons to refresh,
 * configure and export. Construction builds the pages, reads the horizon from the settings table
 * and then runs the first list. After that, tab changes, page changes, re-sorting and the refresh
 * button all meet in rerunShown(), which queries only the page shown and then updates the export
 * button. Configuring reads the horizon again before the rerun, and an export reads its rows from
 * the database by the shown page's last query values.
 */
#include "reminders/ui/TSys_WakenCheck_Form.h"

#include "access/Session.h"
#include "foundation/base/ConnectionSettings.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/grids/GridFooter.h"
#include "foundation/ui/grids/SpreadsheetExport.h"
#include "reminders/ui/ReminderPage.h"
#include "reminders/ui/TSys_WakenConfig_Form.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarvex {

TSys_WakenCheck_Form::TSys_WakenCheck_Form(QWidget* parent)
    : TSys_WakenCheck_Form(ReminderWindowOf(ReminderWindowKind::Instruments), parent)
{
}

TSys_WakenCheck_Form::TSys_WakenCheck_Form(const ReminderWindowDef& def, QWidget* parent)
    : TBase_Form(parent), m_def(def)
{
    setObjectName(def.windowClass);
    setWindowTitle(def.caption);
    setMinimumSize(800, 480);

    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
        return b;
    };
    m_refresh = button("BarBt_Refresh", "重新检索");
    m_config = button("BarBt_Config", "提醒配置");
    m_export = button("BarBt_Export", "导出Excel");
    m_export->setEnabled(false);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    for (ReminderKind kind : def.pages) {
        auto* page = new ReminderPage(ReminderListOf(kind), MainDatabase(), m_pages);
        m_pages->addTab(page, page->list().pageCaption);
        // Kept in the order of the description's pages, because page() uses a kind's position
        // there as the index here.
        m_pageList << page;
        connect(page, &ReminderPage::tabChanged, this, &TSys_WakenCheck_Form::refresh);
        // Re-sorting keeps the widths the user gave the columns.
        connect(page, &ReminderPage::sortChanged, this, [this] { rerunShown(false); });
        connect(page, &ReminderPage::ledgerRequested, this, [this, page](int key, int catalogId) {
            // Lists that open the same register as the calibration list send both signals, the
            // others only openRequested. A listener needs just one of them, or a double click is
            // handled twice.
            if (page->list().opens == ReminderListOf(ReminderKind::Calibration).opens)
                emit ledgerRequested(key, catalogId);
            emit openRequested(page->list().opens, key, catalogId);
        });
    }
    // Connected after the pages are added: the first added tab changes the current index and would
    // start a query before the horizon has been read.
    connect(m_pages, &QTabWidget::currentChanged, this, &TSys_WakenCheck_Form::refresh);
    connect(m_refresh, &QPushButton::clicked, this, &TSys_WakenCheck_Form::refresh);
    connect(m_config, &QPushButton::clicked, this, &TSys_WakenCheck_Form::configure);
    connect(m_export, &QPushButton::clicked, this, &TSys_WakenCheck_Form::exportShownList);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(6);
    bar->addWidget(m_refresh);
    bar->addWidget(m_config);
    bar->addWidget(m_export);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addLayout(bar);
    layout->addWidget(m_pages, 1);

    // The horizon has to reach the pages first; otherwise the first tab would run with N = 0.
    readWakeDays();
    refresh();
}

ReminderPage* TSys_WakenCheck_Form::page(ReminderKind kind) const
{
    // A kind this window does not hold gives index -1, for which value() returns null.
    return m_pageList.value(m_def.pages.indexOf(kind));
}

ReminderPage* TSys_WakenCheck_Form::shownPage() const
{
    return qobject_cast<ReminderPage*>(m_pages->currentWidget());
}

void TSys_WakenCheck_Form::readWakeDays()
{
    QString error;
    m_wakeDays = ReadWakeDays(MainDatabase(), m_def.wakeTable, &error);
    if (!error.isEmpty())
        ShowError(error);
    // Every page gets the value, not just the one shown, so a page opened later already has its
    // caption and N. After a failed read the value is empty, and the first tab runs with N = 0.
    for (ReminderPage* p : m_pageList)
        p->setWakeDays(m_wakeDays);
}

bool TSys_WakenCheck_Form::refresh()
{
    return rerunShown(true);
}

bool TSys_WakenCheck_Form::rerunShown(bool fitColumns)
{
    ReminderPage* page = shownPage();
    if (!page)
        return false;
    // The setting follows the tab and not only the table: with WakeDays 30 the first tab stores 30
    // and the overdue tab 0. A description without a setting skips this.
    if (m_def.wakeDaysSetting)
        Settings().*m_def.wakeDaysSetting = page->shownDays();
    const bool ok = page->rerun();
    if (!ok)
        ShowError(page->lastError());
    if (fitColumns) {
        page->grid()->fitColumns();
        // Runs after fitColumns() so that the footer's texts are measured against the new column
        // widths.
        page->footer()->widenToFit();
    }
    updateButtons();
    return ok;
}

void TSys_WakenCheck_Form::configure()
{
    {
        // The inner block destroys the dialog before the settings are read and the list is run
        // again.
        TSys_WakenConfig_Form dialog(this, m_def.wakeTable);
        dialog.setObjectName(m_def.configClass);
        dialog.exec();
    }
    // The result of the dialog is not looked at, so closing it without a change also leads to a
    // fresh read and rerun.
    readWakeDays();
    refresh();
}

void TSys_WakenCheck_Form::updateButtons()
{
    const ReminderPage* page = shownPage();
    m_export->setEnabled(page && page->rowCount() > 0);
}

void TSys_WakenCheck_Form::exportShownList()
{
    ReminderPage* page = shownPage();
    if (!page || page->rowCount() == 0)
        return;
    QStringList captions;
    for (const GridColumn& c : page->list().columns)
        captions << c.caption;
    // The sheet is named after the tab's caption, so for the first tab it carries the N shown
    // there.
    const SheetSettings sheet = ReminderListSheet(page->currentTabCaption(), captions, CurrentSession().CurrentAccount,
                                                  QDate::currentDate(), page->list().exportLastColumn);
    // Every row once, straight from the database in the order shown; the grid
    // keeps only what it has shown.
    QSqlQuery rows;
    QString error;
    if (!page->openShownRows(&rows, &error)) {
        ShowError(error);
        return;
    }
    // The row source works on the local query through its address, so the query has to live until
    // the export returns. The row count is the one from the page's record set.
    ExportToSpreadsheet(this, sheet, QueryRowSource(&rows, page->list().columns), page->rowCount());
}

} // namespace tarvex
