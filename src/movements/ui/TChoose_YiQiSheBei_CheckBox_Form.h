#pragma once

#include "foundation/records/RecordSet.h"
#include "foundation/ui/dialogs/TBase_Dialog.h"

#include <QSet>

class QLineEdit;
class QTableView;

namespace tarvex {

// The check-box picker of instruments in stock: a search box "查询：" over the
// management number, factory number, name and model (case ignored) and a list
// whose first column "选择" is ticked. The ticks belong to this dialog alone
// (never to the shared instrument table), so users picking at once on one
// database never see or clear each other's; they survive a new search.
class TChoose_YiQiSheBei_CheckBox_Form : public TBase_Dialog
{
    Q_OBJECT
public:
    explicit TChoose_YiQiSheBei_CheckBox_Form(QWidget* parent = nullptr, QSqlDatabase db = MainDatabase());

    RecordSet* records() const { return m_rs; }
    QTableView* grid() const { return m_grid; }
    QLineEdit* searchBox() const { return m_search; }

    void search(const QString& text);
    void setTicked(int bianHao, bool ticked);
    bool isTicked(int bianHao) const { return m_ticked.contains(bianHao); }
    // "确 定": warns when nothing is ticked, otherwise closes with the result.
    void confirm();
    // The ticked instruments' BianHao joined with ",", ascending; empty when cancelled.
    QString result() const { return m_result; }

    // Shows the picker modally; the result, or an empty text when cancelled.
    static QString Choose(QWidget* parent = nullptr, QSqlDatabase db = MainDatabase());

private:
    QSqlDatabase m_db;
    RecordSet* m_rs;
    QLineEdit* m_search = nullptr;
    QTableView* m_grid = nullptr;
    QSet<int> m_ticked;
    QString m_result;
};

} // namespace tarvex
