/*
 * Keeps a journal of the partial files being written, one line each with process number, host and
 * path, to tell abandoned files from those in progress. A writer calls BeginPartialFile, writes
 * and renames the file, then calls EndPartialFile. RemoveStalePartialFiles deletes what dead
 * writers left. Each change goes through changeJournal, which reads the list, lets a callback edit
 * it and writes it back if the callback returns true.
 */
#include "foundation/sheets/PartialFiles.h"

#include "foundation/base/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSysInfo>
#include <QTextStream>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

namespace tarvex {

namespace {

struct Entry
{
    qint64 pid = 0;
    QString host;
    QString path; // the partial file
};

QString journalPath()
{
    return AppFilePath(QStringLiteral("log/PartialExports.txt"));
}

bool processAlive(qint64 pid)
{
    // Zero and negative numbers address process groups in kill, so they must not reach it.
    // readJournal yields 0 for a number it cannot read.
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    // Being denied access proves that the process exists; EPERM below means the same.
    if (!h)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    // A process that has ended can still be opened while someone holds a handle to it, so its exit
    // code decides.
    const bool running = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return running;
#else
    // Signal 0 sends nothing and only checks whether the process exists.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

// A program of another computer sharing the folder cannot be asked: it counts as running.
bool writerGone(const Entry& e)
{
    return e.host == QSysInfo::machineHostName() && !processAlive(e.pid);
}

// SQLite writing a database into a partial file (a backup) keeps its journal beside it.
void removeJournalOf(const QString& part)
{
    QFile::remove(part + QStringLiteral("-journal"));
}

// Entries are compared as plain text, so each path is made absolute first. This also works for a
// file that does not exist yet.
QString samePath(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

QList<Entry> readJournal()
{
    QList<Entry> out;
    QFile f(journalPath());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        // A line without exactly three fields is skipped, and so disappears at the next write.
        const QStringList parts = in.readLine().split(QLatin1Char('\t'));
        if (parts.size() == 3 && !parts[2].isEmpty())
            out.append({parts[0].toLongLong(), parts[1], parts[2]});
    }
    return out;
}

void writeJournal(const QList<Entry>& entries)
{
    if (entries.isEmpty()) {
        QFile::remove(journalPath());
        return;
    }
    QDir().mkpath(QFileInfo(journalPath()).absolutePath());
    QSaveFile f(journalPath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    QTextStream out(&f);
    out.setEncoding(QStringConverter::Utf8);
    for (const Entry& e : entries)
        out << e.pid << '\t' << e.host << '\t' << e.path << '\n';
    // The stream holds text back in its own buffer; it must reach the QSaveFile before commit puts
    // the new journal in place of the old one.
    out.flush();
    f.commit();
}

// The journal is shared by every program using the folder: one change at a time.
template <class Change> void changeJournal(Change change)
{
    QDir().mkpath(QFileInfo(journalPath()).absolutePath());
    QLockFile lock(journalPath() + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    const bool locked = lock.tryLock(2000);
    // Read after waiting for the lock, to include what other programs have written meanwhile.
    QList<Entry> entries = readJournal();
    if (change(entries))
        writeJournal(entries);
    if (locked)
        lock.unlock();
}

} // namespace

QString PartialPath(const QString& path)
{
    return path + QStringLiteral(".part");
}

bool BeginPartialFile(const QString& path, QString* error)
{
    // Must stay outside the callback below: it takes the journal lock itself, and QLockFile cannot
    // be locked twice.
    RemoveStalePartialFiles();
    const QString part = samePath(PartialPath(path));
    bool ok = true;
    changeJournal([&](QList<Entry>& entries) {
        for (const Entry& e : std::as_const(entries))
            if (e.path == part && !writerGone(e) && e.pid != QCoreApplication::applicationPid()) {
                if (error)
                    *error =
                        QStringLiteral("另一个程序正在写入文件 %1，请稍后再试。").arg(QDir::toNativeSeparators(path));
                ok = false;
                return false;
            }
        // An entry still found here belongs to this process or to a writer that is gone.
        entries.removeIf([&](const Entry& e) { return e.path == part; });
        removeJournalOf(part);
        if (QFile::exists(part) && !QFile::remove(part)) {
            if (error)
                *error = QStringLiteral("无法删除上次未完成的文件 %1。").arg(QDir::toNativeSeparators(part));
            ok = false;
            return true;
        }
        // Noted before the caller creates the file. A crash in between leaves an entry without a
        // file, which RemoveStalePartialFiles simply drops.
        entries.append({QCoreApplication::applicationPid(), QSysInfo::machineHostName(), part});
        return true;
    });
    return ok;
}

void EndPartialFile(const QString& path)
{
    const QString part = samePath(PartialPath(path));
    changeJournal(
        [&](QList<Entry>& entries) { return entries.removeIf([&](const Entry& e) { return e.path == part; }) > 0; });
}

QStringList RemoveStalePartialFiles()
{
    QStringList removed;
    // Without a journal there is nothing to clean, and neither folder nor lock file gets created.
    if (!QFile::exists(journalPath()))
        return removed;
    changeJournal([&](QList<Entry>& entries) {
        const auto stale = [&](const Entry& e) {
            if (!writerGone(e))
                return false;
            removeJournalOf(e.path);
            // Kept in the journal while it cannot be removed (a file still open elsewhere).
            if (QFile::exists(e.path)) {
                if (!QFile::remove(e.path))
                    return false;
                removed << e.path;
            }
            // Reached too when the file was already gone: the entry goes, but the path is not
            // reported as removed.
            return true;
        };
        return entries.removeIf(stale) > 0;
    });
    return removed;
}

} // namespace tarvex
