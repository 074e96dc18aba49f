#pragma once

#include <QString>
#include <vector>

namespace tarvex {

// The rights and the commands they enable. Group rights (1 to 6) enable a
// menu; the others one command, each filed under its menu's group.
namespace Right {
enum : int {
    BasicData = 1,
    InstrumentNames = 101,
    InstrumentStates = 102,
    InstrumentGrades = 103,
    InstrumentBrands = 104,
    InstrumentAccuracies = 105,
    ManagingDepartments = 106,
    UsingDepartments = 107,
    CalibrationAgencies = 108,
    Manufacturers = 109,
    Persons = 110,
    Ledgers = 2,
    InstrumentLedger = 201,
    LedgerEdit = 202,
    LedgerCalibrationDate = 203,
    StockRegister = 204,
    FileManager = 205,
    InstrumentReminders = 206,
    Queries = 3,
    InstrumentQuery = 301,
    CalibrationCosts = 302,
    RepairCosts = 303,
    CalibrationLedger = 304,
    UsageLedger = 305,
    RepairLedger = 306,
    MaintenanceLedger = 307,
    DepreciationLedger = 308,
    System = 4,
    InterfaceConfiguration = 403,
    Backup = 404,
    Restore = 405,
    Certificates = 5,
    CertificateRegister = 501,
    CertificateReminders = 502,
    Standards = 6,
    StandardRegister = 601,
    StandardReminders = 602,
};
}

struct PrivilegeDef
{
    int id;
    int parent; // 0: top level
    int order;  // among siblings
    QString name;
};

// Every right, groups first, each group followed by its commands.
const std::vector<PrivilegeDef>& PrivilegeTree();

} // namespace tarvex
