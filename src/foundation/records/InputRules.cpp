/*
 * Checks values before they are written and words the refusals shown to the user. A check returns
 * nothing when the value may pass, otherwise a refusal with the problem, the message and, for a
 * text that is too long, the limit. The column check picks a rule by column type and hands texts
 * to the free text check, then adds the column name. Counting, cutting and control character
 * positions all treat a surrogate pair as one character, so their numbers can be used together.
 */
#include "foundation/records/InputRules.h"

#include "foundation/base/TextUtils.h"
#include "foundation/database/Database.h"

#include <QLocale>
#include <cmath>

namespace tarvex {

namespace {

// "名　　称：" reads as "名称"; a label without Chinese keeps its own letters.
QString shownLabel(const QString& label)
{
    const QString chinese = ChineseOnly(label).remove(QChar(0xFF1A));
    if (!chinese.isEmpty())
        return chinese;
    // Reached when no Chinese is left: "Amount::" becomes "Amount", and a label of colons alone
    // falls back to the general word.
    QString plain = label.trimmed();
    while (plain.endsWith(QLatin1Char(':')))
        plain.chop(1);
    return plain.isEmpty() ? QStringLiteral("此项") : plain;
}

QString quoted(const QString& label)
{
    return QStringLiteral("“") + shownLabel(label) + QStringLiteral("”");
}

// A Text column without a positive size counts as a memo, so tabs and line breaks pass in it.
bool isMemo(const ColumnDef& column)
{
    return column.type == ColType::LongText || (column.type == ColType::Text && column.size <= 0);
}

std::optional<InputRefusal> refusal(InputProblem problem, const ColumnDef* column, QString message, int limit = 0)
{
    return InputRefusal{problem, column ? QString::fromLatin1(column->name) : QString(), std::move(message), limit};
}

// A number typed as text: the C form, or the form of the user's locale.
std::optional<double> numberFromText(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    // The C form goes first and wins where both would match: "1.234" is a little over one, even in
    // a locale that groups thousands with a point.
    double d = t.toDouble(ok);
    if (!*ok)
        d = QLocale().toDouble(t, ok);
    if (!*ok)
        return std::nullopt;
    return d;
}

std::optional<InputRefusal> checkNumber(const ColumnDef& column, const QVariant& value, const QString& label)
{
    double number = 0;
    const int type = value.metaType().id();
    if (type == QMetaType::QString || type == QMetaType::QByteArray) {
        if (value.toString().trimmed().isEmpty())
            return std::nullopt; // stored empty
        bool ok = false;
        const auto parsed = numberFromText(value.toString(), &ok);
        if (!parsed)
            return refusal(InputProblem::NotANumber, &column, NotANumberMessage(label));
        number = *parsed;
    } else if (type == QMetaType::Bool) {
        return std::nullopt;
    } else {
        bool ok = false;
        number = value.toDouble(&ok);
        if (!ok)
            return refusal(InputProblem::NotANumber, &column, NotANumberMessage(label));
    }
    // Text such as "nan" or "inf" parses as a number. NaN would slip through the range test below,
    // because every comparison with it is false.
    if (!std::isfinite(number))
        return refusal(InputProblem::NotANumber, &column, NotANumberMessage(label));
    double low = 0;
    double high = 0;
    switch (column.type) {
    case ColType::Integer:
    case ColType::AutoInc:
        low = -2147483648.0;
        high = 2147483647.0;
        break;
    case ColType::SmallInt:
        low = -32768;
        high = 32767;
        break;
    case ColType::Currency: // numeric(19,4): 15 digits before the point
        low = -999999999999999.0;
        high = 999999999999999.0;
        break;
    default:
        // A Double column ends here: any finite number will do, with or without decimals.
        return std::nullopt;
    }
    // The bounds are printed through qint64 because QString::number() would shorten the Currency
    // double to 1e+15.
    if (number < low || number > high)
        return refusal(InputProblem::OutOfRange, &column,
                       OutOfRangeMessage(label, QString::number(qint64(low)), QString::number(qint64(high))));
    // In an Integer column 2.0 passes and 2.5 does not. The range goes first, so 40000.5 in a
    // SmallInt column is reported as out of range.
    if (column.type != ColType::Currency && number != std::trunc(number))
        return refusal(InputProblem::NotAnInteger, &column, NotAnIntegerMessage(label));
    return std::nullopt;
}

} // namespace

int CharacterCount(const QString& text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        ++count;
        // "a", an emoji and "b" take four code units and count as three characters. An unpaired
        // surrogate counts as one.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return count;
}

// Cutting "a", an emoji and "b" to 2 characters returns three code units. A limit of 0 gives an
// empty text; a negative one is never reached and returns the text whole.
QString LeftCharacters(const QString& text, int maxCharacters)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (count == maxCharacters)
            return text.left(i);
        ++count;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return text;
}

