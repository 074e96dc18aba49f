#pragma once

#include "reminders/ReminderQueries.h"

#include <QWidget>
#include <optional>

class QTabBar;

namespace tarvex {

class DataGrid;
class GridFooter;
class RecordSet;
class ReminderListModel;

// One page of a reminder window: two tabs (due within WakeDays days, overdue)
// above a read-only list with a footer. The rows are coloured by tab (light
// yellow, light red) and the selected row is teal with white text.
class ReminderPage : public QWidget
{
    Q_OBJECT
public:
    ReminderPage(const ReminderListDef& list, QSqlDatabase db, QWidget* parent = nullptr);

    const ReminderListDef& list() const { return m_list; }
    // The first tab's horizon; nothing (no settings row) reads as 0.
    void setWakeDays(std::optional<int> wakeDays);
    // N of the tab shown: WakeDays for the first, 0 for "overdue".
    int shownDays() const;
    int currentTab() const;
    void setCurrentTab(int tab);
    QString currentTabCaption() const;

    // Reruns the list with today's bounds, the tab's N and the marked order.
    // False with lastError() when the query fails.
    bool rerun();
    QString lastError() const { return m_error; }
    int rowCount() const;
    // The rows of the last rerun in the order shown, read again from the database
    // forward-only (an export streams them, never through the grid). False with
    // error when the query fails.
    bool openShownRows(QSqlQuery* rows, QString* error) const;

    // The columns marked for sorting, in marking order.
    QList<SortMark> sortMarks() const;
    void setSortMarks(const QList<SortMark>& marks);
    // A click on a column's title (add: Ctrl held); the list is then rerun.
    void clickTitle(int section, bool add);

    // The record of the current row a double click opens, and its category; false on an empty list.
    bool currentTarget(int* bianHao, int* catalogId) const;

    DataGrid* grid() const { return m_grid; }
    RecordSet* recordSet() const;
    QTabBar* tabBar() const { return m_tabs; }
    GridFooter* footer() const { return m_footer; }

signals:
    // The tab was changed by the user (the window reruns the list).
    void tabChanged();
    // The list's sort marks changed (the window reruns the list).
    void sortChanged();
    // Double click or the context menu's command ("转到仪器仪表台帐") on a row.
    void ledgerRequested(int bianHao, int catalogId);
    void rowsChanged(int rows);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showContextMenu(const QPoint& pos);
    void updateFooter();

    ReminderListDef m_list;
    ReminderListModel* m_rs;
    QTabBar* m_tabs;
    DataGrid* m_grid;
    Qt::KeyboardModifiers m_titleModifiers;
    GridFooter* m_footer;
    class ReminderRowDelegate* m_delegate;
    std::optional<int> m_wakeDays;
    QString m_error;
    int m_ranDays = 0; // the N and the day of the last rerun, for openShownRows
    QDate m_ranOn;
};

} // namespace tarvex
