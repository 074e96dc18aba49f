#pragma once

#include <QSqlDatabase>
#include <QVariant>
#include <QWidget>
#include <functional>

class QTabWidget;

namespace tarvex {

// The ledger's register area: its command bar and one tab per register of the
// current instrument (calibrations, borrowing, repair, maintenance, checks,
// documents, accessories with their calibrations, stopping, scrapping), plus
// the tabs the ledger adds (the picture).
class RegisterArea : public QWidget
{
    Q_OBJECT
public:
    explicit RegisterArea(QSqlDatabase db, QWidget* parent = nullptr);
    ~RegisterArea() override;

    // Privilege 202: without it every register is read-only, the add and
    // delete commands are disabled and the command bar is hidden.
    void setEditable(bool editable);
    // Shows the registers of an instrument (its BianHao; null: none).
    void setInstrument(const QVariant& bianHao);
    // Saves every register with unsaved edits, in the fixed order. False when a
    // save was refused or failed (its message has been shown).
    bool postAll();
    bool hasUnsavedEdits() const;
    // The close questions of the registers, in their order, saving on OK.
    // False when a confirmed save failed (the window stays open).
    bool askToSaveOnClose();
    // A page of the ledger's own (the picture); the command bar hides while it shows.
    void addExtraTab(QWidget* page, const QString& caption);
    QTabWidget* tabs() const;

    // The instrument's code and name, for the exported sheets.
    void setIdentitySource(std::function<std::pair<QString, QString>()> source);

    // Called on every change of tab and by the bar's "保存": the ledger's PostAll.
    void setPostAllHandler(std::function<bool()> handler);
    // Called before a register row is added: saves the instrument when it is
    // being edited; false (after its message) when there is no instrument.
    void setInstrumentReadyCheck(std::function<bool()> check);

private:
    struct Private;
    Private* d;
};

} // namespace tarvex
