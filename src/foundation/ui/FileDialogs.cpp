/*
 * Each function passes its dialog to run as a callable, so the Qt dialog opens only when
 * DialogHook has no file name to give. Either way the path is recorded with the kind, caption,
 * folder and filter before it is returned, so a cancelled dialog is recorded too, with an empty
 * path.
 */
#include "FileDialogs.h"

#include "DialogHook.h"

#include <QFileDialog>

namespace tarvex {

namespace {

template <class Show>
QString run(DialogKind kind, const QString& caption, const QString& dir, const QString& filter, Show show)
{
    QString path;
    if (!DialogHook::takeFileName(&path))
        path = show();
    DialogHook::recordFile(kind, caption, dir, filter, path);
    return path;
}

} // namespace

QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return run(DialogKind::OpenFile, caption, dir, filter,
               [&] { return QFileDialog::getOpenFileName(parent, caption, dir, filter); });
}

QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return run(DialogKind::SaveFile, caption, dir, filter,
               [&] { return QFileDialog::getSaveFileName(parent, caption, dir, filter); });
}

QString GetExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    // A folder dialog takes no filter, so an empty one is recorded.
    return run(DialogKind::Directory, caption, dir, QString(),
               [&] { return QFileDialog::getExistingDirectory(parent, caption, dir); });
}

} // namespace tarvex
