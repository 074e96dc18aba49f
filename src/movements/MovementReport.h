#pragma once

#include "movements/MovementWindows.h"
#include "reports/TableReport.h"

#include <functional>

namespace tarvex {

// The printed registration: the template's title, header and footer fields
// (each the current text of its field), one numbered row per line with the
// marks "√" under "仪器状态" / "出库" and "入库".
TableContent MovementReportContent(const PrintTemplate& print,
                                   const std::function<QVariant(const QString& field)>& registration,
                                   const RecordSet& lines);

} // namespace tarvex
