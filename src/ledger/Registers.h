#pragma once

#include "foundation/records/RegisterList.h"
#include "foundation/records/RegisterSet.h"

#include <QList>
#include <vector>

namespace tarvex {

// The per-instrument registers of the ledger, and the accessories' calibrations.
enum class RegisterId {
    Calibration,          // C_JianDingRiQi
    Borrowing,            // C_JieYongJiLv, JiLvType 1
    Repair,               // C_WeiXiuJiLv
    Maintenance,          // C_BaoYangJiLu
    Checks,               // C_HeChaJiLu
    Documents,            // C_SuiJiZiLiao
    Accessories,          // C_FuJian
    AccessoryCalibration, // C_F_JianDingRiQi, under the accessories
    Stopping,             // C_TingYongJiLv
    Scrapping,            // C_BaoFeiJiLv
};

// Register ids meet the set's plain ids.
constexpr bool operator==(int id, RegisterId r)
{
    return id == int(r);
}

// The instrument's registers (owned by D_YiQiSheBei.BianHao), the accessories'
// calibrations nested under the accessories.
const RegisterSet& InstrumentRegisters();

// Every register, in the order of the ledger's tabs (the accessories'
// calibrations right after the accessories).
const std::vector<RegisterDescriptor>& RegisterDescriptors();
const RegisterDescriptor& RegisterOf(RegisterId id);
// The order in which PostAll saves the registers.
QList<RegisterId> RegistersInPostOrder();
// The order of the registers' close questions.
QList<RegisterId> RegistersInCloseOrder();

} // namespace tarvex
