/*
 * Opens a file with the desktop's program for it, or offers to save a copy elsewhere when that
 * fails. DesktopHasProgramFor turns the file into MIME type names, and DesktopHasProgramForTypes
 * looks these up in the set that associatedTypes gathers from the association files on each call.
 * OpenOrOfferSaveAs tries OpenWithShell, asks through offersSaveAs, lets the user pick a name and
 * copies the file by way of a temporary one. Questions and file names pass through DialogHook, so
 * queued answers can drive the whole path.
 */
#include "foundation/ui/dialogs/DesktopOpen.h"

#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/dialogs/FileDialogs.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/windows/WindowHelpers.h"

#include "foundation/base/Log.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>

#include <memory>

namespace tarvex {

namespace {

// "type=a.desktop;b.desktop;" lines of the sections that associate (never "[Removed Associations]").
void readAssociations(const QString& file, QSet<QString>* types)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&f);
    // Starts false, so lines before the first section header are ignored.
    bool associating = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            associating = line != QLatin1String("[Removed Associations]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line needs a name before the "=" and something after it: "Text/Plain=a.desktop;" adds
        // "text/plain", while "text/plain=" names no program and adds nothing.
        if (!associating || eq <= 0 || line.mid(eq + 1).trimmed().isEmpty())
            continue;
        types->insert(line.left(eq).trimmed().toLower());
    }
}

// The MimeType line of an installed program (a folder without mimeinfo.cache: nothing summarised it).
void readDesktopFile(const QString& file, QSet<QString>* types)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.startsWith(QLatin1String("MimeType=")))
            continue;
        // "MimeType=" is 9 characters long, so "MimeType=text/plain;image/png;" yields two types;
        // the empty piece after the last semicolon is skipped.
        for (const QString& t : line.mid(9).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            types->insert(t.trimmed().toLower());
    }
}

QSet<QString> associatedTypes()
{
    // The result is a union over all folders, so the order in which they are read does not matter.
    QSet<QString> types;
    QStringList configDirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    for (const QString& dir : configDirs)
        readAssociations(dir + QStringLiteral("/mimeapps.list"), &types);
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString apps = data + QStringLiteral("/applications");
        readAssociations(apps + QStringLiteral("/mimeapps.list"), &types);
        readAssociations(apps + QStringLiteral("/defaults.list"), &types);
        if (QFile::exists(apps + QStringLiteral("/mimeinfo.cache"))) {
            readAssociations(apps + QStringLiteral("/mimeinfo.cache"), &types);
            // The cache already sums up the folder's .desktop files, so they are not opened one by
            // one.
            continue;
        }
        const QFileInfoList programs = QDir(apps).entryInfoList({QStringLiteral("*.desktop")}, QDir::Files);
        for (const QFileInfo& program : programs)
            readDesktopFile(program.filePath(), &types);
    }
    return types;
}

bool offersSaveAs(QWidget* parent, const QString& message)
{
    int answer = QMessageBox::Ok;
    // In quiet mode the fallback Ok comes back, which means no copy is saved. The box is built
    // only when the hook has no answer.
    if (!DialogHook::takeAnswer(QMessageBox::Ok, &answer)) {
        QWidget* owner = parent ? parent->window() : QApplication::activeWindow();
        auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, kAppCaption, message,
                                                 QMessageBox::Save | QMessageBox::Ok, owner);
        box->setInformativeText(
            QStringLiteral("可以用“%1”把文件保存到别处，再用别的程序打开。").arg(kSaveFileAsCaption));
        box->button(QMessageBox::Save)->setText(kSaveFileAsCaption);
        box->button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        box->setDefaultButton(QMessageBox::Save);
        // Esc and the close box count as Ok, so only the save button leads to a copy.
        box->setEscapeButton(QMessageBox::Ok);
        answer = box->exec();
    }
    // Recorded for both paths, with the hook's answer or the user's.
    DialogHook::record(DialogKind::Error, kAppCaption, message, answer);
    return answer == QMessageBox::Save;
}

} // namespace

bool DesktopHasProgramFor(const QString& path)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(path);
    // Ancestors let a program for a general type count for a special one: a C source file,
    // text/x-csrc, is matched by an entry for text/plain. The lookup ignores the catch-all
    // application/octet-stream that may be among them.
    return DesktopHasProgramForTypes(QStringList{mime.name()} + mime.aliases() + mime.allAncestors());
#else
    Q_UNUSED(path);
    return true;
#endif
}

bool DesktopHasProgramForTypes(const QStringList& mimeTypes)
{
    const QSet<QString> types = associatedTypes();
    for (const QString& name : mimeTypes) {
        // Every file is a stream of bytes: a program for those opens nothing in particular.
        if (name.isEmpty() || name == QLatin1String("application/octet-stream"))
            continue;
        // The set holds lower-case names, so the name is lowered before the lookup.
        if (types.contains(name.toLower()))
            return true;
    }
    return false;
}

bool OpenOrOfferSaveAs(QWidget* parent, const QString& path, const QString& message, const QString& suggestedName)
{
    if (OpenWithShell(path))
        return true;
    if (!offersSaveAs(parent, message))
        return false;
    const QString name = suggestedName.isEmpty() ? QFileInfo(path).fileName() : suggestedName;
    const QString proposed = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name);
    // Empty when the user cancels, and also when the file dialog wrapper has refused the chosen
    // file with a warning.
    const QString target = GetSaveFileName(parent, kSaveFileAsCaption, proposed);
    if (target.isEmpty())
        return false;
    // Picking the file itself leaves nothing to copy. Absolute paths are compared so that a
    // relative one matches too.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(path).absoluteFilePath())
        return false;
    // A copy beside the chosen name takes it only when complete; an existing file was agreed to in the dialog.
    const QString part = target + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a leftover from an earlier attempt would make it fail.
    QFile::remove(part);
    // The order matters: the old target is removed only once the copy is complete, and it must be
    // gone before the rename, because QFile::rename does not replace an existing file.
    if (!QFile::copy(path, part) || (QFile::exists(target) && !QFile::remove(target)) || !QFile::rename(part, target)) {
        QFile::remove(part);
        WriteLog(QStringLiteral("另存 %1 为 %2 失败").arg(path, target));
        ShowError(QStringLiteral("无法保存文件到 %1。").arg(QDir::toNativeSeparators(target)));
        return false;
    }
    // Also false after a successful copy, since the result tells whether a program was started.
    return false;
}

} // namespace tarvex
