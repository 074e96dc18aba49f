// Times the instrument ledger's operations on a large database:
//   tarvex-bench --sqlite PATH | --pg CONNINFO [--generate N [--force]] [--runs R]
#include "bench/BenchProgram.h"
#include "foundation/base/LocalTimeZone.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    tarvex::PinLocalTimeZone(); // before any thread: dates convert without a look at the zone file
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvex-bench"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int rc = tarvex::RunBenchProgram(QCoreApplication::arguments(), out, err);
    out.flush();
    err.flush();
    return rc;
}
