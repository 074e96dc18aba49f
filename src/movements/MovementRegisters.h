#pragma once

#include "foundation/records/RegisterSet.h"

namespace tarvex {

// The movement lines of a stock or borrowing registration (owned by
// D_ChuRuKuDengJi.ChuRuKuDengJiID), with the instrument's columns looked up
// in D_YiQiSheBei by the line's SheBeiBianHao (the instrument's BianHao).
// The stock register shows them by using department...
const RegisterSet& StockMovementLines();
// ...the borrow and return register by project, with other columns.
const RegisterSet& BorrowMovementLines();

} // namespace tarvex
