#pragma once

#include "foundation/records/RegisterSet.h"

namespace tarvex {

// The per-tool registers of the tools and fixtures ledgers.
enum class ToolRegisterId {
    Calibration, // C_B_JianDingRiQi
    Borrowing,   // C_B_JieYongJiLv
    Scrapping,   // C_B_BaoFeiJiLv, scrapping and stopping
};

// The registers of a tool or fixture (owned by D_BiaoZhunWuZhi.BianHao), in
// the order of the ledger's tabs; tools and fixtures share them.
const RegisterSet& ToolRegisters();

} // namespace tarvex
