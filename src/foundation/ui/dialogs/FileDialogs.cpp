/*
 * Shows the file and folder dialogs, or takes a queued file name in their place, and returns the
 * chosen path. The public functions differ only in the kind, options and refusal they pass to
 * run(), which asks DialogHook first, builds a dialog with NewFileDialog if needed, records the
 * result and then checks it against the open database files. The dialogs share one icon provider
 * that judges files by name, so listing a folder does not read the files in it.
 */
#include "foundation/ui/dialogs/FileDialogs.h"

#include "foundation/database/OpenDatabaseFiles.h"
#include "foundation/ui/dialogs/MessageBoxes.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QMimeDatabase>
#include <memory>

namespace tarvex {

namespace {

// Types and icons from the name: Qt's own provider reads the start of every
// listed file to tell its type.
class NameOnlyIconProvider : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override
    {
        // Whatever is not a regular file gets a drive or folder icon, with no type lookup.
        if (!info.isFile())
            return QFileIconProvider::icon(info.isRoot() ? Drive : Folder);
        const QMimeType mime = typeOf(info);
        // Falls back in steps: the type's own theme icon, its generic one, then Qt's plain file
        // icon.
        return QIcon::fromTheme(mime.iconName(),
                                QIcon::fromTheme(mime.genericIconName(), QFileIconProvider::icon(File)));
    }

    QString type(const QFileInfo& info) const override
    {
        // Folders and drives are told apart without reading anything.
        if (!info.isFile())
            return QFileIconProvider::type(info);
        return typeOf(info).comment();
    }

private:
    static QMimeType typeOf(const QFileInfo& info)
    {
        // MatchExtension looks at the name alone: "report.pdf" is a PDF whatever it contains.
        return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }
};

QAbstractFileIconProvider* nameOnlyIcons()
{
    // A file dialog does not take ownership of its icon provider, so this one has to outlive them
    // all.
    static NameOnlyIconProvider provider;
    return &provider;
}

// Whether run() turns away a path that OpenDatabaseFileRefusal objects to.
enum class Refusal { OpenDatabaseFiles, None };

QString run(QWidget* parent, DialogKind kind, const QString& caption, const QString& dir, const QString& filter,
            QFileDialog::Options options = {}, Refusal refusal = Refusal::OpenDatabaseFiles)
{
    QString path;
    if (!DialogHook::takeFileName(&path)) {
        std::unique_ptr<QFileDialog> dialog(NewFileDialog(parent, kind, caption, dir, filter));
        // setOptions() replaces the whole set, so the options NewFileDialog chose are merged in to
        // keep them.
        dialog->setOptions(dialog->options() | options);
        // value(0) gives an empty string for an empty list; after a cancel the path simply stays
        // empty.
        if (dialog->exec() == QDialog::Accepted)
            path = dialog->selectedFiles().value(0);
    }
    // Recorded before the check below, so the record keeps the chosen path even when the caller
    // gets an empty one.
    DialogHook::recordFile(kind, caption, dir, filter, path);
    // A queued file name is checked just like a picked one. Folders and cancelled dialogs have
    // nothing to check.
    if (refusal == Refusal::OpenDatabaseFiles && kind != DialogKind::Directory && !path.isEmpty()) {
        const QString why = OpenDatabaseFileRefusal(path);
        if (!why.isEmpty()) {
            // The caller sees a refusal as a cancel, and the warning is what tells the user why.
            ShowWarning(why);
            path.clear();
        }
    }
    return path;
}

} // namespace

QFileDialog* NewFileDialog(QWidget* parent, DialogKind kind, const QString& caption, const QString& dir,
                           const QString& filter)
{
    // The caller deletes the dialog, as run() does through its unique_ptr; a parent would
    // otherwise keep it until its own end.
    auto* dialog = new QFileDialog(parent, caption, dir, filter);
#ifndef Q_OS_WIN
    // The desktop's own dialog would read the files itself; Windows has no such locks.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
#endif
    dialog->setIconProvider(nameOnlyIcons());
    switch (kind) {
    case DialogKind::SaveFile:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        // AnyFile allows a name that does not exist yet, unlike ExistingFile below.
        dialog->setFileMode(QFileDialog::AnyFile);
        break;
    case DialogKind::Directory:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    default:
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    }
    return dialog;
}

QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return run(parent, DialogKind::OpenFile, caption, dir, filter);
}

QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                        bool confirmOverwrite)
{
    // With confirmOverwrite false the dialog accepts an existing file without asking.
    return run(parent, DialogKind::SaveFile, caption, dir, filter,
               confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite);
}

QString GetExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    return run(parent, DialogKind::Directory, caption, dir, QString());
}

QString GetDatabaseFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    // Skips the refusal, so a database file that is already open can be picked here.
    return run(parent, DialogKind::OpenFile, caption, dir, filter, {}, Refusal::None);
}

} // namespace tarvex
