/*
 * Builds an entry dialog from a descriptor and adds what is typed to the dictionary, one record at
 * a time. The constructor creates the boxes, loads the categories where the dictionary has them,
 * and starts an empty record. Saving hands the texts to AddDictionaryEntry and turns its outcome
 * into a message and a focus; after a success the boxes are emptied and listeners are told. The
 * modified flag, set by user input and reset for each new record, decides whether closing asks
 * first.
 */
#include "basicdata/ui/TAdd_Base_Form.h"

#include "access/Session.h"
#include "basicdata/ui/CatalogTreeCombo.h"
#include "foundation/base/Log.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/fields/LengthLimit.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvex {

// The kind must have an add-dialog descriptor, because the result of the lookup is dereferenced
// unchecked. m_dialog is a reference, so the descriptor has to outlive the dialog.
TAdd_Base_Form::TAdd_Base_Form(PickerKind kind, QWidget* parent) : TBase_Dialog(parent), m_dialog(*AddDialogOf(kind))
{
    setObjectName(m_dialog.className);
    setWindowTitle(m_dialog.caption);
    buildForm();
    if (m_catalog)
        loadCatalogs();
    // Last, so that the dialog opens unmodified whatever filling the category box did.
    startNewRecord();
}

void TAdd_Base_Form::buildForm()
{
    QFormLayout* form = makeEntryForm();

    if (m_dialog.hasCatalog) {
        m_catalog = new CatalogTreeCombo(this);
        m_catalog->setObjectName(QStringLiteral("Combo_Catalog"));
        connect(m_catalog, &CatalogTreeCombo::idChosen, this, &TAdd_Base_Form::markModified);
        form->addRow(m_dialog.catalogLabel, m_catalog);
    }
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Edit_Name"));
    m_name->setMaxLength(m_dialog.nameMaxLength);
    LengthLimit::attach(m_name, 0, m_dialog.nameLabel); // a paste that does not fit says so
    // textEdited is emitted for the user's typing and not for clear(), so emptying the boxes after
    // a save does not mark the new record as modified.
    connect(m_name, &QLineEdit::textEdited, this, &TAdd_Base_Form::markModified);
    form->addRow(m_dialog.nameLabel, m_name);
    // Without a code column m_code stays null, and the methods that use it test for that.
    if (!m_dialog.codeColumn.isEmpty()) {
        m_code = new QLineEdit(this);
        m_code->setObjectName(QStringLiteral("Edit_Code"));
        m_code->setMaxLength(m_dialog.codeMaxLength);
        LengthLimit::attach(m_code, 0, m_dialog.codeLabel);
        connect(m_code, &QLineEdit::textEdited, this, &TAdd_Base_Form::markModified);
        form->addRow(m_dialog.codeLabel, m_code);
    }

    m_save = layOutEntry(form, QStringLiteral("保存"), "Bt_Save");
    // Enter in a box saves: quick entry of several names.
    connect(m_save, &QPushButton::clicked, this, &TAdd_Base_Form::save);

    setMinimumWidth(360);
    resize(380, sizeHint().height());
    // The first box has the focus when the dialog opens.
    if (m_catalog)
        m_catalog->setFocus();
    else
        m_name->setFocus();
}

void TAdd_Base_Form::loadCatalogs()
{
    QList<CatalogEntry> entries;
    QString error;
    // A failed read is logged and the dialog still opens; save asks for a category when none is
    // chosen.
    if (!ReadCatalogEntries(MainDatabase(), QStringLiteral("J_SheBeiLieBie"), &entries, &error))
        WriteLog(error);
    m_catalog->setEntries(entries);
    // Starts with the first category when there is one.
    if (!entries.isEmpty())
        m_catalog->setCurrentId(entries.first().id);
}

void TAdd_Base_Form::startNewRecord()
{
    m_name->clear();
    if (m_code)
        m_code->clear();
    m_modified = false;
}

bool TAdd_Base_Form::save()
{
    // Takes away the "已保存" of the entry before, so it cannot stand beside a refusal of this one.
    showStatus({});
    if (m_catalog && !m_catalog->currentId().isValid()) {
        ShowRequired(m_dialog.catalogLabel);
        m_catalog->setFocus();
        return false;
    }
    NewDictionaryEntry entry;
    entry.name = m_name->text();
    entry.code = m_code ? m_code->text() : QString();
    if (m_catalog)
        entry.catalogId = m_catalog->currentId();
    const AddResult result = AddDictionaryEntry(MainDatabase(), m_dialog, entry, CurrentSession().CurrentAccount);
    switch (result.outcome) {
    case AddResult::Outcome::Added:
        // Key and count are updated before the signal below, so a slot that reads lastAddedKey or
        // addedCount sees this entry included.
        m_lastKey = result.key;
        ++m_added;
        // The chosen catalog stays for the next name.
        startNewRecord();
        // After startNewRecord, whose clearing leaves the status text alone.
        showStatus(QStringLiteral("已保存"));
        m_name->setFocus();
        emit entryAdded(result.key);
        return true;
    case AddResult::Outcome::EmptyCatalog:
        ShowRequired(m_dialog.catalogLabel);
        if (m_catalog)
            m_catalog->setFocus();
        return false;
    case AddResult::Outcome::EmptyName:
        ShowRequired(m_dialog.nameLabel);
        m_name->setFocus();
        return false;
    case AddResult::Outcome::Duplicate:
        ShowWarning(m_dialog.duplicateMessage);
        m_name->setFocus();
        return false;
    case AddResult::Outcome::Failed:
        break;
    }
    // Failed covers two cases: a refusal has a text meant for the user, while without one the
    // error goes to the log and the user gets the general save message.
    if (!result.refusal.isEmpty()) {
        ShowWarning(result.refusal);
        m_name->setFocus();
        return false;
    }
    WriteLog(result.error);
    ShowSaveError();
    return false;
}

bool TAdd_Base_Form::canClose()
{
    if (!m_modified)
        return true;
    switch (AskSaveChanges(QStringLiteral("数据已更改，是否保存？"))) {
    case SaveAnswer::Save:
        break;
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Cancel:
        return false;
    }
    // A refused save returns false and keeps the dialog open with the typed text. After a success
    // the boxes are empty and the dialog closes.
    return save();
}

} // namespace tarvex
