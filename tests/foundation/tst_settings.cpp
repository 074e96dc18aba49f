/*
 * Drives the reading and saving of connection settings through real files and compares the results
 * with exact strings and bytes. Each test runs in its own temporary folder, which the TARVEX_HOME
 * variable makes the application folder, and works on the one process-wide object that Settings()
 * returns. The usual path is to write a ConfigParam.ini, call ReadConnectionSettings or
 * SaveConnectionConfig, and then look at Settings() or at the file as it lies on disk. Further
 * tests use IniFile directly, because the saving tests rely on it changing one value and leaving
 * the remaining bytes alone.
 */
#include "foundation/base/AppPaths.h"
#include "foundation/base/Cipher.h"
#include "foundation/base/ConnectionSettings.h"
#include "foundation/base/IniFile.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;

namespace {
// The Qt Test macros return only from the function they stand in. A failure here is recorded and
// fails the test, but the calling test carries on with its next line.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(f.errorString()));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A file that can't be opened gives an empty array, just like an empty file. Comparing the result
// with non-empty content therefore still catches the failure.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QByteArray gbk(const QString& text)
{
    // GBK is not one of the encodings QStringConverter lists by value, so it is looked up by name
    // and needs a Qt build that supports it.
    QStringEncoder enc("GBK");
    // encode() does its work on conversion to QByteArray, which happens in this return while enc
    // still exists.
    return enc.encode(text);
}

// An INI file with comments, odd spacing and a blank line; "@" marks each line end.
QString handWrittenIni()
{
    // The blanks around "=" and after the 7 are deliberate: the tests check that they survive a
    // save, and that WakeDays reads back as " 7 " with both blanks.
    return QStringLiteral("; written by hand@[DataBaseConnect]@DatabaseType=0@DatabasePath = C:\\old.db@# a comment@@"
                          "[system]@AutoStartService=ON@WakeDays= 7 @");
}

// The owner, group and other bits, without Qt's "current user" bits.
QFileDevice::Permissions modeBits(const QString& path)
{
    // QFile::permissions also reports the ReadUser, WriteUser and ExeUser flags. Without this
    // mask, a file with mode 0600 would not compare equal to ReadOwner | WriteOwner.
    const QFileDevice::Permissions all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                         QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                         QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return QFile::permissions(path) & all;
}
} // namespace

// Qt Test calls the private slots as tests. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once for each row, with init() and cleanup() around
// every run.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noConfigFileUsesBuiltInDatabase();
    void fileDatabaseTypeKeepsPathVerbatim();
    void serverDatabaseTypeExactString();
    void otherNumericTypeGivesEmptyString();
    void blankTypeFailsAndKeepsSettings_data();
    void blankTypeFailsAndKeepsSettings();
    void typeNotANumberFails();
    void autoStartServiceComparedExactly_data();
    void autoStartServiceComparedExactly();
    void namesMatchWithoutCase();
    void passwordDeciphering_data();
    void passwordDeciphering();
    void readingTwiceGivesTheSame();
    void unreadableFileFails();

    void iniSetValueKeepsEverythingElse_data();
    void iniSetValueKeepsEverythingElse();
    void iniMissingFileStartsEmpty();
    void gbkFileReadAndWrittenBack();

    void saveWritesOwnerOnlyFile();
    void saveRewritesOnlyChangedKeys();
    void saveAlwaysWritesDatabaseType();
    void saveChangedPasswordEnciphered();
    void saveUnwritableFileFails();
    void saveRefusesValueFileCannotCarry_data();
    void saveRefusesValueFileCannotCarry();

private:
    // Valid only between init() and cleanup(), as m_home is null outside them.
    QString configPath() const { return m_home->filePath(QStringLiteral("ConfigParam.ini")); }
    void writeConfig(const QString& text) { writeBytes(configPath(), text.toUtf8()); }

    // Owns the folder on disk: destroying the object deletes the folder with everything a test
    // left in it.
    std::unique_ptr<QTemporaryDir> m_home;
};

// The order matters: the folder must exist before its path is published, and the path must be set
// before a test calls code that looks for the application folder. If a check fails here, Qt Test
// skips the test itself.
void TestSettings::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("TARVEX_HOME", m_home->path().toUtf8());
    // The settings outlive a single test, so values left by the one before would otherwise leak
    // into this one.
    Settings() = RuntimeSettings{};
}

