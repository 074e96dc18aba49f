#pragma once

#include <QFile>
#include <QString>

#include <functional>

namespace tarvex {

// Deletes every file and sub-folder inside the folder; the folder itself remains.
// Entries that cannot be deleted are reported through log and skipped. Symbolic links are
// removed as links, never followed. Sub-folders are entered at most 30 levels deep.
void DeleteTree(const QString& folder, const std::function<void(const QString&)>& log = {});

// Makes the folder and its parents when missing and keeps it readable by its owner only
// (0700), whatever the umask: the logs and the documents viewed hold what others must not read.
bool MakePrivateFolder(const QString& path);

// Opens file, creating it readable and writable by its owner only (0600); an
// existing file that others could read is made private first.
bool OpenPrivateFile(QFile& file, QIODevice::OpenMode mode);

} // namespace tarvex
