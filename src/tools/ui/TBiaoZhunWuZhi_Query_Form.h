#pragma once

#include "foundation/ui/grids/SpreadsheetExport.h"
#include "foundation/ui/windows/TBase_Form.h"
#include "tools/ToolQuery.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace tarvex {

class DataGrid;
class KeyDropDown;

// "工具查询" (and, as TQuery_JiaJu_Form, the fixtures query): the tools of
// the window's type by a combination of criteria, their count, and the list
// sheet of the result.
class TBiaoZhunWuZhi_Query_Form : public TBase_Form
{
    Q_OBJECT
public:
    explicit TBiaoZhunWuZhi_Query_Form(QWidget* parent = nullptr, QSqlDatabase db = MainDatabase())
        : TBiaoZhunWuZhi_Query_Form(ToolType::Tool, parent, std::move(db))
    {
    }

    const ToolKind& kind() const { return ToolKindOf(m_type); }
    ToolQueryList* list() const { return m_list; }
    DataGrid* grid() const { return m_grid; }
    // The criteria as the widgets hold them.
    ToolQueryCriteria criteria() const;
    // "执行查询": false when the query failed (the error was shown).
    bool runQuery();
    void sortBy(const QString& field);
    // "导出Excel": the whole result as the list sheet.
    SpreadsheetExport exportList();
    QString countText() const;
    void reloadDropDowns();

protected:
    TBiaoZhunWuZhi_Query_Form(ToolType type, QWidget* parent, QSqlDatabase db);

private:
    struct Ticked
    {
        QCheckBox* tick;
        QWidget* first;
        QWidget* second;
    };
    QWidget* buildCriteria();
    QDateEdit* dateEdit(const QString& objectName);
    void showCount();

    QSqlDatabase m_db;
    ToolType m_type;
    ToolQueryList* m_list;
    DataGrid* m_grid = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_unit = nullptr;
    QCheckBox* m_stateTick = nullptr;
    QComboBox* m_state = nullptr;
    QCheckBox* m_departmentTick = nullptr;
    QComboBox* m_department = nullptr;
    QCheckBox* m_calibratedTick = nullptr;
    QDateEdit* m_calibratedFrom = nullptr;
    QDateEdit* m_calibratedTo = nullptr;
    QCheckBox* m_purchasedTick = nullptr;
    QDateEdit* m_purchasedFrom = nullptr;
    QDateEdit* m_purchasedTo = nullptr;
    QList<KeyDropDown*> m_dropDowns;
    QPushButton* m_query = nullptr;
    QPushButton* m_export = nullptr;
    QLineEdit* m_count = nullptr;
};

// The fixtures query: the tools query over TaiZhangType 2.
class TQuery_JiaJu_Form : public TBiaoZhunWuZhi_Query_Form
{
    Q_OBJECT
public:
    explicit TQuery_JiaJu_Form(QWidget* parent = nullptr, QSqlDatabase db = MainDatabase())
        : TBiaoZhunWuZhi_Query_Form(ToolType::Fixture, parent, std::move(db))
    {
    }
};

} // namespace tarvex