// Runs after failed tests too, so neither the variable nor the folder is carried over into the
// next run.
void TestSettings::cleanup()
{
    qunsetenv("TARVEX_HOME");
    m_home.reset();
}

void TestSettings::noConfigFileUsesBuiltInDatabase()
{
    RuntimeSettings& s = Settings();
    // The wake days and the quote character start with values that differ from the expected 30 and
    // double quote. The checks below can then pass only if the read really sets them.
    s.InstrumentWakeDays = s.CertificateWakeDays = s.StandardWakeDays = 5;
    s.SqlQuoteChar = QLatin1Char('\'');
    QVERIFY(ReadConnectionSettings());

    // The expected path is built from the temporary folder and not from AppFolder(), so the next
    // check proves that AppFolder() follows TARVEX_HOME.
    const QString db = QDir::cleanPath(m_home->path()) + QStringLiteral("/Data/tarv.db");
    QCOMPARE(AppFolder() + QStringLiteral("/Data/tarv.db"), db);
    QCOMPARE(s.ConnectionString, QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=") + db +
                                     QStringLiteral(";Jet OLEDB:Database Password=") + DefaultDatabasePassword() +
                                     QStringLiteral(";Persist Security Info=False"));
    // The double quote belongs to the case without a file. A file with DatabaseType=0 gives a
    // single quote, although both use the same provider.
    QCOMPARE(s.SqlQuoteChar, QLatin1Char('"'));
    QCOMPARE(s.PassWord, DefaultDatabasePassword());
    QCOMPARE(s.InstrumentWakeDays, 30);
    QCOMPARE(s.CertificateWakeDays, 30);
    QCOMPARE(s.StandardWakeDays, 30);
    QVERIFY(!s.ConfigFileFound);
    // Reading never creates the file.
    QVERIFY(!QFile::exists(configPath()));

    // The built-in password: 16 letters and digits.
    QCOMPARE(DefaultDatabasePassword().size(), 16);
    // isLetterOrNumber() also accepts letters outside ASCII, such as Chinese characters, so the
    // limit of 128 is needed as well.
    for (const QChar c : DefaultDatabasePassword())
        QVERIFY(c.isLetterOrNumber() && c.unicode() < 128);
}

void TestSettings::fileDatabaseTypeKeepsPathVerbatim()
{
    const QString pw = QStringLiteral("口令pw1");
    // The path has two blanks on each side, which must reach both DatabasePath and the connection
    // string untouched. UserName=nobody is there to show that a file database ignores it: the
    // string keeps the user Admin.
    writeConfig(QStringLiteral("[DataBaseConnect]\r\nDatabaseType=0\r\nDatabasePath=  /srv/my data/仪器.db  \r\n"
                               "UserName=nobody\r\nPassWord=%1\r\n")
                    .arg(EncipherText(pw, configurationKey())));
    QVERIFY(ReadConnectionSettings());
    const RuntimeSettings& s = Settings();
    QCOMPARE(s.DatabaseType, 0);
    QCOMPARE(s.DatabasePath, QStringLiteral("  /srv/my data/仪器.db  "));
    QCOMPARE(s.PassWord, pw);
    QCOMPARE(s.ConnectionString,
             QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=  /srv/my data/仪器.db  "
                            ";Jet OLEDB:Database Password=口令pw1;Persist Security Info=False"));
    QCOMPARE(s.SqlQuoteChar, QLatin1Char('\''));
    QVERIFY(s.ConfigFileFound);
    QVERIFY(!s.PasswordUndecipherable);
}

// The file also carries a DatabasePath, which must not show up in the string for type 1. The whole
// string is compared, so the order of its parts and Persist Security Info=True are fixed too.
void TestSettings::serverDatabaseTypeExactString()
{
    writeConfig(QStringLiteral("[DataBaseConnect]\r\nDatabaseType=1\r\nDatabasePath=/not/used.db\r\nServerName=S\r\n"
                               "DatabaseName=D\r\nUserName=U\r\nPassWord=%1\r\n")
                    .arg(EncipherText(QStringLiteral("PW"), configurationKey())));
    QVERIFY(ReadConnectionSettings());
    const RuntimeSettings& s = Settings();
    QCOMPARE(s.DatabaseType, 1);
    QCOMPARE(s.ConnectionString, QStringLiteral("Provider=SQLOLEDB.1;Password=PW;Persist Security Info=True;User ID=U;"
                                                "Initial Catalog=D;Data Source=S"));
    QCOMPARE(s.SqlQuoteChar, QLatin1Char('\''));
    QCOMPARE(s.ServerName, QStringLiteral("S"));
    QCOMPARE(s.DatabaseName, QStringLiteral("D"));
    QCOMPARE(s.UserName, QStringLiteral("U"));
}

