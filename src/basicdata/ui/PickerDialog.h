#pragma once

#include "basicdata/PickerList.h"
#include "foundation/ui/dialogs/TBase_Dialog.h"

class QAction;
class QLineEdit;
class QMenu;
class QHBoxLayout;
class QPushButton;

namespace tarvex {

class DataGrid;

// A modal picker over one dictionary, configured by its descriptor: a search
// box (or a name box and a code box) that narrows the list as the user types,
// a read-only grid, and with the picker's right the add and delete commands.
// Enter or a double click chooses the current entry, Esc cancels.
class PickerDialog : public TBase_Dialog
{
    Q_OBJECT
public:
    const PickerDescriptor& descriptor() const { return m_list.descriptor(); }
    PickerList& list() { return m_list; }
    bool canEdit() const { return m_canEdit; }

    // After OK: the chosen entry's name and key (empty when the list was empty).
    QString chosenName() const { return m_chosenName; }
    QVariant chosenKey() const { return m_chosenKey; }

    void choose();
    // Opens the add dialog modally; afterwards the entry added last is current.
    void addEntries();
    // Asks, then deletes the current entry.
    void deleteCurrent();

protected:
    PickerDialog(PickerKind kind, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void offerAddWhenEmpty();
    void narrow();
    void showAdded(const QVariant& key);
    void listFailed();

    PickerList m_list;
    bool m_canEdit = false;
    QLineEdit* m_search = nullptr;  // search and tool-name shapes
    QLineEdit* m_nameBox = nullptr; // two-box shape
    QLineEdit* m_codeBox = nullptr;
    DataGrid* m_grid = nullptr;
    QPushButton* m_add = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_menuAdd = nullptr;
    QAction* m_menuDelete = nullptr;
    QString m_chosenName;
    QVariant m_chosenKey;
};

} // namespace tarvex
