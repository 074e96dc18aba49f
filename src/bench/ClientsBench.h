#pragma once

#include "foundation/database/Database.h"

#include <QList>
#include <QString>

namespace tarvex {

struct ClientsBenchOptions
{
    QList<int> clients{2, 4, 8}; // one round per count
    int saves = 1000;            // new instruments each client saves in a round
};

// One round: clients at once, each on its own connection and thread.
struct ClientsBenchRound
{
    int clients = 0;
    int saves = 0;           // saves that went through
    int failures = 0;        // saves refused or failed
    int rowsAdded = 0;       // instruments the round left in the database
    double seconds = 0;      // wall time of the round
    double slowestMs = 0;    // the slowest single save
    double medianMs = 0;     // the median save
    double readMedianMs = 0; // the median read of an instrument's linked information
    QString firstError;
};

// Several users of a shared database at once: every client saves new
// instruments through the ledger's own save path (checks, next number, post)
// and, after each save, reads the linked information of an instrument as the
// edit page does. The instruments saved are deleted again after each round.
bool RunClientsBench(const ConnectionParams& params, const ClientsBenchOptions& options,
                     QList<ClientsBenchRound>* rounds, QString* error);

QString FormatClientsBench(const QString& title, const QList<ClientsBenchRound>& rounds);

} // namespace tarvex