int ForbiddenControlPosition(const QString& text, bool multiLine)
{
    int position = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // The second half of a pair does not advance the position, which keeps it in step with
        // LeftCharacters().
        if (text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate())
            continue;
        ++position;
        // Only codes below U+0020 and DEL are stopped; those from U+0080 up pass.
        if (c >= 0x20 && c != 0x7F)
            continue;
        if (multiLine && (c == u'\t' || c == u'\n' || c == u'\r'))
            continue;
        return position;
    }
    return 0;
}

QString TooLongMessage(const QString& label, int limit, int count)
{
    // A count that does not exceed the limit, such as 0 when it is not known, would contradict the
    // message and is left out.
    if (count > limit)
        return QStringLiteral("%1最多 %2 个字符，现有 %3 个，请删减后再保存。")
            .arg(quoted(label))
            .arg(limit)
            .arg(count);
    return QStringLiteral("%1最多 %2 个字符，请删减后再保存。").arg(quoted(label)).arg(limit);
}

QString ControlCharacterMessage(const QString& label, int position, char32_t character)
{
    // Padded to four digits, so an escape character shows as U+001B.
    const QString code = QStringLiteral("U+%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
    if (position > 0)
        return QStringLiteral("%1的第 %2 个字符是不能保存的控制字符（%3），请删除后再保存。")
            .arg(quoted(label))
            .arg(position)
            .arg(code);
    return QStringLiteral("%1含有不能保存的控制字符（%2），请删除后再保存。").arg(quoted(label), code);
}

QString NotANumberMessage(const QString& label)
{
    return QStringLiteral("%1须填写数字。").arg(quoted(label));
}

QString NotAnIntegerMessage(const QString& label)
{
    return QStringLiteral("%1须填写整数。").arg(quoted(label));
}

QString OutOfRangeMessage(const QString& label, const QString& low, const QString& high)
{
    if (low.isEmpty() || high.isEmpty())
        return QStringLiteral("%1超出了可保存的范围。").arg(quoted(label));
    return QStringLiteral("%1超出范围，须在 %2 到 %3 之间。").arg(quoted(label), low, high);
}

QString ImpossibleDateMessage(const QString& label)
{
    return QStringLiteral("%1不是有效的日期。").arg(quoted(label));
}

QString DuplicateMessage(const QString& label)
{
    return QStringLiteral("已有相同") + shownLabel(label) + QStringLiteral("，请重新输入！");
}

std::optional<InputRefusal> CheckText(const QString& label, const QString& text, int maxCharacters, bool multiLine)
{
    if (const int at = ForbiddenControlPosition(text, multiLine)) {
        // The position serves as the length of the cut, so the offending character is the last one
        // in left. For "ab" followed by NUL, at is 3 and left ends in the NUL.
        const QString left = LeftCharacters(text, at);
        return InputRefusal{
            InputProblem::ControlCharacter, {}, ControlCharacterMessage(label, at, left.back().unicode())};
    }
    if (maxCharacters > 0) {
        const int count = CharacterCount(text);
        if (count > maxCharacters)
            return InputRefusal{InputProblem::TooLong, {}, TooLongMessage(label, maxCharacters, count), maxCharacters};
    }
    return std::nullopt;
}

std::optional<InputRefusal> CheckColumnValue(const ColumnDef& column, const QVariant& value, const QString& label,
                                             bool multiLine)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (column.type) {
    case ColType::Text:
    case ColType::LongText: {
        // Only a Text column passes its size as the limit; 0 switches the length test off for long
        // texts.
        auto r = CheckText(label, value.toString(), column.type == ColType::Text ? column.size : 0,
                           multiLine || isMemo(column));
        // CheckText() knows no column, so its name is filled in here.
        if (r)
            r->column = QString::fromLatin1(column.name);
        return r;
    }
    case ColType::Integer:
    case ColType::SmallInt:
    case ColType::AutoInc:
    case ColType::Double:
    case ColType::Currency:
        return checkNumber(column, value, label);
    case ColType::DateTime: {
        // Typed dates are real dates or stored empty; a text must read as a date.
        const int type = value.metaType().id();
        if (type != QMetaType::QString || value.toString().trimmed().isEmpty())
            return std::nullopt;
        if (!ToDateTime(value).isValid())
            return refusal(InputProblem::ImpossibleDate, &column, ImpossibleDateMessage(label));
        return std::nullopt;
    }
    case ColType::Bool:
    case ColType::Blob:
        break;
    }
    return std::nullopt;
}

std::optional<InputRefusal> CheckColumnValue(const QString& table, const QString& column, const QVariant& value,
                                             const QString& label, bool multiLine)
{
    const TableDef* def = findTable(table);
    const ColumnDef* c = def ? def->column(column) : nullptr;
    if (!c)
        return std::nullopt;
    return CheckColumnValue(*c, value, label, multiLine);
}

} // namespace tarvex
