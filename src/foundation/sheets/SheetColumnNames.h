#pragma once

#include <QString>

namespace tarvex {

// Column letters of a 1-based column number (1 -> "A", 28 -> "AB") and back (0 when not letters).
QString SheetColumnLetters(int column);
int SheetColumnNumber(const QString& letters);

} // namespace tarvex
