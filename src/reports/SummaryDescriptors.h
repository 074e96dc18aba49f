#pragma once

#include "reports/SummaryDescriptor.h"

namespace tarvex {

// The summary windows, in menu order: the three cost summaries (printed), then
// the four record summary ledgers (exported), then the depreciation ledger (exported).
const QList<SummaryDescriptor>& SummaryDescriptors();
// The descriptor of an id or window class; nullptr when there is none.
const SummaryDescriptor* FindSummaryDescriptor(const QString& idOrWindowClass);

} // namespace tarvex
