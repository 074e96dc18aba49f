#pragma once

#include "reminders/ui/TSys_WakenCheck_Form.h"

namespace tarvex {

// "证书提醒": the reminder window over its own description, a class of its
// own so that the main window keeps one of each.
class TSys_ZhengShuWakenCheck_Form : public TSys_WakenCheck_Form
{
public:
    explicit TSys_ZhengShuWakenCheck_Form(QWidget* parent = nullptr)
        : TSys_WakenCheck_Form(ReminderWindowOf(ReminderWindowKind::Certificates), parent)
    {
    }
};

} // namespace tarvex
