#pragma once

#include "basicdata/Pickers.h"
#include "foundation/ui/dialogs/TBase_Dialog.h"

class QLineEdit;
class QPushButton;

namespace tarvex {

class CatalogTreeCombo;

// The add dialog of a picker: one new entry at a time, typed into its boxes;
// "保存" adds it, says "已保存" beside the buttons and empties the boxes for the next, "取消" closes.
// Configured by the dictionary's add-dialog descriptor.
class TAdd_Base_Form : public TBase_Dialog
{
    Q_OBJECT
public:
    explicit TAdd_Base_Form(PickerKind kind, QWidget* parent = nullptr);

    const AddDialogDescriptor& descriptor() const { return m_dialog; }
    // Runs the save; true when the entry was added.
    bool save();
    bool isModified() const { return m_modified; }
    // The key of the entry added last (invalid when none was added yet) and how many were added.
    QVariant lastAddedKey() const { return m_lastKey; }
    int addedCount() const { return m_added; }

signals:
    // Each entry as it is added, so the list behind shows it while the dialog stays open.
    void entryAdded(const QVariant& key);

protected:
    bool canClose() override;

private:
    void buildForm();
    void loadCatalogs();
    // Typing the next entry takes away the word about the one saved.
    void markModified()
    {
        m_modified = true;
        showStatus({});
    }
    void startNewRecord();

    const AddDialogDescriptor& m_dialog;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_code = nullptr;
    CatalogTreeCombo* m_catalog = nullptr;
    QPushButton* m_save = nullptr;
    bool m_modified = false;
    QVariant m_lastKey;
    int m_added = 0;
};

} // namespace tarvex
