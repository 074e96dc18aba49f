#pragma once

#include <QString>

namespace tarvex {

// The kinds of stored documents the lists tell apart by their extension
// (lower case, with its dot): the icon index of the list's image list, -1 for
// an extension without an icon. ".doc" 0, ".xls" 1, ".bmp" 2, ".jpg" 3, ".gif" 4,
// and the newer ".docx" 5, ".xlsx" 6, ".pdf" 7, ".png" 8.
int DocumentIconIndex(const QString& ext);

// The browse filter of the add-file dialogs: every supported type, each type
// on its own, and "所有文件 (*)".
QString DocumentFileFilter();

// What the user is told when the desktop could not open a viewed copy, by the
// copy's extension; empty for pictures (nothing is said). A path without a
// known extension (or none, when the file was missing) reads
// "文件不存在，无法打开文件！".
QString DocumentOpenFailureMessage(const QString& path);
// What is said when a stored file was written for viewing but no program here opens it: the message of
// DocumentOpenFailureMessage, and for a picture one saying that nothing here shows it.
QString DocumentNoViewerMessage(const QString& path);

} // namespace tarvex
