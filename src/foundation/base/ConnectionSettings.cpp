/*
 * Reads and writes the connection part of ConfigParam.ini and opens databases from it.
 * ReadConnectionSettings fills the one shared Settings() object, ParamsFromSettings turns that
 * into engine parameters, and openAndPrepare opens the connection and brings its schema up to
 * date. ApplyConnectionConfig runs the whole change of database: it tries the new one under a
 * separate name, stores the file, then reconnects the main connection from that file, undoing the
 * earlier steps when a later one fails. The settings must be read before parameters are taken from
 * them.
 */
#include "foundation/base/ConnectionSettings.h"

#include "foundation/base/AppPaths.h"
#include "foundation/base/Cipher.h"
#include "foundation/base/IniFile.h"
#include "foundation/schema/Schema.h"

#include <QFile>
#include <QFileInfo>

namespace tarvex {

namespace {
const QString kConnect = QStringLiteral("DataBaseConnect");
const QString kSystem = QStringLiteral("system");

// The error pointer may be null; the text is then dropped.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// This string is descriptive only: ParamsFromSettings builds the parameters from the separate
// fields and opens SQLite for this type.
QString accessTemplate(const QString& path, const QString& password)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=") + path +
           QStringLiteral(";Jet OLEDB:Database Password=") + password + QStringLiteral(";Persist Security Info=False");
}
} // namespace

// Every caller shares this object and ReadConnectionSettings rewrites it in place, so whoever may
// need the old values must take a copy first.
RuntimeSettings& Settings()
{
    static RuntimeSettings settings;
    return settings;
}

QString ConfigFilePath()
{
    return AppFilePath(QStringLiteral("ConfigParam.ini"));
}

QString DefaultDatabasePath()
{
    return AppFilePath(QStringLiteral("Data/tarv.db"));
}

QString DefaultDatabasePassword()
{
#ifdef TARVEX_DEFAULT_DB_PASSWORD
    return QStringLiteral(TARVEX_DEFAULT_DB_PASSWORD);
#else
    return QStringLiteral("Tv6kQ2mX9pL4wZ8r");
#endif
}

// A missing file is not an error and selects the built-in database. On false the shared settings
// are already partly reset: the connection string is empty and the password is the default one,
// while other fields keep their earlier values.
bool ReadConnectionSettings(QString* error)
{
    RuntimeSettings& s = Settings();
    s.ConnectionString.clear();
    s.PassWord = DefaultDatabasePassword();
    // Each read puts these back to 30, so a value set by the program has to be set again
    // afterwards.
    s.InstrumentWakeDays = s.CertificateWakeDays = s.StandardWakeDays = 30;

    const QString path = ConfigFilePath();
    if (!QFileInfo::exists(path)) {
        // DatabaseType and the server fields keep what an earlier read left in them; that does no
        // harm because ParamsFromSettings looks at this flag first.
        s.ConfigFileFound = false;
        s.PasswordUndecipherable = false;
        s.ConnectionString = accessTemplate(DefaultDatabasePath(), s.PassWord);
        s.SqlQuoteChar = QLatin1Char('"');
        return true;
    }
    IniFile ini;
    QString readError;
    if (!ini.load(path, &readError)) {
        setError(error, QStringLiteral("无法读取配置文件 %1：%2").arg(path, readError));
        return false;
    }
    const QString typeText = ini.value(kConnect, QStringLiteral("DatabaseType")).trimmed();
    if (typeText.isEmpty()) {
        setError(error, QStringLiteral("配置文件 %1 没有指定数据库类型（DatabaseType）").arg(path));
        return false;
    }
    bool ok = false;
    // A number other than 0 or 1 passes here and leaves the connection string empty;
    // ParamsFromSettings is where it is refused.
    const int type = typeText.toInt(&ok);
    if (!ok) {
        setError(error, QStringLiteral("配置文件 %1 的数据库类型（DatabaseType）不是数字：%2").arg(path, typeText));
        return false;
    }
    s.ConfigFileFound = true;
    s.DatabaseType = type;
    s.DatabasePath = ini.value(kConnect, QStringLiteral("DatabasePath"));
    s.ServerName = ini.value(kConnect, QStringLiteral("ServerName"));
    s.DatabaseName = ini.value(kConnect, QStringLiteral("DatabaseName"));
    s.UserName = ini.value(kConnect, QStringLiteral("UserName"));
    const QString stored = ini.value(kConnect, QStringLiteral("PassWord"));
    // An empty result alone is ambiguous: the enciphered empty password also deciphers to nothing.
    // Hence the comparison below with a freshly enciphered empty text, which tells the two apart.
    s.PassWord = DecipherText(stored, configurationKey());
    // An empty stored value is the empty password; anything else that yields
    // nothing was not valid enciphered text.
    s.PasswordUndecipherable =
        !stored.trimmed().isEmpty() && s.PassWord.isEmpty() &&
        stored.trimmed().compare(EncipherText(QString(), configurationKey()), Qt::CaseInsensitive) != 0;
    s.SqlQuoteChar = QLatin1Char('\'');
    s.AutoStartService = ini.value(kSystem, QStringLiteral("AutoStartService")) == QLatin1String("ON");

    if (type == 0)
        s.ConnectionString = accessTemplate(s.DatabasePath, s.PassWord);
    else if (type == 1)
        s.ConnectionString = QStringLiteral("Provider=SQLOLEDB.1;Password=") + s.PassWord + QStringLiteral(";") +
                             QStringLiteral("Persist Security Info=True;") + QStringLiteral("User ID=") + s.UserName +
                             QStringLiteral(";") + QStringLiteral("Initial Catalog=") + s.DatabaseName +
                             QStringLiteral(";") + QStringLiteral("Data Source=") + s.ServerName;
    return true;
}

