#pragma once

#include "certificates/TwinRegister.h"

#include <QDateTime>
#include <QVariantMap>
#include <optional>

namespace tarvex {

// The dialog's one-row record, by column name (dates as QDateTime or null).
using TwinRecord = QVariantMap;

// The add and modify dialogs' checks, in order: empty name, name taken, empty
// number, number taken (name and number trimmed). For a modified record the
// remembered name / number is not a duplicate of itself. The refusal names
// the field to focus; error is set when a query failed (no refusal then).
std::optional<Refusal> CheckTwinEntry(const QSqlDatabase& db, const TwinRegisterDef& def, const TwinRecord& record,
                                      const TwinRecord* remembered, QString* error = nullptr);

// The register's own checks before a record is written: an empty number, or a
// number stored by another record (for a modified one only when it changed).
std::optional<Refusal> CheckTwinSave(const QSqlDatabase& db, const TwinRegisterDef& def, const TwinRecord& record,
                                     const QString* rememberedNumber, QString* error = nullptr);

struct TwinSaveResult
{
    int key = 0;                    // the record's key when saved
    std::optional<Refusal> refusal; // the register's check refused
    QString error;                  // the database failed
    bool conflict = false;          // changed or deleted by someone else since it was read
    bool ok() const { return key != 0; }
};

// Adds a record under the catalog with its first history row, in one
// transaction (name and number stored trimmed).
TwinSaveResult AddTwinRecord(const QSqlDatabase& db, const TwinRegisterDef& def, const TwinRecord& record,
                             int catalogId, const QString& operatorName,
                             const QDateTime& now = QDateTime::currentDateTime());

// What becomes of the history when a record is modified.
enum class HistoryChange {
    NewIssue,        // a new history row (a renewal, a new filing)
    OverwriteNewest, // the newest history row takes the values; none is written without one
};

// Writes the modified record (only where the row still holds `original`, the
// values read before editing) and changes its history, in one transaction.
// The question that chooses `change` is asked before, never while it is open.
TwinSaveResult ModifyTwinRecord(const QSqlDatabase& db, const TwinRegisterDef& def, int key, const TwinRecord& record,
                                const TwinRecord& original, HistoryChange change, const QString& operatorName,
                                const QDateTime& now = QDateTime::currentDateTime());

// A record as stored (every column; dates as QDateTime); false when missing or on failure.
bool ReadTwinRecord(const QSqlDatabase& db, const TwinRegisterDef& def, int key, TwinRecord* record,
                    QString* error = nullptr);

// Deletes a record with its history and its documents in one transaction.
bool DeleteTwinRecord(const QSqlDatabase& db, const TwinRegisterDef& def, int key, QString* error = nullptr);
bool DeleteTwinHistoryRow(const QSqlDatabase& db, const TwinRegisterDef& def, int historyKey, QString* error = nullptr);

// "确定要删除证书编号为: " + "\r" + number + " 的记录吗?"
QString TwinDeleteQuestion(const TwinRegisterDef& def, const QString& number);

} // namespace tarvex