// A number other than 0 or 1 is not a read error: the read succeeds, stores the 2 and leaves the
// connection string empty. The refusal comes later, when ParamsFromSettings has to turn these
// settings into parameters.
void TestSettings::otherNumericTypeGivesEmptyString()
{
    writeConfig(QStringLiteral("[DataBaseConnect]\r\nDatabaseType=2\r\nDatabasePath=/x.db\r\n"));
    QVERIFY(ReadConnectionSettings());
    QCOMPARE(Settings().DatabaseType, 2);
    QVERIFY(Settings().ConnectionString.isEmpty());
    QCOMPARE(Settings().SqlQuoteChar, QLatin1Char('\''));
    ConnectionParams p;
    QString error;
    QVERIFY(!ParamsFromSettings(Settings(), &p, &error));
    QVERIFY(!error.isEmpty());
}

// Four ways to end up without a type: only blanks after "=", no key, no section, and nothing in
// the file at all. The last differs from a missing file, which makes the read succeed with the
// built-in database.
void TestSettings::blankTypeFailsAndKeepsSettings_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("blanks") << "[DataBaseConnect]\r\nDatabaseType=  \r\nDatabasePath=/new.db\r\nServerName=new\r\n"
                               "[system]\r\nAutoStartService=OFF\r\n";
    QTest::newRow("key missing") << "[DataBaseConnect]\r\nDatabasePath=/new.db\r\n";
    QTest::newRow("section missing") << "[system]\r\nAutoStartService=OFF\r\n";
    QTest::newRow("empty file") << "";
}

// A failed read is not free of effects. It clears the connection string and resets the password
// and the three wake days to their defaults, while the type, path, server fields, service flag and
// quote character keep what they had.
void TestSettings::blankTypeFailsAndKeepsSettings()
{
    QFETCH(QString, text);
    RuntimeSettings& s = Settings();
    // The old values differ from those in the rows: "/old.db" against "/new.db", "old" against
    // "new", and true against OFF. A read that stored part of the file before noticing the blank
    // type would be caught.
    s.DatabaseType = 1;
    s.DatabasePath = QStringLiteral("/old.db");
    s.ServerName = QStringLiteral("old");
    s.DatabaseName = QStringLiteral("olddb");
    s.UserName = QStringLiteral("olduser");
    s.PassWord = QStringLiteral("oldpw");
    s.AutoStartService = true;
    s.ConnectionString = QStringLiteral("old string");
    s.SqlQuoteChar = QLatin1Char('"');
    s.InstrumentWakeDays = s.CertificateWakeDays = s.StandardWakeDays = 7;
    writeConfig(text);

    QString error;
    QVERIFY(!ReadConnectionSettings(&error));
    QVERIFY(!error.isEmpty());
    QVERIFY(s.ConnectionString.isEmpty());
    QCOMPARE(s.PassWord, DefaultDatabasePassword());
    QCOMPARE(s.InstrumentWakeDays, 30);
    QCOMPARE(s.CertificateWakeDays, 30);
    QCOMPARE(s.StandardWakeDays, 30);
    QCOMPARE(s.DatabaseType, 1);
    QCOMPARE(s.DatabasePath, QStringLiteral("/old.db"));
    QCOMPARE(s.ServerName, QStringLiteral("old"));
    QCOMPARE(s.DatabaseName, QStringLiteral("olddb"));
    QCOMPARE(s.UserName, QStringLiteral("olduser"));
    QCOMPARE(s.AutoStartService, true);
    QCOMPARE(s.SqlQuoteChar, QLatin1Char('"'));
}

