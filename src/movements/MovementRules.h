#pragma once

#include "foundation/records/RecordSet.h"

#include <QDate>
#include <QList>
#include <optional>

namespace tarvex {

// Messages of the stock and borrowing registers.
namespace MovementText {
inline const QString AtFirst = QStringLiteral("已经是首记录!");
inline const QString AtLast = QStringLiteral("已经是最后一条记录!");
inline const QString DuplicateNumber = QStringLiteral("该登记编号已存在,请重新输入!");
inline const QString NoRegistration = QStringLiteral("请先输入表单数据！");
inline const QString NoLineInstrument = QStringLiteral("请双击选择设备编号！");
inline const QString NoDialogInstrument = QStringLiteral("请选择设备编号！");
inline const QString NoTakeOutDate = QStringLiteral("请选择领用时间！");
inline const QString ReturnBeforeTakeOut = QStringLiteral("返还时间不能小于领用时间！");
inline const QString NothingPicked = QStringLiteral("请选择仪器设备！");
inline const QString DeleteLineQuestion = QStringLiteral("确定要删除当前出入库记录吗？");
inline const QString Deleted = QStringLiteral("成功删除!");
inline const QString DeleteFailed = QStringLiteral("删除出错!");
inline const QString DeleteLineFailed = QStringLiteral("删除出错！");
inline const QString CloseQuestion = QStringLiteral("数据已更改，是/否保存？");
inline const QString LineCloseQuestion = QStringLiteral("出入库记录数据已更改，是/否保存？");
inline const QString Out = QStringLiteral("出库");
inline const QString In = QStringLiteral("入库");
inline const QString Mark = QStringLiteral("√");
// The instrument (its management number and name) is out on another line already.
QString AlreadyOut(const QString& code, const QString& name);
} // namespace MovementText

// The line state YiQiZhuangTai from the two dates: 0 out (taken, not returned),
// 1 in (returned), -1 without a take-out date.
int LineState(const QVariant& takeOut, const QVariant& returned);
// "出库", "入库" or empty.
QString LineStateCaption(const QVariant& state);

// The checks of a line before it is written, in their order; noInstrumentMessage
// differs between the line list and the line dialog. field names the column to focus.
std::optional<Refusal> CheckLine(const QVariant& instrument, const QVariant& takeOut, const QVariant& returned,
                                 const QString& noInstrumentMessage);

// The picker's answer ("12,7,30") as instrument keys, in order; parts that are
// not whole numbers are skipped.
QList<int> ParsePickedKeys(const QString& text);
// The keys joined with ",".
QString JoinPickedKeys(const QList<int>& keys);

} // namespace tarvex