QString RedactedConnectionString(const RuntimeSettings& s)
{
    // The password is masked wherever its text occurs, so one that equals another value, such as
    // "Admin", hides that value as well.
    QString text = s.ConnectionString;
    // Replacing an empty string would insert the asterisks between all characters.
    if (!s.PassWord.isEmpty())
        text.replace(s.PassWord, QStringLiteral("******"));
    return text;
}

bool ParamsFromSettings(const RuntimeSettings& s, ConnectionParams* out, QString* error)
{
    // The result is built in a local and copied out at the end, so a failure leaves the caller's
    // parameters as they were.
    ConnectionParams p;
    if (!s.ConfigFileFound) {
        p.engine = Engine::SQLite;
        p.sqlitePath = DefaultDatabasePath();
    } else if (s.DatabaseType == 0) {
        p.engine = Engine::SQLite;
        // The connection string keeps the value as read; opening takes it trimmed.
        p.sqlitePath = s.DatabasePath.trimmed();
    } else if (s.DatabaseType == 1) {
        p.engine = Engine::PostgreSQL;
        if (!p.setServer(s.ServerName)) {
            setError(error, QStringLiteral("服务器名称中的端口无效：%1").arg(s.ServerName));
            return false;
        }
        p.database = s.DatabaseName.trimmed();
        p.user = s.UserName.trimmed();
        // Blanks can be part of a password, so it is not trimmed as the names are.
        p.password = s.PassWord;
    } else {
        setError(error, QStringLiteral("未知的数据库类型：%1").arg(s.DatabaseType));
        return false;
    }
    *out = p;
    return true;
}

namespace {
// On failure the connection is closed again, so no half-prepared database stays open under the
// name. The notice is filled only when the schema is too new, and only if the caller also passed
// error, from which it is copied.
bool openAndPrepare(const ConnectionParams& p, const QString& connectionName, bool isDefault, QString* error,
                    QString* notice = nullptr)
{
    if (!OpenDatabase(p, connectionName, error, isDefault))
        return false;
    // The built-in database gets the schema when new, with every right for Admin; an older one is upgraded, a
    // newer one refused.
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    bool tooNew = false;
    if (!PrepareSchema(db, isDefault, error, &tooNew, nullptr, NewDatabaseRights::AdminHoldsAll)) {
        if (tooNew && notice && error)
            *notice = *error;
        // Qt requires that no QSqlDatabase copy is still in use when a connection is removed, so
        // the local handle is emptied before the close.
        db = QSqlDatabase();
        CloseDatabase(connectionName);
        return false;
    }
    return true;
}
} // namespace

// Reads the file anew each time, so changes stored since the last call take effect. Only a missing
// file marks the database as the built-in one.
bool ConnectMainDatabase(QString* error, QString* notice)
{
    if (!ReadConnectionSettings(error))
        return false;
    ConnectionParams p;
    if (!ParamsFromSettings(Settings(), &p, error))
        return false;
    return openAndPrepare(p, QString::fromLatin1(MainConnectionName), !Settings().ConfigFileFound, error, notice);
}

bool ConnectConfiguredDatabase(const QString& connectionName, QString* error, ConnectionParams* used)
{
    if (!ReadConnectionSettings(error))
        return false;
    ConnectionParams p;
    if (!ParamsFromSettings(Settings(), &p, error))
        return false;
    // Filled before the attempt to open, so the caller learns the parameters even when opening
    // fails.
    if (used)
        *used = p;
    return openAndPrepare(p, connectionName, !Settings().ConfigFileFound, error);
}

