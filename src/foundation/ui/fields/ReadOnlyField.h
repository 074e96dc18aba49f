#pragma once

class QWidget;

namespace tarvex {

// Makes an edit page's field read-only or editable, and look it: a read-only box
// takes the window's colour instead of the white of a box that takes typing.
// Line edits, text edits and spin boxes keep their text selectable; other fields
// (combo boxes, check boxes) are disabled.
void SetFieldReadOnly(QWidget* field, bool readOnly);

} // namespace tarvex
