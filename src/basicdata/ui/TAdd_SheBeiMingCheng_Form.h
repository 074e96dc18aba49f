#pragma once

#include "foundation/ui/dialogs/TBase_Dialog.h"

class QLineEdit;
class QPushButton;

namespace tarvex {

class NameDictionary;

// The instrument-name dictionary's add dialog: names typed one after the
// other, each added to the dictionary window's list under the category the
// dialog was opened for. Unlike the picker's add dialog it has no category
// box and lets a name repeat.
class TAdd_SheBeiMingCheng_Form : public TBase_Dialog
{
    Q_OBJECT
public:
    TAdd_SheBeiMingCheng_Form(NameDictionary& dictionary, int catalogId, QWidget* parent = nullptr);

    int catalogId() const { return m_catalogId; }
    // "添 加": true when the name was added (the box is then empty for the next).
    bool addName();
    bool isModified() const { return m_modified; }
    int addedCount() const { return m_added; }

protected:
    bool canClose() override;

private:
    void startNewRecord();

    NameDictionary& m_dictionary;
    int m_catalogId;
    QLineEdit* m_name = nullptr;
    bool m_modified = false;
    int m_added = 0;
};

} // namespace tarvex