void TestSettings::typeNotANumberFails()
{
    writeConfig(QStringLiteral("[DataBaseConnect]\r\nDatabaseType=abc\r\n"));
    QString error;
    QVERIFY(!ReadConnectionSettings(&error));
    // The message has to quote the offending text, so that a user can find it in the file.
    QVERIFY(error.contains(QStringLiteral("abc")));
    QVERIFY(Settings().ConnectionString.isEmpty());
    // Connecting must fail as well, instead of falling back to the built-in database when the file
    // is bad.
    QVERIFY(!ConnectMainDatabase(&error));
}

// Only the value ON in capitals counts as true. Key names are matched without regard to case, but
// this value is not.
void TestSettings::autoStartServiceComparedExactly_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("expected");
    QTest::newRow("ON") << "AutoStartService=ON" << true;
    QTest::newRow("on") << "AutoStartService=on" << false;
    QTest::newRow("On") << "AutoStartService=On" << false;
    QTest::newRow("OFF") << "AutoStartService=OFF" << false;
    QTest::newRow("missing") << "WakeDays=3" << false;
}

void TestSettings::autoStartServiceComparedExactly()
{
    QFETCH(QString, line);
    QFETCH(bool, expected);
    // Starting from the opposite value proves that the read assigns the flag. In the "missing" row
    // it starts as true and must become false, so an absent key does not mean "leave it as it
    // was".
    Settings().AutoStartService = !expected;
    writeConfig(QStringLiteral("[DataBaseConnect]\r\nDatabaseType=0\r\nDatabasePath=/x.db\r\n[system]\r\n") + line +
                QStringLiteral("\r\n"));
    QVERIFY(ReadConnectionSettings());
    QCOMPARE(Settings().AutoStartService, expected);
}

// The section names and all the keys are spelled in another case than the code uses, while the
// values still have to come through as written.
void TestSettings::namesMatchWithoutCase()
{
    writeConfig(QStringLiteral("[DATABASECONNECT]\r\ndatabasetype=1\r\nSERVERNAME=srv\r\ndatabaseName=db\r\n"
                               "USERNAME=usr\r\npassword=%1\r\n[System]\r\nautostartservice=ON\r\n")
                    .arg(EncipherText(QStringLiteral("p"), configurationKey())));
    QVERIFY(ReadConnectionSettings());
    const RuntimeSettings& s = Settings();
    QCOMPARE(s.DatabaseType, 1);
    QCOMPARE(s.ServerName, QStringLiteral("srv"));
    QCOMPARE(s.DatabaseName, QStringLiteral("db"));
    QCOMPARE(s.UserName, QStringLiteral("usr"));
    QCOMPARE(s.PassWord, QStringLiteral("p"));
    QVERIFY(s.AutoStartService);
}

void TestSettings::passwordDeciphering_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<bool>("undecipherable");
    QTest::newRow("enciphered") << EncipherText(QStringLiteral("secret"), configurationKey()) << "secret" << false;
    // Hex digits must be accepted in either case, because a stored password may have been written
    // in lower case.
    QTest::newRow("lower-case hex") << EncipherText(QStringLiteral("secret"), configurationKey()).toLower() << "secret"
                                    << false;
    QTest::newRow("empty") << ""
                           << "" << false;
    QTest::newRow("not hex") << "XYZ-not-hex"
                             << "" << true;
    // The word contains s, r and t, which are not hex digits, so a password stored in the clear is
    // reported as undecipherable and not used as it is.
    QTest::newRow("plain text") << "secret"
                                << "" << true;
}

// A password that can't be deciphered does not fail the read. It becomes empty and sets
// PasswordUndecipherable, which is what tells this case apart from a password that was stored
// empty.
void TestSettings::passwordDeciphering()
{
    QFETCH(QString, stored);
    QFETCH(QString, plain);
    QFETCH(bool, undecipherable);
    writeConfig(QStringLiteral("[DataBaseConnect]\r\nDatabaseType=1\r\nServerName=s\r\nDatabaseName=d\r\nUserName=u\r\n"
                               "PassWord=") +
                stored + QStringLiteral("\r\n"));
    QVERIFY(ReadConnectionSettings());
    QCOMPARE(Settings().PassWord, plain);
    QCOMPARE(Settings().PasswordUndecipherable, undecipherable);
    // Matching up to ";Persist" ties down the end of the password too. For the "not hex" row the
    // string must begin with "Provider=SQLOLEDB.1;Password=;Persist".
    QVERIFY(Settings().ConnectionString.startsWith(QStringLiteral("Provider=SQLOLEDB.1;Password=") + plain +
                                                   QStringLiteral(";Persist")));
}

