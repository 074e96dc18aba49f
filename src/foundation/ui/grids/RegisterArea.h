#pragma once

#include "foundation/records/EditSession.h"

#include <QSqlDatabase>
#include <QVariant>
#include <QWidget>
#include <functional>

class QTabWidget;

namespace tarvex {

class RegisterPanel;
struct RegisterActions;
struct RegisterSet;

// The register area of a record window: its command bar and one tab per
// register of the current master (a register with a nested one shares its tab
// with it), plus the tabs the window adds (the ledger's picture).
class RegisterArea : public QWidget
{
    Q_OBJECT
public:
    RegisterArea(const RegisterSet& set, QSqlDatabase db, QWidget* parent = nullptr);
    ~RegisterArea() override;

    const RegisterSet& registerSet() const;
    RegisterPanel* panel(int registerId) const;
    // The pickers, the files window and the account the columns' actions use.
    void setActions(const RegisterActions& actions);

    // Without the edit permission every register is read-only, the add and
    // delete commands are disabled and the command bar is hidden.
    void setEditable(bool editable);
    bool isEditable() const;
    // Shows the registers of a master (its key; null: none).
    void setMaster(const QVariant& key);
    // Saves every register with unsaved edits, in the fixed order. False when a
    // save was refused or failed (its message has been shown).
    bool postAll();
    bool hasUnsavedEdits() const;
    // The close questions of the registers, in their order, saving on OK.
    // False when a confirmed save failed (the window stays open).
    bool askToSaveOnClose();
    // The registers as the details of a window's edit session, in their post
    // order, with their close questions.
    QList<EditSession::Part> editParts() const;
    // Drops every row being added or edited (edits the account may no longer save).
    void cancelEdits();
    // Hands the values still in the registers' cell editors to their rows.
    bool commitEditors();
    // A page of the ledger's own (the picture); the command bar hides while it shows.
    void addExtraTab(QWidget* page, const QString& caption);
    QTabWidget* tabs() const;

    // The master's code and name, for the exported sheets.
    void setIdentitySource(std::function<std::pair<QString, QString>()> source);

    // Called on every change of tab and by the bar's "保存": the ledger's PostAll.
    void setPostAllHandler(std::function<bool()> handler);
    // Called before a row of a master's register is added: saves the master
    // when it is being edited; false (after its message) when there is none.
    void setMasterReadyCheck(std::function<bool()> check);

private:
    struct Private;
    Private* d;
};

} // namespace tarvex
