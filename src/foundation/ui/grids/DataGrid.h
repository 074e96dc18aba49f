#pragma once

#include "foundation/records/RecordSet.h"

#include <QTableView>

namespace tarvex {

// A grid bound to a RecordSet: the grid's current row and the record set's
// current row follow each other. When the record set refuses to leave a row
// (its save was refused) the grid stays on that row. A cell editor that
// refuses its text (an impossible date) stays open with the text as typed and
// the cursor where it is, until the text is mended or Esc brings back the cell.
class DataGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setRecordSet(RecordSet* rs);
    RecordSet* recordSet() const { return m_rs; }

    // Focus the cell of a field in the current row (after a refusal).
    void focusField(const QString& field);
    // Puts the cursor into the current row's first editable cell and opens its
    // editor, so that typing goes there (after adding a row). False when no cell is editable.
    bool editCurrentRow();
    // Widths fitted to captions and contents, within reason.
    void fitColumns(int maxWidth = 320);
    // The column takes the room the others leave, but never less than its fitted
    // width (a stretched column of the header shrinks to nothing in a narrow window). -1: none.
    void setStretchColumn(int column);
    // What the visible columns need side by side, with the row header and frame.
    int contentWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

protected:
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void stretch();

    void syncFromRecordSet();
    // Shows why the editor's text is refused and gives it the focus back.
    void refuseInput(QWidget* editor);
    bool m_refusing = false;
    bool m_refusalShown = false; // by the command now running
    RecordSet* m_rs = nullptr;
    bool m_syncing = false;
    int m_stretchColumn = -1;
    int m_stretchLeast = 0;
};

} // namespace tarvex