void TestSettings::readingTwiceGivesTheSame()
{
    writeConfig(QStringLiteral("[DataBaseConnect]\r\nDatabaseType=1\r\nServerName=s\r\nDatabaseName=d\r\nUserName=u\r\n"
                               "PassWord=%1\r\n[system]\r\nAutoStartService=ON\r\n")
                    .arg(EncipherText(QStringLiteral("pw"), configurationKey())));
    QVERIFY(ReadConnectionSettings());
    // This has to be a copy. A reference would name the same object as second below, and the
    // comparisons would check the settings against themselves.
    const RuntimeSettings first = Settings();
    // The wake days are changed between the reads to show that each read puts them back to 30 and
    // does not keep values set at run time.
    Settings().InstrumentWakeDays = 3;
    Settings().CertificateWakeDays = 4;
    Settings().StandardWakeDays = 5;
    QVERIFY(ReadConnectionSettings());
    const RuntimeSettings& second = Settings();
    QCOMPARE(second.ConnectionString, first.ConnectionString);
    QCOMPARE(second.PassWord, first.PassWord);
    QCOMPARE(second.SqlQuoteChar, first.SqlQuoteChar);
    QCOMPARE(second.AutoStartService, first.AutoStartService);
    QCOMPARE(second.InstrumentWakeDays, 30);
    QCOMPARE(second.CertificateWakeDays, 30);
    QCOMPARE(second.StandardWakeDays, 30);
}

