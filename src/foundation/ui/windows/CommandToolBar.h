#pragma once

#include <QHash>
#include <QString>
#include <QStyle>

#include <functional>
#include <vector>

class QAction;
class QToolBar;
class QWidget;

namespace tarvex {

// One command of a record window's tool bar.
struct ToolBarCommand
{
    const char* name;    // the action's objectName ("BarBt_Add")
    const char* caption; // UTF-8
    QStyle::StandardPixmap icon;
    std::function<void()> run;
    bool separatorAfter = false;
};

// The record windows' tool bar "ToolBar_Main": small icons beside their captions, fixed in
// place, one action per command, each also kept in `commands` under its objectName.
QToolBar* BuildCommandToolBar(QWidget* window, const std::vector<ToolBarCommand>& defs,
                              QHash<QString, QAction*>& commands);

} // namespace tarvex