// Writes the fields of the chosen type only, so the values of the other type stay in the file for
// a later change back. A config without a password leaves the stored one alone.
bool SaveConnectionConfig(const ConnectionConfig& config, QString* error)
{
    IniFile ini;
    const QString path = ConfigFilePath();
    QString readError;
    if (!ini.load(path, &readError)) {
        setError(error, QStringLiteral("无法读取配置文件 %1：%2").arg(path, readError));
        return false;
    }
    // Every value is checked before anything is written: a line break would
    // become a key of its own.
    QList<std::pair<QString, QString>> values;
    if (config.databaseType == 0)
        values << std::pair{QStringLiteral("DatabasePath"), config.databasePath};
    else
        values << std::pair{QStringLiteral("ServerName"), config.serverName}
               << std::pair{QStringLiteral("DatabaseName"), config.databaseName}
               << std::pair{QStringLiteral("UserName"), config.userName};
    for (const auto& [key, value] : values) {
        QString why;
        if (!ini.canHold(value, &why)) {
            setError(error, QStringLiteral("%1 无效：%2。配置文件未改动。").arg(key, why));
            return false;
        }
    }
    // A key that is absent is written even when its new value is empty.
    const auto writeIfChanged = [&](const QString& key, const QString& value) {
        if (!ini.contains(kConnect, key) || ini.value(kConnect, key) != value)
            ini.setValue(kConnect, key, value);
    };
    ini.setValue(kConnect, QStringLiteral("DatabaseType"), QString::number(config.databaseType));
    if (config.databaseType == 0) {
        writeIfChanged(QStringLiteral("DatabasePath"), config.databasePath);
    } else {
        writeIfChanged(QStringLiteral("ServerName"), config.serverName);
        writeIfChanged(QStringLiteral("DatabaseName"), config.databaseName);
        writeIfChanged(QStringLiteral("UserName"), config.userName);
    }
    // The enciphered form is compared through its plain text, so an unchanged
    // password keeps the stored text.
    const QString storedPlain = DecipherText(ini.value(kConnect, QStringLiteral("PassWord")), configurationKey());
    // The entry is also written when the file has none, even for an empty password, which is
    // stored as enciphered text.
    if (config.password && (!ini.contains(kConnect, QStringLiteral("PassWord")) || storedPlain != *config.password))
        ini.setValue(kConnect, QStringLiteral("PassWord"), EncipherText(*config.password, configurationKey()));
    QString writeError;
    if (!ini.save(path, &writeError)) {
        setError(error, QStringLiteral("无法写入配置文件 %1：%2").arg(path, writeError));
        return false;
    }
    return true;
}

// Reads into the caller's structures and leaves Settings() alone. False when there is no file or
// no database type in it; both structures are then unchanged.
bool LoadConnectionConfig(ConnectionConfig* connection, SystemConfig* system)
{
    IniFile ini;
    if (!ini.load(ConfigFilePath()) || !ini.exists())
        return false;
    const QString typeText = ini.value(kConnect, QStringLiteral("DatabaseType")).trimmed();
    if (typeText.isEmpty())
        return false;
    connection->databaseType = typeText.toInt();
    connection->databasePath = ini.value(kConnect, QStringLiteral("DatabasePath"));
    connection->serverName = ini.value(kConnect, QStringLiteral("ServerName"));
    connection->databaseName = ini.value(kConnect, QStringLiteral("DatabaseName"));
    connection->userName = ini.value(kConnect, QStringLiteral("UserName"));
    connection->password = DecipherText(ini.value(kConnect, QStringLiteral("PassWord")), configurationKey());
    system->autoStartService = ini.value(kSystem, QStringLiteral("AutoStartService")) == QLatin1String("ON");
    bool ok = false;
    const int days = ini.value(kSystem, QStringLiteral("WakeDays")).trimmed().toInt(&ok);
    // A missing or non-numeric entry keeps the value the caller's structure already had.
    if (ok)
        system->wakeDays = days;
    const int nums = ini.value(kSystem, QStringLiteral("WakeNums")).trimmed().toInt(&ok);
    if (ok)
        system->wakeNums = nums;
    return true;
}

