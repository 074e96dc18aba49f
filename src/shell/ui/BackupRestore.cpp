/*
 * Runs the backup and restore commands from the first question to the final message. Both ask for
 * a file name, call the database layer under a wait cursor and report the outcome in a box, with
 * failures also logged. A restore closes the record windows, makes its safety copy through the
 * same backupTo as a routine backup, and only when that succeeded asks for the file to read. An
 * empty file name means the user cancelled, and the command ends with false.
 */
#include "shell/ui/BackupRestore.h"

#include "access/Session.h"
#include "foundation/base/Log.h"
#include "foundation/database/Database.h"
#include "foundation/database/DatabaseBackup.h"
#include "foundation/ui/dialogs/FileDialogs.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/windows/CommandHost.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QMdiArea>
#include <QWidget>

namespace tarvex {

namespace {
const QString kFilter = QStringLiteral("*.bak");

// The dialogs' starting folder: Backup/, made when missing; when it cannot be
// made the dialogs keep the folder they had.
QString startFolder()
{
    // Kept between calls: empty until the folder was available once, then the path that a later
    // failure falls back on.
    static QString last;
    if (EnsureBackupFolder())
        last = BackupFolderPath();
    return last;
}

// Ties the wait cursor to a scope, so every way out restores it. Qt stacks override cursors, and a
// copy would take one off too many, hence no copying.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The save dialog without its overwrite question: an existing file makes the
// backup fail instead, and stays as it was.
QString askSaveName(QWidget* parent, BackupPurpose purpose)
{
    const QString folder = startFolder();
    const QString proposed = ProposedBackupName(purpose, QDateTime::currentDateTime());
    const QString start = folder.isEmpty() ? proposed : QDir(folder).filePath(proposed);
    return GetSaveFileName(parent, QStringLiteral("保存备份文件"), start, kFilter, false);
}

QString askOpenName(QWidget* parent)
{
    const QString folder = startFolder();
    return GetOpenFileName(parent, QStringLiteral("选择备份文件"), folder, kFilter);
}

// The inner block ends before the messages, so the normal pointer is back while the error box
// waits. Success is left to the caller, as the two commands word it differently.
bool backupTo(const QString& path)
{
    QString error;
    bool ok = false;
    {
        WaitCursor wait;
        ok = BackupDatabase(QString::fromLatin1(MainConnectionName), path, &error);
    }
    if (!ok) {
        WriteLog(QStringLiteral("备份数据库失败：") + error);
        ShowError(QStringLiteral("备份数据库失败！\n") + error);
    }
    return ok;
}
} // namespace

bool RunBackup(QWidget* parent)
{
    const QString path = askSaveName(parent, BackupPurpose::Routine);
    if (path.isEmpty())
        return false;
    if (!backupTo(path))
        return false;
    ShowInfo(QStringLiteral("成功备份数据库！"));
    return true;
}

// Each step returns false on cancel or failure and leaves the later ones undone, so
// RestoreDatabase is reached only with a fresh safety copy on disk.
bool RunRestore(CommandHost& host)
{
    QWidget* parent = host.hostWindow();
    if (!AskYesNo(QStringLiteral("真的要还原数据库吗？")))
        return false;
    // Open record windows hold queries on the database and may hold unsaved
    // changes: they close first, asking about their changes as usual.
    if (QMdiArea* mdi = host.mdiArea()) {
        mdi->closeAllSubWindows();
        // A window that stayed open, for example because its question was cancelled, is still in
        // the list; the restore then stops before any file is written.
        if (!mdi->subWindowList().isEmpty())
            return false;
    }
    ShowInfo(QStringLiteral("即将进行数据库备份！"));
    const QString safety = askSaveName(parent, BackupPurpose::BeforeRestore);
    if (safety.isEmpty())
        return false;
    if (!backupTo(safety))
        return false;
    ShowInfo(QStringLiteral("成功备份数据库,即将还原数据库！"));
    const QString file = askOpenName(parent);
    if (file.isEmpty())
        return false;

    QString error;
    RestoreOutcome outcome;
    {
        WaitCursor wait;
        outcome = RestoreDatabase(QString::fromLatin1(MainConnectionName), file, &error);
    }
    switch (outcome) {
    case RestoreOutcome::Restored:
        WriteLog(QStringLiteral("已用 %1 还原数据库").arg(QDir::toNativeSeparators(file)));
        ShowInfo(QStringLiteral("成功还原数据库,请退出重新登录系统！"));
        // Must be cleared before close() below, which would otherwise bring up the exit question.
        CurrentSession().ConfirmExit = false;
        if (parent)
            parent->close();
        return true;
    case RestoreOutcome::Refused:
        WriteLog(QStringLiteral("还原数据库失败：") + error);
        ShowError(QStringLiteral("还原数据库失败！\n%1\n数据库没有改动。").arg(error));
        return false;
    case RestoreOutcome::Failed:
        WriteLog(QStringLiteral("还原数据库失败：") + error);
        ShowError(QStringLiteral("还原数据库失败！\n%1\n数据库没有改动。").arg(error));
        return false;
    // Unlike the two cases above, this message does not tell the user that the database is
    // unchanged.
    case RestoreOutcome::Closed:
        WriteLog(QStringLiteral("还原数据库失败：") + error);
        ShowError(QStringLiteral("还原数据库失败！\n%1").arg(error));
        return false;
    }
    // Reached only for a value outside the listed cases, which counts as not restored.
    return false;
}

} // namespace tarvex
