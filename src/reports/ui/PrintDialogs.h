#pragma once

class QPrinter;
class QWidget;

namespace tarvex {

// The print and page set-up dialogs through DialogHook: a queued answer (Yes/Ok:
// accept with the printer as it is set, anything else: cancel) or quiet mode
// (cancel) stands in for the user. True when accepted.
bool ExecPrintDialog(QPrinter* printer, QWidget* parent);
bool ExecPageSetupDialog(QPrinter* printer, QWidget* parent);

} // namespace tarvex