namespace {
bool saveSystemConfig(const SystemConfig& system, QString* error)
{
    // Loaded from disk again, so that the connection values SaveConnectionConfig has just stored
    // are carried over and not overwritten with older ones.
    IniFile ini;
    const QString path = ConfigFilePath();
    QString why;
    if (!ini.load(path, &why)) {
        setError(error, QStringLiteral("无法读取配置文件 %1：%2").arg(path, why));
        return false;
    }
    ini.setValue(kSystem, QStringLiteral("AutoStartService"),
                 system.autoStartService ? QStringLiteral("ON") : QStringLiteral("OFF"));
    for (const auto& [key, value] : {std::pair{QStringLiteral("WakeDays"), system.wakeDays},
                                     std::pair{QStringLiteral("WakeNums"), system.wakeNums}}) {
        const QString text = QString::number(value);
        if (!ini.contains(kSystem, key) || ini.value(kSystem, key) != text)
            ini.setValue(kSystem, key, text);
    }
    if (!ini.save(path, &why)) {
        setError(error, QStringLiteral("无法写入配置文件 %1：%2").arg(path, why));
        return false;
    }
    return true;
}

// Puts ConfigParam.ini back as it was (removed when there was none).
void restoreConfigFile(bool existed, const QByteArray& bytes)
{
    const QString path = ConfigFilePath();
    if (!existed) {
        QFile::remove(path);
        return;
    }
    // The saved bytes go back raw, not through IniFile, so comments and line ends come back
    // exactly as they were read.
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}
} // namespace

// The returned stage tells how far it came. Connect and Stopped leave the configuration file and
// the main connection untouched; Store puts the file back where it had been changed; Switch also
// puts back the settings and reopens the former main database if there was one.
ApplyStage ApplyConnectionConfig(const ConnectionConfig& config, const SystemConfig& system, QString* error,
                                 const std::function<bool()>& beforeStore)
{
    // Works on a copy, so a failed trial leaves the shared settings alone.
    RuntimeSettings trial = Settings();
    // Without this flag ParamsFromSettings would ignore the type and return the built-in database.
    trial.ConfigFileFound = true;
    trial.DatabaseType = config.databaseType;
    trial.DatabasePath = config.databasePath;
    trial.ServerName = config.serverName;
    trial.DatabaseName = config.databaseName;
    trial.UserName = config.userName;
    // With no new password given, the trial uses the one already loaded.
    if (config.password)
        trial.PassWord = *config.password;
    ConnectionParams params;
    if (!ParamsFromSettings(trial, &params, error))
        return ApplyStage::Connect;
    // A name of its own lets the main connection stay open during the trial.
    const QString trialName = QStringLiteral("tarvex_settings_trial");
    // The new database must open and carry (or take, when older) this program's schema before anything is stored.
    bool reached = openAndPrepare(params, trialName, false, error);
    // The database is not treated as the built-in one here, so it may have opened without the
    // program's tables; a version of 0 or less means that. The handle passed is a temporary and is
    // gone before the connection is closed below.
    if (reached && DatabaseSchemaVersion(QSqlDatabase::database(trialName, false), error) <= 0) {
        if (error && error->isEmpty())
            *error = QStringLiteral("数据库中没有本程序的数据表");
        reached = false;
    }
    CloseDatabase(trialName);
    if (!reached)
        return ApplyStage::Connect;
    // The last point at which the change can be called off with nothing to undo; an empty hook
    // counts as agreement.
    if (beforeStore && !beforeStore())
        return ApplyStage::Stopped;

    const QString path = ConfigFilePath();
    const bool existed = QFileInfo::exists(path);
    QByteArray before;
    if (existed) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            setError(error, QStringLiteral("无法读取配置文件 %1：%2").arg(path, f.errorString()));
            return ApplyStage::Store;
        }
        // The bytes must be taken before the first save, which rewrites the file.
        before = f.readAll();
    }
    // The file is saved twice, so when the second save fails the first has already changed it and
    // must be undone too.
    if (!SaveConnectionConfig(config, error) || !saveSystemConfig(system, error)) {
        restoreConfigFile(existed, before);
        return ApplyStage::Store;
    }
    // A copy, not a reference: the reconnection below rewrites the shared object.
    const RuntimeSettings old = Settings();
    ConnectionParams oldParams;
    // Taken from the open connection before it is replaced, since the file now describes the new
    // database.
    const bool hadMain = ConnectionParamsOf(QString::fromLatin1(MainConnectionName), &oldParams);
    QString switchError;
    if (!ConnectMainDatabase(&switchError)) {
        restoreConfigFile(existed, before);
        Settings() = old;
        // Reopened from the remembered parameters. Its own error is not collected, so the caller
        // gets the reason the switch failed.
        if (hadMain)
            openAndPrepare(oldParams, QString::fromLatin1(MainConnectionName), false, nullptr);
        setError(error, switchError);
        return ApplyStage::Switch;
    }
    Settings().AutoStartService = system.autoStartService;
    // Set after the reconnection, which has just put this value back to 30.
    Settings().InstrumentWakeDays = system.wakeDays;
    return ApplyStage::Done;
}

} // namespace tarvex
