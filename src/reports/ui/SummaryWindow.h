#pragma once

#include "foundation/database/Database.h"
#include "foundation/ui/windows/TBase_Form.h"
#include "reports/SummaryDescriptor.h"
#include "reports/SummaryQuery.h"

class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvex {

class NullableDateEdit;

class DataGrid;
class DepreciationList;
class GridFooter;
class RecordSet;

// A summary window of any descriptor: the criteria bar ("汇总年度" with its
// dates, or the calculation date; the text criterion; "查询" and "导出Excel"
// or "打印预览"), a read-only list and its footer. The output button is
// enabled once the list has run. It never writes to the database. The
// window's objectName is the descriptor's window class.
class SummaryWindow : public TBase_Form
{
    Q_OBJECT
public:
    SummaryWindow(const SummaryDescriptor& descriptor, QSqlDatabase db, QWidget* parent = nullptr);

    const SummaryDescriptor& descriptor() const { return m_d; }
    // The maker's account on the sheet (default: the logged-in account).
    void setAccount(const QString& account) { m_account = account; }
    // The organisation before the usage report's title; without it, the interface configuration's.
    void setOrganisation(const QString& organisation) { m_organisation = organisation; }

    SummaryCriteria criteria() const;
    // "查询": reruns the list and the footer; false when the query failed (the error was shown).
    bool runQuery();
    // "导出Excel" / "打印预览".
    void output();
    // The printed report of the list as it stands (cost summaries only).
    TableContent reportContent();
    QPageLayout reportLayout() const;

    DataGrid* grid() const { return m_grid; }
    QAbstractItemModel* model() const;
    RecordSet* recordSet() const { return m_rs; }                // null for the depreciation ledger
    DepreciationList* depreciationList() const { return m_dep; } // null for the others
    GridFooter* footer() const { return m_footer; }
    QCheckBox* yearBox() const { return m_year; }
    NullableDateEdit* fromEdit() const { return m_from; }
    NullableDateEdit* toEdit() const { return m_to; }
    QDateTimeEdit* calculationEdit() const { return m_calculation; }
    // The text criterion: an editable drop-down or a text box.
    QComboBox* criterionCombo() const { return m_combo; }
    QLineEdit* criterionBox() const { return m_box; }
    QPushButton* queryButton() const { return m_query; }
    QPushButton* outputButton() const { return m_output; }

private:
    void exportList();
    void previewReport();
    void updateFooter(const SummaryTotals& totals);
    void fitColumns();
    QString account() const;

    SummaryDescriptor m_d;
    QSqlDatabase m_db;
    QString m_account;
    QString m_organisation;
    SummaryTotals m_totals;
    RecordSet* m_rs = nullptr;
    DepreciationList* m_dep = nullptr;
    DataGrid* m_grid;
    GridFooter* m_footer;
    QCheckBox* m_year = nullptr;
    NullableDateEdit* m_from = nullptr;
    NullableDateEdit* m_to = nullptr;
    QDateTimeEdit* m_calculation = nullptr;
    QComboBox* m_combo = nullptr;
    QLineEdit* m_box = nullptr;
    QPushButton* m_query;
    QPushButton* m_output;
};

} // namespace tarvex
