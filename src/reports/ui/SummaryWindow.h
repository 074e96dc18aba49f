#pragma once

#include "foundation/Database.h"
#include "foundation/ui/TBase_Form.h"
#include "reports/SummaryDescriptor.h"
#include "reports/SummaryQuery.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvex {

class DataGrid;
class GridFooter;
class RecordSet;

// A summary window of any descriptor: the criteria bar ("汇总年度" with its
// dates, the text criterion, "查询" and "导出Excel" or "打印预览"), a read-only
// list and its footer. It never writes to the database. The window's
// objectName is the descriptor's window class.
class SummaryWindow : public TBase_Form
{
    Q_OBJECT
public:
    SummaryWindow(const SummaryDescriptor& descriptor, QSqlDatabase db, QWidget* parent = nullptr);

    const SummaryDescriptor& descriptor() const { return m_d; }
    // The maker's account on the sheet and the organisation before a report's title.
    void setAccount(const QString& account) { m_account = account; }
    void setOrganisation(const QString& organisation) { m_organisation = organisation; }

    SummaryCriteria criteria() const;
    // "查询": reruns the list and the footer; false when the query failed (the error was shown).
    bool runQuery();
    // "导出Excel" / "打印预览".
    void output();

    DataGrid* grid() const { return m_grid; }
    RecordSet* recordSet() const { return m_rs; }
    GridFooter* footer() const { return m_footer; }
    QCheckBox* yearBox() const { return m_year; }
    QDateEdit* fromEdit() const { return m_from; }
    QDateEdit* toEdit() const { return m_to; }
    // The text criterion: an editable drop-down or a text box.
    QComboBox* criterionCombo() const { return m_combo; }
    QLineEdit* criterionBox() const { return m_box; }
    QPushButton* queryButton() const { return m_query; }
    QPushButton* outputButton() const { return m_output; }

private:
    void exportList();
    void previewReport();
    void updateFooter(const SummaryTotals& totals);

    SummaryDescriptor m_d;
    QSqlDatabase m_db;
    QString m_account;
    QString m_organisation;
    RecordSet* m_rs;
    DataGrid* m_grid;
    GridFooter* m_footer;
    QCheckBox* m_year;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QComboBox* m_combo = nullptr;
    QLineEdit* m_box = nullptr;
    QPushButton* m_query;
    QPushButton* m_output;
};

} // namespace tarvex
