#pragma once

#include "foundation/database/Database.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tarvex::test {

// A worksheet to write: rows from 1, each a map of column (1 = A) to value:
// QString a text, a number a number, a QDate a date cell ("yyyy-mm-dd").
struct TestSheet
{
    QString name;
    QMap<int, QMap<int, QVariant>> rows;
};

// A sheet laid out as the import expects: a title, headings in row 3, data from row 4.
TestSheet ImportSheet(const QString& name, const QList<QMap<int, QVariant>>& dataRows);

bool WriteTestWorkbook(const QString& path, const QList<TestSheet>& sheets);

// Writes a zip archive of the entries (name, content), as an .xlsx is one.
bool WriteZip(const QString& path, const QList<std::pair<QString, QByteArray>>& entries);
// The entries of a small valid .xlsx whose one sheet's XML is `sheetXml`.
QList<std::pair<QString, QByteArray>> MinimalXlsx(const QByteArray& sheetXml);

// Runs `tarvex-cli import` on args (the program name, the file, options) with
// the database option of params added; returns the exit status.
int RunImportCli(QStringList args, const ConnectionParams& params, QString* out, QString* err);

} // namespace tarvex::test
