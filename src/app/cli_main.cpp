#include "cli/Cli.h"
#include "foundation/base/LocalTimeZone.h"
#include "foundation/sheets/PartialFiles.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    tarvex::PinLocalTimeZone(); // before any thread: dates convert without a look at the zone file
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvex-cli"));
    tarvex::RemoveStalePartialFiles(); // backups and exports killed half-way last time
    QTextStream out(stdout);
    QTextStream err(stderr);
    QTextStream in(stdin);
    const int rc = tarvex::RunCli(QCoreApplication::arguments(), out, err, in);
    out.flush();
    err.flush();
    return rc;
}
