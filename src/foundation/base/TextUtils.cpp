#include "foundation/base/TextUtils.h"

#include <QSysInfo>

#include <charconv>
#include <cmath>
#include <string>

namespace tarvex {

QStringList SplitText(const QString& text, const QString& separator)
{
    // An empty separator cuts nothing: the whole text is the one piece.
    const QStringList pieces = separator.isEmpty() ? QStringList{text} : text.split(separator);
    QStringList result;
    for (const QString& piece : pieces) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            result.append(trimmed);
    }
    return result;
}

QString ToHalfWidth(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        if (u == 0x3000)
            c = u' ';
        else if (u == 0x3002)
            c = u'.';
        else if (u >= 0xFF01 && u <= 0xFF5E && u != 0xFF0E)
            c = QChar(u - 0xFF01 + u'!');
    }
    return result;
}

QString ChineseOnly(const QString& text)
{
    QString result;
    for (QChar c : ToHalfWidth(text)) {
        if (c.unicode() >= 0x80)
            result.append(c);
    }
    return result;
}

double RoundDecimals(double x, int n)
{
    if (!std::isfinite(x))
        return x;
    // Work on the shortest decimal form of x, so that a remainder of exactly 0.45 in decimal
    // (0.045 to one decimal) rounds up although the double itself lies just below it.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific);
    const std::string_view form(buffer, written.ptr - buffer); // d.ddde±xx
    const size_t e = form.find('e');
    std::string digits;
    for (char c : form.substr(0, e)) {
        if (c != '.')
            digits += c;
    }
    std::string_view exponentText = form.substr(e + 1);
    if (exponentText.front() == '+')
        exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    // |x| = 0.digits * 10^(exponent + 1); scaled by 10^n the decimal point follows `point` digits.
    const long long point = static_cast<long long>(exponent) + 1 + n;
    const long long count = static_cast<long long>(digits.size());
    if (point >= count)
        return x;                 // nothing beyond the n-th decimal
    unsigned long long whole = 0; // at most 17 digits
    for (long long i = 0; i < point; ++i)
        whole = whole * 10 + (digits[i] - '0');
    const auto digitAt = [&](long long i) { return i >= 0 && i < count ? digits[i] - '0' : 0; };
    const int remainder = digitAt(point) * 10 + digitAt(point + 1); // hundredths of the remainder
    if (remainder >= 45)
        ++whole;
    if (whole == 0)
        return 0.0;
    // Reading "whole e-n" gives the double nearest to the decimal result.
    const std::string result = std::to_string(whole) + 'e' + std::to_string(-n);
    double value = 0.0;
    std::from_chars(result.data(), result.data() + result.size(), value);
    return x < 0 ? -value : value;
}

bool LeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

QString LocalComputerName()
{
    return QSysInfo::machineHostName().left(15);
}

} // namespace tarvex
