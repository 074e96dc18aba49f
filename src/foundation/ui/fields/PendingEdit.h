#pragma once

class QAbstractItemView;
class QWidget;

namespace tarvex {

// The cell editor open in a grid, null when none. Cell editors are the
// viewport's own children; a closed one stays hidden until it is deleted.
QWidget* OpenCellEditor(const QAbstractItemView* view);

// Hands a value still in the grid's open cell editor to the model and closes
// the editor, as the delegate does when the editor loses focus, whether or not
// the window has the focus. Saving, moving and closing call this first.
// False when the editor refused what it holds (an impossible date): it stays
// open with the text as typed, its message shown, and nothing reached the row.
bool CommitPendingEdit(QAbstractItemView* view);

// Closes the grid's open cell editor without handing its text to the model (as Esc does).
void RevertPendingEdit(QAbstractItemView* view);

} // namespace tarvex
