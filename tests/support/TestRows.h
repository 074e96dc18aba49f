#pragma once

#include "foundation/database/Database.h"

namespace tarvex::test {

// An instrument with the key `id` and the code "YQ-id", written as another
// program would write it (plain SQL), for tests of the engine and of backups.
inline bool addInstrument(const QSqlDatabase& db, int id, QString* error = nullptr)
{
    return ExecOk(db,
                  QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng, JianDingZhouQi) "
                                 "VALUES (:id, :code, :name, 12)"),
                  {{QStringLiteral(":id"), id},
                   {QStringLiteral(":code"), QStringLiteral("YQ-%1").arg(id)},
                   {QStringLiteral(":name"), QStringLiteral("全站仪")}},
                  error);
}

} // namespace tarvex::test
