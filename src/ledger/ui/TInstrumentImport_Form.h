#pragma once

#include "foundation/ui/dialogs/TBase_Dialog.h"
#include "ledger/InstrumentImport.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QTreeWidget;

namespace tarvex {

// The import's preview: the instruments to be imported sheet by sheet, every
// problem with its sheet, row, column and reason, and "导入", which writes them
// all in one transaction with a progress window that can cancel. Accepted once
// the instruments are written.
class TInstrumentImport_Form : public TBase_Dialog
{
    Q_OBJECT
public:
    TInstrumentImport_Form(InstrumentImport import, ImportPlan plan, const QString& categoryName,
                           QWidget* parent = nullptr);

    const ImportPlan& plan() const { return m_plan; }
    const ImportResult& result() const { return m_result; }
    QTreeWidget* rowList() const { return m_rows; }
    QTableWidget* problemList() const { return m_problems; }
    QPushButton* importButton() const { return m_importButton; }

    // The row list shows the first rows only: a million tree items would not fit in memory.
    // Every row is checked and imported; the problems list names each faulty one.
    static constexpr int MaxListedRows = 10'000;

    // Writes the plan (the "导入" button); true when everything was written.
    bool runImport();

private:
    void fillRows();
    void fillProblems();

    InstrumentImport m_import;
    ImportPlan m_plan;
    ImportResult m_result;
    QLabel* m_summary = nullptr;
    QTreeWidget* m_rows = nullptr;
    QTableWidget* m_problems = nullptr;
    QPushButton* m_importButton = nullptr;
};

} // namespace tarvex
