#pragma once

#include "foundation/base/TParaPack.h"
#include "foundation/records/EditSession.h"
#include "foundation/ui/windows/TBase_Form.h"
#include "ledger/InstrumentRules.h"
#include "ledger/LedgerStore.h"

#include <QHash>
#include <QVariant>

class QAction;
class QMdiArea;
class QTabWidget;
class QToolBar;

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
class TForm_EquipmentCurtain : public TBase_Form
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
    QTabWidget* pages() const { return m_pages; }
    LedgerEditPage* editPage() const { return m_edit; }
    LedgerListPage* listPage() const { return m_list; }
    InstrumentRegisterArea* registerArea() const { return m_registers; }
    PicturePanel* picturePanel() const { return m_picture; }
    const InstrumentRules& rules() const { return m_rules; }
    // A toolbar command by its objectName (BarBt_Add, ...); null when absent.
    QAction* command(const QString& objectName) const { return m_commands.value(objectName); }
    bool canEdit() const { return m_canEdit; }
    bool canEditCalibrationDate() const { return m_canEditCalibrationDate; }

    using Move = EditSession::Move;
    // The toolbar's commands.
    void navigate(Move move);
    void insertInstrument();
    bool saveCommand();
    void cancelInstrument();
    void deleteInstrument();
    void importInstruments();
    void openQuery();

    // Saves every register with unsaved edits, then the instrument (with its
    // picture) when it is being edited; only with the edit permission.
    bool postAll();
    // Saves the instrument being edited with its picture; false when refused or failed.
    bool saveInstrument();
    // Moves the list to the instrument; false when it is not listed.
    bool locateInstrument(const QVariant& bianHao);
    // Selects the category in the tree (which reopens the list).
    bool selectCategory(int catalogId);
    // Reopens every drop-down list (also done whenever the window becomes active).
    void reloadDropDowns();
    // Finds the next (or previous) listed instrument whose shown texts contain the text.
    bool findInList(const QString& text, bool forward = true);
    // Sorts the list as a click on the field's title does.
    void sortBy(const QString& field, bool add);

    // The new account's rights apply at once; when it may not edit, what the
    // previous account left unsaved is asked about as on closing, then dropped.
    void sessionChanged() override;

protected:
    bool canClose() override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolBar();
    void buildLayout();
    void buildSession();
    void readRights();
    void applyPermissions();
    void catalogChanged(int id);
    void refreshLinked(bool force = false);
    void derivedValuesChanged();
    void showRefusal(const Refusal& refusal);
    bool commitPendingEdit();
    void layoutRegisterArea();
    void updateCommandStates();

    QSqlDatabase m_db;
    TParaPack m_request;
    InstrumentRules m_rules;
    LedgerStore m_store;
    LedgerListModel* m_rs;
    CatalogTreeView* m_tree = nullptr;
    QToolBar* m_toolBar = nullptr;
    QTabWidget* m_pages = nullptr;
    LedgerEditPage* m_edit = nullptr;
    LedgerListPage* m_list = nullptr;
    InstrumentRegisterArea* m_registers = nullptr;
    PicturePanel* m_picture = nullptr;
    QHash<QString, QAction*> m_commands;
    EditSession m_session;
    bool m_canEdit = false;
    bool m_canEditCalibrationDate = false;
    bool m_initialising = true;
    bool m_activationHooked = false;
    bool m_saving = false;
    bool m_derivedRefreshPending = false; // the linked information waits until the save is done
    int m_shownCatalog = -1;              // the category whose instruments the list shows
    QVariant m_linkedKey;                 // the instrument the linked information shows
    bool m_linkedShown = false;
};

// Opens the ledger (once) in the MDI area, maximized: a window open for
// another instrument is closed first; a new window selects the request's
// category and moves to its instrument. Returns the window (null when an
// open window refused to close). The opener of the ledger's command: another
// window asks the host to run "仪器设备台帐", which asks the rights first.
TForm_EquipmentCurtain* ShowEquipmentCurtain(QMdiArea* area, const TParaPack& request);
TForm_EquipmentCurtain* ShowEquipmentCurtain(CommandHost& host, const TParaPack& request);

} // namespace tarvex
