/*
 * Runs the whole import in one blocking call: choose a workbook, prepare a plan, preview it,
 * report the outcome. Each stage can end the run with false. Choosing no file, cancelling the
 * reading or leaving the preview unaccepted ends it silently, while an error or a workbook without
 * rows is reported first.
 */
#include "ledger/ui/LedgerImport.h"

#include "foundation/base/AppPaths.h"
#include "foundation/base/Log.h"
#include "foundation/ui/dialogs/FileDialogs.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "ledger/InstrumentImport.h"
#include "ledger/ui/TInstrumentImport_Form.h"

#include <QApplication>
#include <QDir>
#include <QProgressDialog>

#include <algorithm>

namespace tarvex {

bool RunInstrumentImport(QWidget* parent, const QSqlDatabase& db, int catalogId, const QString& categoryName)
{
    const QString folder = AppFilePath(QStringLiteral("Excel"));
    QDir().mkpath(folder); // when that fails the dialog starts where it would anyway
    const QString path =
        GetOpenFileName(parent, QStringLiteral("导入仪器"), folder, QStringLiteral("Excel 工作簿 (*.xls *.xlsx)"));
    if (path.isEmpty())
        return false;

    InstrumentImport import(db);
    ImportPlan plan;
    {
        // The braces destroy this window before a message or the preview opens. The range 0 to 0
        // shows a busy bar without a percentage.
        QProgressDialog progress(QStringLiteral("正在读取和检查工作簿…"), QStringLiteral("取消"), 0, 0, parent);
        progress.setObjectName(QStringLiteral("Progress_Read"));
        progress.setWindowTitle(kAppCaption);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(300);
        plan = import.prepare(path, catalogId, [&](int done, int) {
            progress.setLabelText(QStringLiteral("正在读取和检查工作簿…已读%1行").arg(done));
            // The reading runs on this thread, so without this the window would neither repaint
            // nor notice a click on its cancel button.
            QApplication::processEvents();
            return !progress.wasCanceled();
        });
    }
    if (plan.cancelled)
        return false;
    if (!plan.error.isEmpty()) {
        WriteLog(plan.error);
        ShowError(plan.error);
        return false;
    }
    // Without a row there is nothing to preview, unless a row's problem explains why.
    const bool rowProblems =
        std::any_of(plan.problems.cbegin(), plan.problems.cend(), [](const ImportProblem& p) { return p.row > 0; });
    if (plan.rows.isEmpty() && !rowProblems) {
        ShowInfo(ImportText::NothingImported);
        return false;
    }
    TInstrumentImport_Form preview(import, std::move(plan), categoryName, parent);
    if (preview.exec() != QDialog::Accepted)
        return false;
    // An accepted preview may still have written no instrument, so the count decides both the
    // message and the result.
    ShowInfo(preview.result().written > 0 ? ImportText::Done : ImportText::NothingImported);
    return preview.result().written > 0;
}

} // namespace tarvex
