/*
 * Writes rows to a workbook in the "Excel" folder and opens it with the desktop's program.
 * ExportModelToSpreadsheet turns a model into a row source and passes it to ExportToSpreadsheet,
 * which picks the path, runs the writer and reports the outcome. The writer calls back as it goes,
 * and that callback drives the progress dialog and carries the cancel request. Cancelling ends
 * silently, a failed write shows an error box, and a written file that nothing opens leads to a
 * notice with its location.
 */
#include "foundation/ui/grids/SpreadsheetExport.h"

#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/windows/WindowHelpers.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>

#include <algorithm>
#include <climits>
#include <memory>

namespace tarvex {

namespace {

constexpr int kShowAfterMs = 400;

// Takes the first title that is not blank: the file title, then the top rows cell by cell, then
// the sheet name.
QString titleOf(const SheetSettings& s)
{
    if (!s.fileTitle.trimmed().isEmpty())
        return s.fileTitle;
    for (const SheetRow& row : s.topRows) {
        for (const SheetCell& cell : row.cells) {
            if (!cell.text.trimmed().isEmpty())
                return cell.text;
        }
    }
    return s.sheetName;
}

// Restores the cursor however the export ends.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The workbook is there, only nothing here opens .xlsx files: say where it is and offer its folder.
void tellWhereSaved(QWidget* parent, const QString& path)
{
    int answer = QMessageBox::Ok;
    // When the hook supplies an answer, no box is built or shown; the answer is recorded and acted
    // on either way.
    if (!DialogHook::takeAnswer(QMessageBox::Ok, &answer)) {
        std::unique_ptr<QMessageBox> box(
            MakeSpreadsheetSavedBox(parent ? parent->window() : QApplication::activeWindow(), path));
        answer = box->exec();
    }
    DialogHook::record(DialogKind::Information, kSpreadsheetSavedCaption, SpreadsheetSavedText(path), answer);
    if (answer == QMessageBox::Open)
        OpenWithShell(QFileInfo(path).absolutePath());
}

} // namespace

QString SpreadsheetSavedText(const QString& path)
{
    return QStringLiteral("数据已导出到文件：\n%1\n\n本机没有可以打开 .xlsx 文件的程序，请用 Excel、WPS 或 LibreOffice "
                          "等表格程序打开它。")
        .arg(QDir::toNativeSeparators(path));
}

// The caller deletes the box; tellWhereSaved holds it in a unique_ptr.
QMessageBox* MakeSpreadsheetSavedBox(QWidget* parent, const QString& path)
{
    auto* box = new QMessageBox(QMessageBox::Information, kSpreadsheetSavedCaption, SpreadsheetSavedText(path),
                                QMessageBox::Open | QMessageBox::Ok, parent);
    box->button(QMessageBox::Open)->setText(kSpreadsheetOpenFolder);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box->setDefaultButton(QMessageBox::Ok);
    // Closing with Escape counts as the plain confirmation, so no folder opens.
    box->setEscapeButton(QMessageBox::Ok);
    return box;
}

SpreadsheetExport ExportToSpreadsheet(QWidget* parent, const SheetSettings& settings, const SheetRowSource& rows,
                                      qint64 rowCountHint)
{
    SpreadsheetExport out;
    const QString folder = AppSubFolder(QStringLiteral("Excel")); // tells the user when it cannot be made
    if (folder.isEmpty()) {
        out.sheet.error = QStringLiteral("建立文件夹失败！");
        return out;
    }
    const QString path = SpreadsheetFilePath(folder, titleOf(settings));

    // A maximum of 0 makes Qt show a busy indicator, used when the row count is unknown or zero.
    // Larger counts are capped because the dialog works with int.
    QProgressDialog progress(QStringLiteral("正在导出数据到Excel……"), QStringLiteral("取消"), 0,
                             rowCountHint > 0 ? int(std::min<qint64>(rowCountHint, INT_MAX)) : 0, parent);
    progress.setWindowTitle(QStringLiteral("导出Excel"));
    progress.setWindowModality(Qt::WindowModal);
    // Otherwise the dialog would reset and hide itself on reaching its maximum, though
    // rowCountHint is only an estimate and writing may go on.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumDuration(INT_MAX); // shown by the timer below, not by its own guess
    QElapsedTimer clock;
    clock.start();

    {
        // The inner block ends before any message box appears, so the user answers those with the
        // normal cursor.
        WaitCursor cursor;
        // Returning false asks the writer to stop. An export that ends within 400 ms never shows
        // the dialog.
        out.sheet = WriteSpreadsheet(path, settings, rows, [&](qint64 written) {
            if (!progress.isVisible() && clock.elapsed() > kShowAfterMs)
                progress.show();
            if (progress.isVisible()) {
                if (progress.maximum() > 0)
                    progress.setValue(int(std::min<qint64>(written, progress.maximum())));
                // Without this the window would not repaint and a click on the cancel button would
                // not arrive during the write.
                QCoreApplication::processEvents();
            }
            return !progress.wasCanceled();
        });
    }
    progress.close();

    if (out.sheet.cancelled)
        return out;
    if (!out.sheet.ok) {
        ShowNotice(QMessageBox::Critical, kSpreadsheetErrorCaption,
                   kSpreadsheetOpenError + QStringLiteral("\n") + out.sheet.error);
        return out;
    }
    // A file that could not be opened is still a successful export: sheet.ok stays true and only
    // opened is false.
    out.opened = OpenWithShell(out.sheet.path);
    if (!out.opened)
        tellWhereSaved(parent, out.sheet.path);
    return out;
}

SpreadsheetExport ExportModelToSpreadsheet(QWidget* parent, SheetSettings settings, const QAbstractItemModel* model,
                                           const QList<int>& modelColumns)
{
    QList<int> columns = modelColumns;
    if (columns.isEmpty()) {
        for (int c = 0; c < model->columnCount(); ++c)
            columns.append(c);
    }
    // Columns already in the settings are kept, so they must match the order of the model columns
    // chosen above.
    if (settings.columns.isEmpty()) {
        for (int c : columns)
            settings.columns.append(SheetColumn(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()));
    }
    return ExportToSpreadsheet(parent, settings, ModelRowSource(model, columns, settings.columns), model->rowCount());
}

} // namespace tarvex
