#pragma once

#include <QSqlDatabase>
#include <QString>

namespace tarvex {

// Fills a database that holds the schema with a small, realistic organisation:
// users, dictionaries, a category tree and instruments with their records, so
// that screenshots and manual trials show something real. Deterministic.
bool SeedDemoData(const QSqlDatabase& db, QString* error, int instruments = 60);

} // namespace tarvex
