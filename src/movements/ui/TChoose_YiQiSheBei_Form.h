#pragma once

#include "foundation/records/RecordSet.h"
#include "foundation/ui/dialogs/TBase_Dialog.h"

#include <optional>

class QLineEdit;

namespace tarvex {

class DataGrid;

// The single picker "选择仪器设备" of instruments in stock: a search box and a
// list; a double click, "确 定" or the context command "选　定" chooses the current row.
class TChoose_YiQiSheBei_Form : public TBase_Dialog
{
    Q_OBJECT
public:
    explicit TChoose_YiQiSheBei_Form(QWidget* parent = nullptr, QSqlDatabase db = MainDatabase());

    RecordSet* records() const { return m_rs; }
    DataGrid* grid() const { return m_grid; }
    QLineEdit* searchBox() const { return m_search; }

    void search(const QString& text);
    void choose();
    // After OK: the chosen instrument's BianHao.
    std::optional<int> chosen() const { return m_chosen; }

    // Shows the picker modally; the chosen BianHao, none when cancelled.
    static std::optional<int> Choose(QWidget* parent = nullptr, QSqlDatabase db = MainDatabase());

private:
    QSqlDatabase m_db;
    RecordSet* m_rs;
    QLineEdit* m_search = nullptr;
    DataGrid* m_grid = nullptr;
    std::optional<int> m_chosen;
};

} // namespace tarvex
