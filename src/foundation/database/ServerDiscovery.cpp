/*
 * Gathers server addresses from four places: socket files in local folders, the fixed name
 * "localhost", PostgreSQL service files and the output of avahi-browse. Each source reduces its
 * findings to "host" or "host:port" text through the same helper, so a server found twice
 * collapses into one list entry. The parsers work on plain text or bytes and are separate from the
 * code that reads files or runs the tool. No server is contacted here, so a listed entry may still
 * refuse a connection.
 */
#include "foundation/database/ServerDiscovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace tarvex {

namespace {
// A port of 0 (not given or not a number) and the default 5432 both yield the bare host: "db" with
// 5433 becomes "db:5433", with 5432 just "db". One spelling per server is what lets addOnce
// recognise duplicates.
QString hostWithPort(const QString& host, int port)
{
    return port > 0 && port != 5432 ? host + QLatin1Char(':') + QString::number(port) : host;
}

void addOnce(QStringList* list, const QString& value)
{
    if (!value.isEmpty() && !list->contains(value))
        list->append(value);
}

// Blocks the calling thread. Starting, and ending after a kill, may each take up to a second on
// top of timeoutMs.
QByteArray runAvahi(const QStringList& arguments, int timeoutMs)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("avahi-browse"));
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(1000))
        return {};
    // A run that exceeds its time is killed, yet what it printed until then is still returned, so
    // slow networks give a partial list rather than none.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
    }
    return process.readAllStandardOutput();
}

// avahi-browse --parsable escapes ';' and other characters as \DDD (decimal).
QString unescape(const QByteArray& field)
{
    // Bytes are collected first and decoded as UTF-8 only at the end, because a character of
    // several bytes arrives as several escapes: \195\164 is one letter.
    QByteArray out;
    for (int i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok);
            if (ok && code < 256) {
                out.append(char(code));
                // Skips the three digits; the loop's own step passes the backslash. "a\059b"
                // becomes "a;b".
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromUtf8(out);
}
} // namespace

QStringList LocalServerSockets(const QStringList& folders)
{
    const QStringList where = folders.isEmpty()
                                  ? QStringList{QStringLiteral("/run/postgresql"),
                                                QStringLiteral("/var/run/postgresql"), QStringLiteral("/tmp")}
                                  : folders;
    // Anchored at both ends, so the lock file beside a socket (".s.PGSQL.5432.lock") does not
    // match.
    static const QRegularExpression socket(QStringLiteral(R"(^\.s\.PGSQL\.(\d+)$)"));
    QStringList out;
    QStringList seen;
    for (const QString& folder : where) {
        // On many systems /var/run is a link to /run. Comparing resolved paths reads such a folder
        // once, under the first name given; a folder that does not exist resolves to an empty path
        // and is skipped.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (canonical.isEmpty() || seen.contains(canonical))
            continue;
        seen << canonical;
        // Sockets are listed only with QDir::System, and their leading dot makes them hidden, so
        // both flags are needed.
        const QStringList entries = QDir(folder).entryList(QDir::System | QDir::Hidden | QDir::Files, QDir::Name);
        for (const QString& entry : entries) {
            const auto m = socket.match(entry);
            if (m.hasMatch())
                addOnce(&out, hostWithPort(folder, m.captured(1).toInt()));
        }
    }
    return out;
}

QStringList ServiceFileServers(const QString& text)
{
    QStringList out;
    QString host;
    int port = 0;
    bool inSection = false;
    // host and port may come in either order, so an entry can be added only when its section ends.
    // Clearing both keeps one section's port from reaching the next; keys before the first header
    // are dropped.
    const auto flush = [&] {
        if (inSection && !host.isEmpty())
            addOnce(&out, hostWithPort(host, port));
        host.clear();
        port = 0;
    };
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            flush();
            inSection = true;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("host"))
            host = value;
        else if (key == QLatin1String("port"))
            port = value.toInt();
    }
    // No header follows the last section, so it is closed here.
    flush();
    return out;
}

QStringList ServiceFileServers()
{
    QStringList files;
    const QString own = qEnvironmentVariable("PGSERVICEFILE");
    // A set variable replaces the default path instead of adding to it; the same holds for the
    // system's file below.
    files << (own.isEmpty() ? QDir::home().filePath(QStringLiteral(".pg_service.conf")) : own);
    const QString sysconf = qEnvironmentVariable("PGSYSCONFDIR");
    files << (sysconf.isEmpty() ? QStringLiteral("/etc/postgresql-common/pg_service.conf")
                                : QDir(sysconf).filePath(QStringLiteral("pg_service.conf")));
    QStringList out;
    for (const QString& path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // Reads at most 1 MiB of each file; entries beyond that are ignored.
        for (const QString& server : ServiceFileServers(QString::fromUtf8(f.read(1 << 20))))
            addOnce(&out, server);
    }
    return out;
}

QList<AnnouncedService> ParseAvahiBrowse(const QByteArray& output)
{
    // =;interface;protocol;name;type;domain;host;address;port;txt
    QList<AnnouncedService> out;
    for (const QByteArray& line : output.split('\n')) {
        // Only lines starting with '=' carry a resolved host and port.
        if (!line.startsWith('='))
            continue;
        // Split before unescaping: a ';' inside a name is still \059 here and cannot shift the
        // fields. Index 8 is the port, hence at least nine fields.
        const QList<QByteArray> f = line.split(';');
        if (f.size() < 9)
            continue;
        AnnouncedService s;
        s.domain = unescape(f[5]);
        s.host = unescape(f[6]);
        s.port = f[8].toInt();
        if (s.host.isEmpty())
            continue;
        bool known = false;
        // One service is reported per interface and IP protocol; these lines differ in fields that
        // are not kept, so they count as one.
        for (const AnnouncedService& o : out)
            known = known || (o.domain == s.domain && o.host == s.host && o.port == s.port);
        if (!known)
            out << s;
    }
    return out;
}

QList<AnnouncedService> BrowseAnnounced(const QString& type, const QString& domain, int timeoutMs)
{
    QStringList args{QStringLiteral("--parsable"), QStringLiteral("--resolve"), QStringLiteral("--terminate"),
                     QStringLiteral("--no-db-lookup")};
    if (!domain.isEmpty())
        args << QStringLiteral("--domain=") + domain;
    args << (type.isEmpty() ? QStringLiteral("--all") : type);
    return ParseAvahiBrowse(runAvahi(args, timeoutMs));
}

QStringList BrowseDomains(int timeoutMs)
{
    // Checked here so that an empty list means the tool is not installed; once it is, "local" is
    // there even if the run yields nothing.
    if (QStandardPaths::findExecutable(QStringLiteral("avahi-browse")).isEmpty())
        return {};
    QStringList out{QStringLiteral("local")};
    const QByteArray text = runAvahi(
        {QStringLiteral("--parsable"), QStringLiteral("--terminate"), QStringLiteral("--browse-domains")}, timeoutMs);
    // +;interface;protocol;domain
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> f = line.split(';');
        if (line.startsWith('+') && f.size() >= 4)
            addOnce(&out, unescape(f[3]));
    }
    return out;
}

QStringList DiscoverServers()
{
    QStringList out = LocalServerSockets();
    addOnce(&out, QStringLiteral("localhost"));
    for (const QString& s : ServiceFileServers())
        addOnce(&out, s);
    // Comes last and may block for the default timeout of three seconds; the sources before it
    // only read local files.
    for (const AnnouncedService& s : BrowseAnnounced(QStringLiteral("_postgresql._tcp"), {}))
        addOnce(&out, hostWithPort(s.host, s.port));
    return out;
}

} // namespace tarvex
