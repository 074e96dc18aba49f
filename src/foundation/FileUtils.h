#pragma once

#include <QString>

#include <functional>

namespace tarvex {

// Deletes every file and sub-folder inside the folder; the folder itself remains.
// Entries that cannot be deleted are reported through log and skipped. Symbolic links are
// removed as links, never followed. Sub-folders are entered at most 30 levels deep.
void DeleteTree(const QString& folder, const std::function<void(const QString&)>& log = {});

} // namespace tarvex
