#pragma once

#include "reminders/ui/TSys_WakenCheck_Form.h"

namespace tarvex {

// "标准备案提醒": the reminder window over its own description, a class of its
// own so that the main window keeps one of each.
class TSys_BiaoZhunWakenCheck_Form : public TSys_WakenCheck_Form
{
public:
    explicit TSys_BiaoZhunWakenCheck_Form(QWidget* parent = nullptr)
        : TSys_WakenCheck_Form(ReminderWindowOf(ReminderWindowKind::Standards), parent)
    {
    }
};

} // namespace tarvex
