#pragma once

#include "TestDatabase.h"

#include <QString>
#include <QStringList>

namespace tarvex::test {

// What a tarvex-cli command printed and returned.
struct CliResult
{
    int rc = -1;
    QString out;
    QString err;
};

// Runs "tarvex-cli ARGS" in the test's process; input is what it reads on stdin.
CliResult RunCliCommand(const QStringList& args, QString input = {});

// The command-line options that name the test database.
QStringList CliDatabaseArgs(const TestDatabase& t);

} // namespace tarvex::test
