#pragma once

#include <QString>

class QWidget;

namespace tarvex {

// File and folder dialogs through DialogHook; an empty result means cancelled.
QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir = {}, const QString& filter = {});
QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir = {}, const QString& filter = {});
QString GetExistingDirectory(QWidget* parent, const QString& caption, const QString& dir = {});

} // namespace tarvex
