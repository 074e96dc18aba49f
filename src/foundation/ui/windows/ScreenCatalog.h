#pragma once

#include <QSize>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace tarvex {

// The windows the screenshot tool renders to PNG files. Each subsystem adds
// its windows in a Register...Screens() function called by the tool; a screen
// builds its window on the demo database (the main connection), already
// filled and showing what a user would see.
struct Screen
{
    QString name;                               // file name without extension, e.g. "login"
    std::function<QWidget*()> make;             // the window, parentless; the tool deletes it
    QSize size = QSize(1024, 700);              // for windows without a natural size
    std::function<void(QWidget*)> prepare = {}; // after show: select a tab, type text...
};

void AddScreen(const Screen& screen);
const std::vector<Screen>& Screens();

} // namespace tarvex
