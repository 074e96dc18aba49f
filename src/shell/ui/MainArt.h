#pragma once

#include <QIcon>
#include <QRect>

class QPainter;

namespace tarvex {

// The program's icon: a dial gauge.
QIcon AppIcon();
// The picture of a command (by its objectName); a null icon for commands without one.
QIcon CommandIcon(const QString& objectName);
// The main window's background when no picture is configured.
void PaintDefaultBackground(QPainter& painter, const QRect& rect);

} // namespace tarvex
