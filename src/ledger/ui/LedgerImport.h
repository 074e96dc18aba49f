#pragma once

#include <QSqlDatabase>

class QWidget;

namespace tarvex {

// "导入" of the ledger: asks for a workbook (the dialog opens in the
// application's Excel/ folder), reads and checks it with a progress window,
// shows the preview and writes on the user's word. True when instruments were
// written (the caller reopens its list); every message is shown here.
bool RunInstrumentImport(QWidget* parent, const QSqlDatabase& db, int catalogId, const QString& categoryName);

} // namespace tarvex
