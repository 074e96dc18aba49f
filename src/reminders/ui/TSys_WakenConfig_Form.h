#pragma once

#include "foundation/ui/dialogs/TBase_Dialog.h"
#include "reminders/ReminderQueries.h"

#include <optional>

class QPushButton;
class QSpinBox;

namespace tarvex {

// "提醒配置": the reminder horizon in days, the first row of a settings table.
// Without a row it shows the login-time default and "保存" creates the row.
class TSys_WakenConfig_Form : public TBase_Dialog
{
    Q_OBJECT
public:
    explicit TSys_WakenConfig_Form(QWidget* parent = nullptr, const QString& table = kInstrumentWakeTable);

    QSpinBox* daysBox() const { return m_days; }
    bool isModified() const;
    // Writes the shown value; false (the error shown) when the database refused.
    bool save();

protected:
    bool canClose() override;

private:
    QString m_table;
    std::optional<int> m_stored;
    QSpinBox* m_days;
    QPushButton* m_save;
    QPushButton* m_cancel;
};

} // namespace tarvex
