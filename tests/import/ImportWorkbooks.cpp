/*
 * Builds workbooks for the import tests and runs the import command within the test process.
 * ImportSheet lays out cells in memory and WriteTestWorkbook turns such sheets into a real .xlsx.
 * For files that no spreadsheet library would write, MinimalXlsx supplies the parts around a given
 * sheet XML and WriteZip packs them. RunImportCli then runs the command on a file and hands back
 * its status and both output streams.
 */
#include "ImportWorkbooks.h"

#include "cli/ImportCommand.h"

#include <QDate>
#include <QFile>
#include <QTextStream>

#include <xlsxwriter.h>
#include <zip.h>

namespace tarvex::test {

TestSheet ImportSheet(const QString& name, const QList<QMap<int, QVariant>>& dataRows)
{
    TestSheet sheet;
    sheet.name = name;
    // Rows and columns count from 1 here: the title goes to F1 and the headings to A3 and C3. Row
    // 2 stays empty.
    sheet.rows[1][6] = QStringLiteral("仪器设备查询");
    sheet.rows[3][1] = QStringLiteral("统一编号");
    sheet.rows[3][3] = QStringLiteral("仪器名称");
    int row = 4;
    for (const auto& cells : dataRows)
        sheet.rows[row++] = cells;
    return sheet;
}

bool WriteTestWorkbook(const QString& path, const QList<TestSheet>& sheets)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    // The format belongs to the workbook and is freed with it. Date cells need it, because a date
    // is stored as a plain number and only the format shows it as a date.
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    for (const TestSheet& s : sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(book, s.name.toUtf8().constData());
        for (auto r = s.rows.cbegin(); r != s.rows.cend(); ++r) {
            for (auto c = r.value().cbegin(); c != r.value().cend(); ++c) {
                // The library counts from 0, so A3, held as row 3 and column 1, is written at (2,
                // 0).
                const lxw_row_t row = lxw_row_t(r.key() - 1);
                const lxw_col_t col = lxw_col_t(c.key() - 1);
                const QVariant& v = c.value();
                // The variant's type picks the kind of cell. Only QDate, double and int are told
                // apart; any other type, such as a 64-bit integer, is written as text.
                if (v.typeId() == QMetaType::QDate) {
                    const QDate d = v.toDate();
                    lxw_datetime dt = {d.year(), d.month(), d.day(), 0, 0, 0};
                    worksheet_write_datetime(ws, row, col, &dt, dateFormat);
                } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int) {
                    worksheet_write_number(ws, row, col, v.toDouble(), nullptr);
                } else {
                    worksheet_write_string(ws, row, col, v.toString().toUtf8().constData(), nullptr);
                }
            }
        }
    }
    // Closing writes the file and frees the workbook, so a path that cannot be written shows up
    // only here.
    return workbook_close(book) == LXW_NO_ERROR;
}

bool WriteZip(const QString& path, const QList<std::pair<QString, QByteArray>>& entries)
{
    int error = 0;
    // Truncating drops the entries of an archive already at this path; without it the new ones
    // would be added to the old.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    for (const auto& [name, content] : entries) {
        // libzip reads the buffer when the archive is closed: give it its own copy.
        void* copy = malloc(size_t(content.size()));
        memcpy(copy, content.constData(), size_t(content.size()));
        // The final 1 hands the copy to libzip, which frees it along with the source.
        zip_source_t* source = zip_source_buffer(z, copy, zip_uint64_t(content.size()), 1);
        // Once added, the source belongs to the archive. If adding fails it is still ours to free,
        // and discarding the archive leaves the file unwritten.
        if (!source || zip_file_add(z, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

QList<std::pair<QString, QByteArray>> MinimalXlsx(const QByteArray& sheetXml)
{
    // The parts lead to one another: the sheet's r:id "rId1" names the relationship whose target,
    // relative to xl/, is worksheets/sheet1.xml. Renaming one means changing the others.
    return {
        {QStringLiteral("[Content_Types].xml"),
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {QStringLiteral("xl/workbook.xml"),
         "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml},
    };
}

int RunImportCli(QStringList args, const ConnectionParams& p, QString* out, QString* err)
{
    // The list was passed by value, so adding the database option leaves the caller's list as it
    // was.
    if (p.engine == Engine::SQLite)
        args += {QStringLiteral("--sqlite"), p.sqlitePath};
    else
        args += {QStringLiteral("--pg"),
                 QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(p.host).arg(p.port).arg(p.database, p.user)};
    QTextStream outStream(out), errStream(err);
    const int rc = RunImportCommand(args, outStream, errStream);
    outStream.flush();
    errStream.flush();
    return rc;
}

} // namespace tarvex::test
