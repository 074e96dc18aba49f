#pragma once

#include "reports/ui/BarcodeLabels.h"

#include <QList>

namespace tarvex {

// The print preview with bar-code labels of demo instruments, and with a table report.
void RegisterReportScreens();

// Labels of the first `count` instruments of the main database, by code.
QList<BarcodeLabel> DemoBarcodeLabels(int count);

} // namespace tarvex
