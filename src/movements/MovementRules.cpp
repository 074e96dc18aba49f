/*
 * Holds the rules for a movement line that need no database: its state, the checks before writing,
 * and the text form of picked instrument keys. The state follows from the two dates alone, and the
 * store derives it again at each write. Blank text counts as missing throughout, just like null.
 */
#include "movements/MovementRules.h"

#include "foundation/database/Database.h"

namespace tarvex {

namespace {

// Zero is a value here, not a gap; state 0 depends on that.
bool isNone(const QVariant& v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// Drops the time, so a return at 08:00 passes against a take-out at 15:00 the same day.
QDate dayOf(const QVariant& v)
{
    return ToDateTime(v).date();
}

} // namespace

QString MovementText::AlreadyOut(const QString& code, const QString& name)
{
    // The outer trim below removes the space left over when there is a code but no name.
    const QString who = code.trimmed().isEmpty() ? name.trimmed() : code.trimmed() + QLatin1Char(' ') + name.trimmed();
    return QStringLiteral("仪器设备 %1 已出库，不能重复出库！").arg(who.trimmed());
}

int LineState(const QVariant& takeOut, const QVariant& returned)
{
    // A return date alone also gives -1.
    if (isNone(takeOut))
        return -1;
    return isNone(returned) ? 0 : 1;
}

QString LineStateCaption(const QVariant& state)
{
    // Without this test a null state would convert to 0 and read as out.
    if (isNone(state))
        return {};
    switch (state.toInt()) {
    case 0:
        return MovementText::Out;
    case 1:
        return MovementText::In;
    default:
        return {};
    }
}

std::optional<Refusal> CheckLine(const QVariant& instrument, const QVariant& takeOut, const QVariant& returned,
                                 const QString& noInstrumentMessage)
{
    const auto warn = [](const QString& message, const char* field) {
        return Refusal{message, QString::fromLatin1(field), Refusal::Kind::Warning};
    };
    if (isNone(instrument) || instrument.toLongLong() <= 0)
        return warn(noInstrumentMessage, "SheBeiBianHao");
    if (isNone(takeOut))
        return warn(MovementText::NoTakeOutDate, "LingYongRiQi");
    if (!isNone(returned) && dayOf(returned) < dayOf(takeOut))
        return warn(MovementText::ReturnBeforeTakeOut, "GuiHuanRiQi");
    return std::nullopt;
}

QList<int> ParsePickedKeys(const QString& text)
{
    QList<int> keys;
    // "12,,x,7" gives 12 and 7; duplicates stay.
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int key = part.trimmed().toInt(&ok);
        if (ok)
            keys << key;
    }
    return keys;
}

QString JoinPickedKeys(const QList<int>& keys)
{
    QStringList parts;
    for (int key : keys)
        parts << QString::number(key);
    return parts.join(QLatin1Char(','));
}

} // namespace tarvex
