#pragma once

#include "foundation/ui/windows/TBase_Form.h"
#include "reminders/ReminderQueries.h"

#include <optional>

class QPushButton;
class QTabWidget;

namespace tarvex {

class ReminderPage;

// A reminder window of any description: a page per list, each due within
// WakeDays days or overdue. Without a description it is "仪器检定提醒":
// instruments due for calibration, for their periodic check and accessories
// due for calibration. Its objectName is the description's window class.
class TSys_WakenCheck_Form : public TBase_Form
{
    Q_OBJECT
public:
    explicit TSys_WakenCheck_Form(QWidget* parent = nullptr);
    explicit TSys_WakenCheck_Form(const ReminderWindowDef& def, QWidget* parent = nullptr);

    const ReminderWindowDef& description() const { return m_def; }
    QTabWidget* pages() const { return m_pages; }
    ReminderPage* page(ReminderKind kind) const;
    ReminderPage* shownPage() const;
    std::optional<int> wakeDays() const { return m_wakeDays; }

    // "重新检索": reruns the shown list with today's date; false when it failed
    // (the error was shown).
    bool refresh();
    // "提醒配置": the configuration dialog, then new tab captions and a rerun.
    void configure();
    // "导出Excel": the shown list as a spreadsheet.
    void exportShownList();

signals:
    // A row was double-clicked (or "转到仪器仪表台帐" chosen): open the instrument
    // ledger on the instrument (BianHao) and its category.
    void ledgerRequested(int bianHao, int catalogId);
    // Any list's double click: what its description opens, on the row's record and category.
    void openRequested(const QString& opens, int key, int catalogId);

private:
    bool rerunShown(bool fitColumns);
    void readWakeDays();
    void updateButtons();

    ReminderWindowDef m_def;
    QTabWidget* m_pages;
    QList<ReminderPage*> m_pageList;
    QPushButton* m_refresh;
    QPushButton* m_config;
    QPushButton* m_export;
    std::optional<int> m_wakeDays;
};

} // namespace tarvex
