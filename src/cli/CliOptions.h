#pragma once

#include "foundation/database/Database.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace tarvex {

// The connection the init, check, demo and upgrade commands open.
QString CliConnection();

// --sqlite PATH and --pg CONNINFO, shared by every command that opens a database.
void AddDatabaseOptions(QCommandLineParser& parser);

enum class CliParse { Go, Help, Bad };
// Adds --help, parses and refuses positional arguments beyond `positional`;
// `prefix` ("tarvex-cli export") leads the error lines. Help has been printed on Help.
CliParse ParseCommandLine(QCommandLineParser& parser, const QStringList& args, const QString& prefix, QTextStream& out,
                          QTextStream& err, int positional = 0);

// The database named by --sqlite or --pg. `given` tells whether one was named;
// false (after an error line) when the options are wrong.
bool DatabaseFromOptions(const QCommandLineParser& parser, const QString& prefix, QTextStream& err,
                         ConnectionParams* params, bool* given);

enum class CliConnect { Connected, BadArguments, Failed };
// Opens the database named on the command line, or else the configured one, as
// `connection`, upgrading a schema of an older version as the program does (a
// newer one is refused). On failure the connection is closed again and the
// error printed.
CliConnect ConnectFromOptions(const QCommandLineParser& parser, const QString& connection, const QString& prefix,
                              QTextStream& err, ConnectionParams* params);

} // namespace tarvex
