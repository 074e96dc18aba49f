/*
 * Runs Qt's print and page set-up dialogs on a caller's printer through one template. It asks
 * DialogHook for an answer first and builds the real dialog only when there is none; both ways end
 * in the same record and the same test for acceptance.
 */
#include "reports/ui/PrintDialogs.h"

#include "foundation/ui/dialogs/DialogHook.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace tarvex {

namespace {

template <class Dialog> bool run(DialogKind kind, const QString& caption, QPrinter* printer, QWidget* parent)
{
    int answer = 0;
    if (!DialogHook::takeAnswer(QMessageBox::Cancel, &answer)) {
        Dialog dialog(printer, parent);
        dialog.setWindowTitle(caption);
        // Translated to message box buttons so that isYes judges a user's answer like a queued
        // one.
        answer = dialog.exec() == QDialog::Accepted ? QMessageBox::Ok : QMessageBox::Cancel;
    }
    DialogHook::record(kind, caption, printer->docName(), answer);
    return DialogHook::isYes(answer);
}

} // namespace

bool ExecPrintDialog(QPrinter* printer, QWidget* parent)
{
    return run<QPrintDialog>(DialogKind::Print, QStringLiteral("打印"), printer, parent);
}

bool ExecPageSetupDialog(QPrinter* printer, QWidget* parent)
{
    return run<QPageSetupDialog>(DialogKind::PageSetup, QStringLiteral("页面设置"), printer, parent);
}

} // namespace tarvex