void TestSettings::unreadableFileFails()
{
    // Root reads any file whatever its mode, so a folder stands in for an unreadable file.
    QVERIFY(QDir(m_home->path()).mkdir(QStringLiteral("ConfigParam.ini")));
    QString error;
    QVERIFY(!ReadConnectionSettings(&error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!ConnectMainDatabase(&error));
    // A missing file leads to the built-in database, but an unreadable one must not: the failed
    // connection may not leave a new database file behind.
    QVERIFY(!QFile::exists(DefaultDatabasePath()));
}

// Four edits, each with both kinds of line end, give eight rows. The expected text is the original
// with one change, so any other difference in the file fails the row.
void TestSettings::iniSetValueKeepsEverythingElse_data()
{
    QTest::addColumn<QString>("newline");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected"); // the original with "@" for its line end
    const QString original = handWrittenIni();
    QString replaced = original;
    // The key and the blank before "=" stay, and everything after "=" is replaced. "DatabasePath =
    // C:\old.db" becomes "DatabasePath =/new.db", without the blank that followed the sign.
    replaced.replace(QStringLiteral("DatabasePath = C:\\old.db"), QStringLiteral("DatabasePath =/new.db"));
    QString added = original;
    // A new key goes below the last non-blank line of its section, here the comment, and above the
    // blank line that separates it from [system].
    added.replace(QStringLiteral("# a comment@"), QStringLiteral("# a comment@ServerName=srv@"));
    // The original already ends with a line end, so the extra "@" in front of [Other] gives one
    // blank line between the sections.
    const QString appended = original + QStringLiteral("@[Other]@Key=v@");
    QString sameKeyOtherCase = original;
    // The row asks for "autostartservice" in "SYSTEM", yet the spelling in the file must stay:
    // only ON changes to OFF, and no second key or section appears.
    sameKeyOtherCase.replace(QStringLiteral("AutoStartService=ON"), QStringLiteral("AutoStartService=OFF"));
    for (const QString& nl : {QStringLiteral("\r\n"), QStringLiteral("\n")}) {
        const QByteArray tag = nl.size() == 2 ? "crlf" : "lf";
        QTest::newRow((tag + " replace").constData()) << nl << "DataBaseConnect"
                                                      << "DatabasePath"
                                                      << "/new.db" << replaced;
        QTest::newRow((tag + " key added to its section").constData()) << nl << "DataBaseConnect"
                                                                       << "ServerName"
                                                                       << "srv" << added;
        QTest::newRow((tag + " section added at end").constData()) << nl << "Other"
                                                                   << "Key"
                                                                   << "v" << appended;
        QTest::newRow((tag + " names in other case").constData()) << nl << "SYSTEM"
                                                                  << "autostartservice"
                                                                  << "OFF" << sameKeyOtherCase;
    }
}

void TestSettings::iniSetValueKeepsEverythingElse()
{
    QFETCH(QString, newline);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    const QString original = handWrittenIni();
    const QString path = m_home->filePath(QStringLiteral("t.ini"));
    writeBytes(path, QString(original).replace(QLatin1Char('@'), newline).toUtf8());

    IniFile ini;
    QVERIFY(ini.load(path));
    QVERIFY(ini.exists());
    QCOMPARE(ini.value(QStringLiteral("system"), QStringLiteral("WakeDays")), QStringLiteral(" 7 "));
    // The key exists, but under [system], so lookups must stay within the section they are given.
    QVERIFY(!ini.contains(QStringLiteral("DataBaseConnect"), QStringLiteral("AutoStartService")));
    ini.setValue(section, key, value);
    QCOMPARE(ini.value(section, key), value);
    QVERIFY(ini.save(path));
    QCOMPARE(readBytes(path), expected.replace(QLatin1Char('@'), newline).toUtf8());

    // A second object reads the file afresh, so the value must have come from disk and not from
    // the memory of the first.
    IniFile again;
    QVERIFY(again.load(path));
    QCOMPARE(again.value(section, key), value);
}

// For load() a missing file is a success with no content; exists() is how a caller tells the
// difference. The third argument of value() is returned for a key that isn't there.
void TestSettings::iniMissingFileStartsEmpty()
{
    const QString path = m_home->filePath(QStringLiteral("new.ini"));
    IniFile ini;
    QVERIFY(ini.load(path));
    QVERIFY(!ini.exists());
    QCOMPARE(ini.value(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("fallback")),
             QStringLiteral("fallback"));
    ini.setValue(QStringLiteral("DataBaseConnect"), QStringLiteral("DatabaseType"), QStringLiteral("1"));
    ini.setValue(QStringLiteral("system"), QStringLiteral("AutoStartService"), QStringLiteral("ON"));
    // This returns to the first section after [system] was added. The key must land below
    // DatabaseType=1 and not at the end of the file.
    ini.setValue(QStringLiteral("DataBaseConnect"), QStringLiteral("ServerName"), QStringLiteral("s"));
    QVERIFY(ini.save(path));
    // A new file gets CRLF line ends, one blank line between sections and none before the first.
    QCOMPARE(readBytes(path), QByteArray("[DataBaseConnect]\r\nDatabaseType=1\r\nServerName=s\r\n\r\n"
                                         "[system]\r\nAutoStartService=ON\r\n"));
}

// Files in GBK must be recognised without being told, and saving must keep their encoding. A file
// rewritten as UTF-8 would hold the right text and still fail the byte comparison at the end.
void TestSettings::gbkFileReadAndWrittenBack()
{
    const QString text =
        QStringLiteral("; 配置文件\r\n[DataBaseConnect]\r\nDatabaseType=0\r\nDatabasePath=D:\\数据\\计量.db\r\n"
                       "ServerName=服务器\r\n");
    const QByteArray bytes = gbk(text);
    {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8.decode(bytes); // decoding happens on conversion
        QVERIFY(utf8.hasError());                   // the fixture really is not UTF-8
    }
    writeBytes(configPath(), bytes);
    QVERIFY(ReadConnectionSettings());
    QCOMPARE(Settings().DatabasePath, QStringLiteral("D:\\数据\\计量.db"));
    QCOMPARE(Settings().ServerName, QStringLiteral("服务器"));

    IniFile ini;
    QVERIFY(ini.load(configPath()));
    ini.setValue(QStringLiteral("DataBaseConnect"), QStringLiteral("DatabasePath"), QStringLiteral("E:\\新库.db"));
    QVERIFY(ini.save(configPath()));
    QCOMPARE(readBytes(configPath()),
             gbk(QString(text).replace(QStringLiteral("D:\\数据\\计量.db"), QStringLiteral("E:\\新库.db"))));
}

// Saving has to tighten the mode of a file that is already there, here from 0644 to 0600, and not
// just choose a strict mode for new ones. The file holds the password, so group and others get no
// access.
void TestSettings::saveWritesOwnerOnlyFile()
{
    writeConfig(QStringLiteral("[system]\r\nWakeDays=5\r\n"));
    QVERIFY(QFile::setPermissions(configPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ConnectionConfig c;
    c.databaseType = 1;
    c.serverName = QStringLiteral("db.example:5432");
    c.databaseName = QStringLiteral("tarvex");
    c.userName = QStringLiteral("tarvex");
    c.password = QStringLiteral("s3cret");
    QString error;
    QVERIFY2(SaveConnectionConfig(c, &error), qPrintable(error));
    QCOMPARE(modeBits(configPath()), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A file that did not exist is created with the same mode.
    QVERIFY(QFile::remove(configPath()));
    QVERIFY2(SaveConnectionConfig(c, &error), qPrintable(error));
    QCOMPARE(modeBits(configPath()), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Reading the file back shows that the restricted file is still usable by its owner and that a
    // server name containing a colon and port survives.
    QVERIFY(ReadConnectionSettings());
    QCOMPARE(Settings().ServerName, c.serverName);
    QCOMPARE(Settings().PassWord, c.password);
}

void TestSettings::saveRefusesValueFileCannotCarry_data()
{
    QTest::addColumn<QByteArray>("file"); // as stored: UTF-8, or GBK
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value"); // of DatabasePath (type 0) or ServerName (type 1)
    QTest::addColumn<QString>("why");
    const QByteArray utf8 = "[DataBaseConnect]\r\nDatabaseType=0\r\nDatabasePath=/kept.db\r\n";
    // Written as it is, this value would end its line early and turn into two entries,
    // "ServerName=h" and "DatabaseType=0". The save must refuse it and not alter another setting
    // that way.
    QTest::newRow("server with a line break") << utf8 << 1 << "h\nDatabaseType=0"
                                              << "换行符";
    QTest::newRow("server with a carriage return") << utf8 << 1 << "h\rDatabasePath=/x.db"
                                                   << "换行符";
    QTest::newRow("path with a line break") << utf8 << 0 << "/a.db\nServerName=x"
                                            << "换行符";
    QTest::newRow("path with a tab") << utf8 << 0 << "/a\tb.db"
                                     << "控制字符";
    QStringEncoder gbk("GBK");
    const QByteArray gbkFile(
        gbk.encode(QStringLiteral("[DataBaseConnect]\r\nDatabaseType=0\r\nDatabasePath=/数据.db\r\n")));
    // The file is in GBK and would be saved in GBK, which has no code for this character. Saving
    // must fail instead of storing a substitute.
    QTest::newRow("GBK file, a character GBK lacks") << gbkFile << 0 << "/data\U0001F600.db"
                                                     << "GBK";
}

void TestSettings::saveRefusesValueFileCannotCarry()
{
    QFETCH(QByteArray, file);
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(QString, why);
    writeBytes(configPath(), file);
    ConnectionConfig c;
    c.databaseType = type;
    (type == 0 ? c.databasePath : c.serverName) = value;
    c.databaseName = QStringLiteral("d");
    c.userName = QStringLiteral("u");
    QString error;
    QVERIFY(!SaveConnectionConfig(c, &error));
    // Checking the reason, and not just the failure, makes sure that the value under test was
    // refused and not something else in the configuration.
    QVERIFY2(error.contains(why), qPrintable(error));
    QCOMPARE(readBytes(configPath()), file); // nothing written
}

void TestSettings::saveRewritesOnlyChangedKeys()
{
    // The stored password is lower-case hex: it deciphers to the same text, so
    // only a rewrite would turn it upper case.
    const QString storedPw = EncipherText(QStringLiteral("same"), configurationKey()).toLower();
    // Extra and WakeDays are not fields that this test sets on ConnectionConfig. They are in the
    // file to show that a save keeps entries it has no value for.
    const QString original =
        QStringLiteral("[DataBaseConnect]\r\nDatabaseType=1\r\nDatabasePath=/kept.db\r\nServerName=old\r\n"
                       "DatabaseName=d\r\nUserName=u\r\nPassWord=%1\r\nExtra=keep me\r\n\r\n"
                       "[system]\r\nAutoStartService=ON\r\nWakeDays=9\r\n")
            .arg(storedPw);
    writeConfig(original);
    ConnectionConfig c;
    c.databaseType = 1;
    c.serverName = QStringLiteral("new");
    c.databaseName = QStringLiteral("d");
    c.userName = QStringLiteral("u");
    c.password = QStringLiteral("same");
    QVERIFY(SaveConnectionConfig(c));
    QCOMPARE(QString::fromUtf8(readBytes(configPath())),
             QString(original).replace(QStringLiteral("ServerName=old"), QStringLiteral("ServerName=new")));

    // Switching to a file database leaves the server keys alone.
    ConnectionConfig f;
    // The server fields of f are left unset. Saving must not blank ServerName, DatabaseName or
    // UserName in the file, so that a later switch back to the server still finds them.
    f.databaseType = 0;
    f.databasePath = QStringLiteral("/other.db");
    f.password = QStringLiteral("same");
    QVERIFY(SaveConnectionConfig(f));
    // The expected text carries the change from the first save as well, since both saves act on
    // the same file. The password is still in lower-case hex, so neither save rewrote it.
    QCOMPARE(QString::fromUtf8(readBytes(configPath())),
             QString(original)
                 .replace(QStringLiteral("ServerName=old"), QStringLiteral("ServerName=new"))
                 .replace(QStringLiteral("DatabaseType=1"), QStringLiteral("DatabaseType=0"))
                 .replace(QStringLiteral("/kept.db"), QStringLiteral("/other.db")));
}

// The path in the file already matches, but the type is blank, which makes the read fail. The save
// must write the 0 explicitly, after which the same read succeeds.
void TestSettings::saveAlwaysWritesDatabaseType()
{
    writeConfig(QStringLiteral("[DataBaseConnect]\r\nDatabaseType=  \r\nDatabasePath=/x.db\r\n"));
    QString error;
    QVERIFY(!ReadConnectionSettings(&error));
    ConnectionConfig c;
    c.databaseType = 0;
    c.databasePath = QStringLiteral("/x.db");
    QVERIFY(SaveConnectionConfig(c));
    IniFile ini;
    QVERIFY(ini.load(configPath()));
    QCOMPARE(ini.value(QStringLiteral("DataBaseConnect"), QStringLiteral("DatabaseType")), QStringLiteral("0"));
    QCOMPARE(ini.value(QStringLiteral("DataBaseConnect"), QStringLiteral("DatabasePath")), QStringLiteral("/x.db"));
    QVERIFY(ReadConnectionSettings(&error));
    QCOMPARE(Settings().DatabasePath, QStringLiteral("/x.db"));
}

void TestSettings::saveChangedPasswordEnciphered()
{
    writeConfig(QStringLiteral("[DataBaseConnect]\r\nDatabaseType=1\r\nPassWord=%1\r\n")
                    .arg(EncipherText(QStringLiteral("old"), configurationKey())));
    ConnectionConfig c;
    c.databaseType = 1;
    c.serverName = QStringLiteral("s");
    c.databaseName = QStringLiteral("d");
    c.password = QStringLiteral("新密码9");
    QVERIFY(SaveConnectionConfig(c));
    IniFile ini;
    QVERIFY(ini.load(configPath()));
    const QString stored = ini.value(QStringLiteral("DataBaseConnect"), QStringLiteral("PassWord"));
    // Enciphering the same text with the same key must give the same result each time; this
    // comparison depends on it.
    QCOMPARE(stored, EncipherText(*c.password, configurationKey()));
    // The plain password must not appear in the file. It is searched for as UTF-8, the encoding
    // this file was written in.
    QVERIFY(!readBytes(configPath()).contains(c.password->toUtf8()));
    QVERIFY(ReadConnectionSettings());
    QCOMPARE(Settings().PassWord, *c.password);
}

// A folder in the place of the file makes the save fail. The last check shows that the folder is
// still there and was not replaced by a file.
void TestSettings::saveUnwritableFileFails()
{
    QVERIFY(QDir(m_home->path()).mkdir(QStringLiteral("ConfigParam.ini")));
    ConnectionConfig c;
    c.databaseType = 0;
    c.databasePath = QStringLiteral("/x.db");
    QString error;
    QVERIFY(!SaveConnectionConfig(c, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(configPath()).isDir());
}

// Supplies main() with a QCoreApplication, so the tests run without a display. The .moc file has
// to be included after the class because a class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
