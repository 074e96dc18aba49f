#pragma once

#include <QString>
#include <QStringList>

namespace tarvex {

// A QString from UTF-8 text written in the source, for the fixed Chinese texts of tables and windows.
inline QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// The pieces between separators, each trimmed; empty pieces are dropped.
QStringList SplitText(const QString& text, const QString& separator);

// Full-width forms (U+3000, U+FF01..U+FF5E, and U+3002 for '.') become ASCII; U+FF0E stays.
QString ToHalfWidth(const QString& text);

// ToHalfWidth, then only the non-ASCII characters: "登 录 名:" gives "登录名".
QString ChineseOnly(const QString& text);

// Rounds |x| to n decimals as truncate(|x| * 10^n + 0.55), keeping the sign of x,
// so a remainder of 0.45 or more rounds away from zero.
double RoundDecimals(double x, int n);

bool LeapYear(int year);

// The computer's network name, at most 15 characters; empty when it cannot be read.
QString LocalComputerName();

} // namespace tarvex
