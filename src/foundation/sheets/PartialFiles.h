#pragma once

#include <QString>
#include <QStringList>

namespace tarvex {

// Files written beside their final name ("FILE.xlsx.part") and renamed when
// complete. Each one being written is noted, with the writing program, in a
// journal in the application folder (log/PartialExports.txt), so that a
// partial file left by a program that was killed or crashed is removed on the
// next start or the next write of the same name. A partial file of a program
// still running is never touched. A journal SQLite kept beside a partial file
// ("FILE.part-journal") goes with it.

QString PartialPath(const QString& path);

// Before writing PartialPath(path): removes a partial file of that name left
// by a program that is gone, and notes the new one. False (error set) when a
// stale partial file cannot be removed.
bool BeginPartialFile(const QString& path, QString* error = nullptr);
// After the partial file was renamed or removed: forgets it.
void EndPartialFile(const QString& path);

// Removes the partial files whose writers are gone; returns their paths.
QStringList RemoveStalePartialFiles();

} // namespace tarvex
