/*
 * Shows the line grid's state and mark cells as text worked out from the row's state number and
 * leaves other cells to the base delegate. initStyleOption finds the column's field and hands it
 * with YiQiZhuangTai to stateText. shownText takes the same path, so it returns the text that is
 * painted.
 */
#include "movements/ui/MovementLineDelegate.h"

#include "movements/MovementRules.h"

namespace tarvex {

MovementLineDelegate::MovementLineDelegate(const RegisterDescriptor& descriptor, RecordSet* rs, QObject* parent)
    : RegisterCellDelegate(descriptor, rs, parent), m_rs(rs)
{
}

QString MovementLineDelegate::stateText(const QString& field, const QVariant& state)
{
    if (field.compare(QLatin1String("YiQiZhuangTai"), Qt::CaseInsensitive) == 0)
        return LineStateCaption(state);
    const bool isNull = !state.isValid() || state.isNull();
    // State 0 marks Cal_ChuKu and state 1 marks Cal_RuKu. The null test is needed because toInt()
    // turns a null into 0, which would mark the line as out.
    if (field.compare(QLatin1String("Cal_ChuKu"), Qt::CaseInsensitive) == 0)
        return !isNull && state.toInt() == 0 ? MovementText::Mark : QString();
    if (field.compare(QLatin1String("Cal_RuKu"), Qt::CaseInsensitive) == 0)
        return !isNull && state.toInt() == 1 ? MovementText::Mark : QString();
    return {};
}

QString MovementLineDelegate::shownText(const QModelIndex& index) const
{
    QStyleOptionViewItem option;
    initStyleOption(&option, index);
    return option.text;
}

void MovementLineDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    RegisterCellDelegate::initStyleOption(option, index);
    const QList<GridColumn>& columns = m_rs->columns();
    if (index.column() < 0 || index.column() >= columns.size())
        return;
    const QString& field = columns[index.column()].field;
    if (!field.startsWith(QLatin1String("Cal_"), Qt::CaseInsensitive) &&
        field.compare(QLatin1String("YiQiZhuangTai"), Qt::CaseInsensitive) != 0)
        return;
    option->text = stateText(field, m_rs->value(index.row(), QStringLiteral("YiQiZhuangTai")));
    option->displayAlignment = Qt::AlignCenter;
}

} // namespace tarvex
