#pragma once

#include "foundation/ui/grids/SpreadsheetExport.h"
#include "foundation/ui/windows/TBase_Form.h"
#include "ledger/InstrumentQuery.h"

#include <QHash>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLineEdit;
class QPushButton;

namespace tarvex {

class CatalogTreeCombo;
class NameDropDown;
class DataGrid;
class GridFooter;

// "仪器设备查询": instruments by a combination of criteria, with their count
// and the total of their purchase values; bar-code labels and the list sheet
// of the result; a row opens the instrument ledger on that instrument.
class TYiQiSheBei_Query_Form : public TBase_Form
{
    Q_OBJECT
public:
    explicit TYiQiSheBei_Query_Form(QWidget* parent = nullptr, QSqlDatabase db = MainDatabase());

    InstrumentQueryList* list() const { return m_list; }
    DataGrid* grid() const { return m_grid; }
    GridFooter* footer() const { return m_footer; }

    // The criteria as the widgets hold them.
    InstrumentQueryCriteria criteria() const;
    // "执行查询": false when the query failed (the error was shown).
    bool runQuery();
    // A click on a column's title (add: Ctrl held).
    void sortBy(const QString& field, bool add);
    // "导出Excel": the whole result as the list sheet.
    SpreadsheetExport exportList();
    // "打印条码": one label per result row, in the list's order.
    void printLabels();
    // Double click or "转到仪器仪表台帐": the ledger on the row's instrument.
    void openLedger(int row);
    // Reloads the drop-down lists of the dictionary (all when empty), keeping what is typed.
    void reloadDropDowns(const QString& table = {});

    QString countText() const;
    QString sumText() const;

private:
    struct DateCriterion
    {
        QCheckBox* tick;
        QDateEdit* from;
        QDateEdit* to;
    };

    void buildCriteria(QGridLayout* grid);
    QWidget* buildButtons();
    QWidget* buildSummary();
    DateCriterion addDateCriterion(const char* name, const char* caption);
    QueryDateRange rangeOf(const DateCriterion& d) const;
    void showResult();
    void showContextMenu(const QPoint& pos);

    QSqlDatabase m_db;
    InstrumentQueryList* m_list;
    DataGrid* m_grid;
    GridFooter* m_footer = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_serial = nullptr;
    QLineEdit* m_asset = nullptr;
    QHash<QString, QComboBox*> m_combos;   // by dictionary table
    QHash<QString, NameDropDown*> m_names; // by dictionary table
    CatalogTreeCombo* m_category = nullptr;
    DateCriterion m_purchased{};
    DateCriterion m_calibrated{};
    DateCriterion m_nextCalibration{};
    QPushButton* m_query = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_labels = nullptr;
    QLineEdit* m_count = nullptr;
    QLineEdit* m_sum = nullptr;
    QAction* m_gotoLedger = nullptr;
};

} // namespace tarvex
