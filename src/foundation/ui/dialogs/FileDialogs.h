#pragma once

#include "foundation/ui/dialogs/DialogHook.h"

#include <QString>

class QFileDialog;
class QWidget;

namespace tarvex {

// File and folder dialogs through DialogHook; an empty result means cancelled.
// A file the program's open database consists of is refused with a warning
// (and counts as cancelled): reading or writing it outside the engine would
// drop the engine's locks on it.
QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir = {}, const QString& filter = {});
QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir = {}, const QString& filter = {},
                        bool confirmOverwrite = true);
QString GetExistingDirectory(QWidget* parent, const QString& caption, const QString& dir = {});
// The path of a database to connect to, which may well be the one in use: the
// program opens it through the engine only, so it is not refused.
QString GetDatabaseFileName(QWidget* parent, const QString& caption, const QString& dir = {},
                            const QString& filter = {});

// The dialog the wrappers show (kind OpenFile, SaveFile or Directory): Qt's own
// dialog, never the desktop's, with file types and icons told by name alone.
// A dialog that reads each listed file to tell its type opens and closes the
// database's files and so drops the engine's locks on them.
QFileDialog* NewFileDialog(QWidget* parent, DialogKind kind, const QString& caption, const QString& dir,
                           const QString& filter);

} // namespace tarvex
