#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarvex {

// Where PostgreSQL servers may be found, for the set-up wizard's "刷新" and the
// server browser. Every source fails silently: a source that finds nothing, or
// a tool that is not installed (avahi-browse), adds nothing. Servers are given
// as the wizard's server field takes them: "host" or "host:port".

// Sockets ".s.PGSQL.<port>" in the folders (default: /run/postgresql,
// /var/run/postgresql, /tmp) as "folder" (port 5432) or "folder:port".
QStringList LocalServerSockets(const QStringList& folders = {});

// The hosts of the entries of a PostgreSQL service file's text ([name], host=, port=).
QStringList ServiceFileServers(const QString& text);
// The user's service file (PGSERVICEFILE or ~/.pg_service.conf) and the system's
// (PGSYSCONFDIR or /etc/postgresql-common/pg_service.conf), read.
QStringList ServiceFileServers();

// One resolved line of `avahi-browse --parsable --resolve`.
struct AnnouncedService
{
    QString domain;
    QString host; // host name as announced, e.g. "lab-server.local"
    int port = 0;
};
QList<AnnouncedService> ParseAvahiBrowse(const QByteArray& output);
// Runs avahi-browse when it is installed, for at most timeoutMs. `type` is a
// DNS-SD service type ("_postgresql._tcp"), or empty for every service;
// `domain` empty for the default one.
QList<AnnouncedService> BrowseAnnounced(const QString& type, const QString& domain, int timeoutMs = 3000);
// The browse domains avahi knows ("local" among them), when it is installed.
QStringList BrowseDomains(int timeoutMs = 3000);

// Everything above for "刷新": local sockets, "localhost", service file
// entries, servers announced as _postgresql._tcp; each once, in that order.
QStringList DiscoverServers();

} // namespace tarvex
