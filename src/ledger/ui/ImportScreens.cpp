/*
 * Registers two screens that show the import preview filled from the database's own instruments.
 * The instrument query's rows are streamed through a renaming source into a workbook in the temp
 * folder, and that workbook is then read back by the import, so the form gets a plan prepared from
 * a real file. Registration passes lambdas that build the form when they are called.
 */
#include "ledger/ui/ImportScreens.h"

#include "foundation/database/Database.h"
#include "foundation/sheets/Spreadsheet.h"
#include "foundation/ui/windows/ScreenCatalog.h"
#include "ledger/InstrumentImport.h"
#include "ledger/InstrumentQuery.h"
#include "ledger/ui/TInstrumentImport_Form.h"

#include <QDir>
#include <QSqlQuery>

namespace tarvex {

namespace {

// The demo's instruments as the query exports them, under new codes; with
// faults, a few rows carry the mistakes a hand-kept sheet has.
QWidget* makePreview(bool withFaults)
{
    const QSqlDatabase db = MainDatabase();
    InstrumentQueryStatement statement;
    QueryTotals totals;
    QSqlQuery rows(db);
    QString error;
    BuildInstrumentQuery(db, {}, &statement, &error);
    ReadQueryTotals(db, statement, &totals, &error);
    OpenQueryRows(db, statement, QueryReadOrder({}, statement), &rows, &error);
    const SheetRowSource source = QueryRowSource(&rows, InstrumentQueryColumns());
    int n = 0;
    QString secondCode;
    // Wraps the query's source: each call fetches one row, changes it in place and returns false
    // once the query is exhausted. It captures locals by reference, so it must be used up before
    // this function returns.
    const SheetRowSource renamed = [&](QVariantList& row) {
        if (!source(row))
            return false;
        ++n;
        row[0] = QStringLiteral("N-") + row[0].toString();
        // A figure wrapped in words, so that the cell is not a plain number.
        if (withFaults && n == 3)
            row[9] = QStringLiteral("约1200元");
        // February has no 30th day, so the text looks like a date but names none.
        if (withFaults && n == 5)
            row[21] = QStringLiteral("2024-02-30");
        if (withFaults && n == 8)
            row[0] = QStringLiteral("N-") +
                     ScalarValue(db, Dialect(db).limitOne(QStringLiteral("SELECT SheBeiBianHao FROM D_YiQiSheBei "
                                                                         "ORDER BY SheBeiBianHao")))
                         .toString();
        // Taken after the prefix was added, so row 9 can repeat exactly the code that row 2 has in
        // the sheet.
        if (n == 2)
            secondCode = row[0].toString();
        if (withFaults && n == 9)
            row[0] = secondCode;
        return true;
    };
    const QString path = QDir::temp().filePath(withFaults ? QStringLiteral("tarvex-shots-import-faults.xlsx")
                                                          : QStringLiteral("tarvex-shots-import.xlsx"));
    // The rows are pulled through the lambda here, which is why the query had to be opened first.
    WriteSpreadsheet(path, QuerySheetSettings(totals, QStringLiteral("Admin"), QDateTime::currentDateTime()), renamed);
    const int category =
        ScalarValue(db,
                    Dialect(db).limitOne(QStringLiteral("SELECT ID FROM J_YiQiType WHERE ParentID = 0 ORDER BY ID")))
            .toInt();
    const QString name = ScalarValue(db, QStringLiteral("SELECT Name FROM J_YiQiType WHERE ID = :ID"),
                                     {{QStringLiteral(":ID"), category}})
                             .toString();
    InstrumentImport import(db);
    ImportPlan plan = import.prepare(path, category);
    return new TInstrumentImport_Form(import, std::move(plan), name);
}

} // namespace

void RegisterImportScreens()
{
    AddScreen({QStringLiteral("import-preview"), [] { return makePreview(false); }, QSize(1000, 640), {}});
    AddScreen({QStringLiteral("import-preview-problems-1366"), [] { return makePreview(true); }, QSize(1366, 768), {}});
}

} // namespace tarvex
