#pragma once

#include "foundation/database/Database.h"

#include <QString>
#include <functional>
#include <optional>

namespace tarvex {

// The process-wide run-time settings, read from ConfigParam.ini at start-up and
// written by the connection dialogs.
struct RuntimeSettings
{
    int DatabaseType = 0; // 0: SQLite file, 1: PostgreSQL server
    QString DatabasePath;
    QString ServerName; // "host" or "host:port"
    QString DatabaseName;
    QString UserName;
    QString PassWord; // plain; never logged or shown
    bool AutoStartService = false;
    QString ConnectionString; // the program's record of the settings; holds the password
    QChar SqlQuoteChar = QLatin1Char('"');
    int InstrumentWakeDays = 30;
    int CertificateWakeDays = 30;
    int StandardWakeDays = 30;

    bool ConfigFileFound = false;        // false: the built-in default database is used
    bool PasswordUndecipherable = false; // the stored password was not valid enciphered text
};

RuntimeSettings& Settings();

QString ConfigFilePath();          // AppFolder()/ConfigParam.ini
QString DefaultDatabasePath();     // AppFolder()/Data/tarv.db
QString DefaultDatabasePassword(); // built-in; only recorded in the connection string

// Reads ConfigParam.ini into Settings() and builds ConnectionString. Returns
// false when the file exists but cannot be read, when its DatabaseType is blank
// or missing, or when DatabaseType is not a number; error tells which.
bool ReadConnectionSettings(QString* error = nullptr);

// Where Settings() point: the SQLite file (the built-in default when no
// configuration file exists) or the PostgreSQL server. False for an unknown type.
bool ParamsFromSettings(const RuntimeSettings& s, ConnectionParams* out, QString* error);

// ConnectionString with the password masked, for messages.
QString RedactedConnectionString(const RuntimeSettings& s);

// Reads the settings and (re)opens the main connection. The built-in default
// database is created with its schema and initial rows when missing; a
// database of an older schema version is upgraded. A database of a newer
// version is refused: notice then gets the text the user is shown.
bool ConnectMainDatabase(QString* error = nullptr, QString* notice = nullptr);

// Opens a database given on a command line or, without one, the configured one,
// under connectionName. Creates the built-in default when missing; upgrades or
// refuses as ConnectMainDatabase.
bool ConnectConfiguredDatabase(const QString& connectionName, QString* error, ConnectionParams* used = nullptr);

// Writes ConfigParam.ini: only the keys whose values differ from the file's,
// except DatabaseType, which is always written. Other keys stay untouched.
struct ConnectionConfig
{
    int databaseType = 0;
    QString databasePath;
    QString serverName, databaseName, userName;
    std::optional<QString> password; // unset: keep the stored one
};
bool SaveConnectionConfig(const ConnectionConfig& config, QString* error = nullptr);

// The section `system` of ConfigParam.ini, as the parameter dialog shows it.
struct SystemConfig
{
    bool autoStartService = false;
    int wakeDays = 1;
    int wakeNums = 1;
};
// What ConfigParam.ini holds: false when there is no file or its DatabaseType is
// blank (the dialog then shows type 0). Values missing or not whole numbers keep
// the defaults of the structures.
bool LoadConnectionConfig(ConnectionConfig* connection, SystemConfig* system);

// Tries the settings on a connection of their own first. Only when that works
// are they stored (ConnectionConfig as SaveConnectionConfig; AutoStartService
// always written, WakeDays and WakeNums when changed), the run-time settings
// updated and the main connection reopened on them. On any failure the old
// file, the old run-time settings and the old main connection stay; error says
// why and `stage` which step failed. `beforeStore`, when given, runs once the new
// database was reached and before anything is stored; false stops there (Stopped).
enum class ApplyStage { Connect, Stopped, Store, Switch, Done };
ApplyStage ApplyConnectionConfig(const ConnectionConfig& config, const SystemConfig& system, QString* error = nullptr,
                                 const std::function<bool()>& beforeStore = {});

} // namespace tarvex
