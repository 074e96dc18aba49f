/*
 * Converts column numbers to letters and back, counting in base 26 without a zero: 28 gives B from
 * 27 % 26 = 1, then A from 27 / 26 = 1.
 */
#include "foundation/sheets/SheetColumnNames.h"

namespace tarvex {

QString SheetColumnLetters(int column)
{
    QString letters;
    while (column > 0) {
        const int rem = (column - 1) % 26;
        letters.prepend(QChar(u'A' + rem));
        column = (column - 1) / 26;
    }
    return letters;
}

int SheetColumnNumber(const QString& letters)
{
    // Three letters reach 18278 (ZZZ) at most.
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (QChar c : letters) {
        const QChar u = c.toUpper();
        if (u < QLatin1Char('A') || u > QLatin1Char('Z'))
            return 0;
        n = n * 26 + (u.unicode() - u'A' + 1);
    }
    return n;
}

} // namespace tarvex
