#pragma once

#include <QString>

class QWidget;

namespace tarvex {

// Whether the desktop names a program for the file's type. On freedesktop systems the MIME associations
// (mimeapps.list, mimeinfo.cache, the MimeType lines of installed .desktop files) are read, so that a
// file nothing can open is told at once rather than handed to an opener that fails later or never;
// elsewhere, where this cannot be told beforehand, true.
bool DesktopHasProgramFor(const QString& path);
// The same for MIME type names (a type, its aliases and parents), as the associations list them.
bool DesktopHasProgramForTypes(const QStringList& mimeTypes);

// The caption of the button that saves a copy of a file nothing here opens.
inline const QString kSaveFileAsCaption = QStringLiteral("另存为…");

// Opens a file that was written for viewing. When no program opens it, tells so at once with `message`
// and offers "另存为…", which saves a copy under a name the user picks (`suggestedName` proposed), so the
// file can be opened elsewhere. True when a program was started on it.
bool OpenOrOfferSaveAs(QWidget* parent, const QString& path, const QString& message, const QString& suggestedName = {});

} // namespace tarvex
