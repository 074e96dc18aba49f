#pragma once

#include "foundation/base/TParaPack.h"
#include "foundation/ui/windows/RecordLedgerWindow.h"
#include "ledger/InstrumentRules.h"
#include "ledger/LedgerStore.h"

class QMdiArea;

namespace tarvex {

class CatalogTreeView;
class LedgerEditPage;
class LedgerListPage;
class PicturePanel;
class InstrumentRegisterArea;
class CommandHost;

// The instrument ledger "仪器设备台帐": the category tree on the left, the
// edit page and the list of the selected category's instruments, and below
// them the registers and the picture of the current instrument.
class TForm_EquipmentCurtain : public RecordLedgerWindow
{
    Q_OBJECT
public:
    explicit TForm_EquipmentCurtain(const TParaPack& request = {}, QWidget* parent = nullptr,
                                    QSqlDatabase db = MainDatabase());
    ~TForm_EquipmentCurtain() override;

    // The open ledger window, null when none is open (dictionary editors test it).
    static TForm_EquipmentCurtain* openWindow();

    const TParaPack& request() const { return m_request; }
    LedgerListModel* recordSet() const { return m_rs; }
    CatalogTreeView* tree() const { return m_tree; }
    LedgerEditPage* editPage() const { return m_edit; }
    LedgerListPage* listPage() const { return m_list; }
    InstrumentRegisterArea* registerArea() const { return m_registers; }
    PicturePanel* picturePanel() const { return m_picture; }
    const InstrumentRules& rules() const { return m_rules; }
    bool canEditCalibrationDate() const { return m_canEditCalibrationDate; }

    // The toolbar's commands.
    void insertInstrument() { insertRecord(); }
    void cancelInstrument() { cancelRecord(); }
    void deleteInstrument() { deleteRecord(); }
    void importInstruments();

    // Saves the instrument being edited with its picture; false when refused or failed.
    bool saveInstrument();
    // Moves the list to the instrument; false when it is not listed.
    bool locateInstrument(const QVariant& bianHao);
    // Selects the category in the tree (which reopens the list).
    bool selectCategory(int catalogId);
    // Finds the next (or previous) listed instrument whose shown texts contain the text.
    bool findInList(const QString& text, bool forward = true);
    // Sorts the list as a click on the field's title does.
    void sortBy(const QString& field, bool add);

    // The new account's rights apply at once; when it may not edit, what the
    // previous account left unsaved is asked about as on closing, then dropped.
    void sessionChanged() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

    bool saveRecord() override { return saveInstrument(); }
    bool hasPendingExtra() const override;
    bool commitEdits() override;
    void discardExtra() override;
    bool prepareInsert() override;
    void masterShown(const QVariant& key, bool inserting) override;
    void registersSaved() override;
    void permissionsApplied() override;
    void focusRefused(const Refusal& refusal) override;

private:
    void buildLayout();
    void readRights();
    void catalogChanged(int id);
    void showLinked();
    void derivedValuesChanged();
    void layoutRegisterArea();

    TParaPack m_request;
    InstrumentRules m_rules;
    LedgerStore m_store;
    LedgerListModel* m_rs;
    CatalogTreeView* m_tree = nullptr;
    LedgerEditPage* m_edit = nullptr;
    LedgerListPage* m_list = nullptr;
    InstrumentRegisterArea* m_registers = nullptr;
    PicturePanel* m_picture = nullptr;
    bool m_canEditCalibrationDate = false;
    bool m_derivedRefreshPending = false; // the linked information waits until the save is done
    int m_shownCatalog = -1;              // the category whose instruments the list shows
};

// Opens the ledger (once) in the MDI area, maximized: a window open for
// another instrument is closed first; a new window selects the request's
// category and moves to its instrument. Returns the window (null when an
// open window refused to close). The opener of the ledger's command: another
// window asks the host to run "仪器设备台帐", which asks the rights first.
TForm_EquipmentCurtain* ShowEquipmentCurtain(QMdiArea* area, const TParaPack& request);
TForm_EquipmentCurtain* ShowEquipmentCurtain(CommandHost& host, const TParaPack& request);

} // namespace tarvex
