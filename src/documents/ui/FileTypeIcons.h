#pragma once

#include <QIcon>
#include <QString>

namespace tarvex {

// The icon of a stored file by its extension: ".doc", ".xls", ".bmp", ".jpg",
// ".gif", ".docx", ".xlsx", ".pdf" and ".png" each have their own; any other
// extension has none (a null icon).
QIcon StoredFileIcon(const QString& ext);

} // namespace tarvex
