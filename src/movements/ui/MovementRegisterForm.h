#pragma once

#include "foundation/records/EditSession.h"
#include "foundation/records/RegisterList.h"
#include "foundation/ui/windows/TBase_Form.h"
#include "movements/MovementStore.h"
#include "movements/MovementWindows.h"

#include <QHash>

class QAction;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolBar;

namespace tarvex {

class DataGrid;
class FieldBinder;

// The one implementation of the stock in/out register and the borrow and
// return register: the registrations on the page "列表信息", the current one's
// fields and its movement lines on the page "详细信息". What differs between
// the two windows comes from their descriptor.
class MovementRegisterForm : public TBase_Form
{
    Q_OBJECT
public:
    MovementRegisterForm(const MovementWindowDescriptor& window, QWidget* parent = nullptr,
                         QSqlDatabase db = MainDatabase());

    const MovementWindowDescriptor& window() const { return m_window; }
    RecordSet* registrations() const { return m_regs; }
    RecordSet* lines() const { return m_lines->records(); }
    QTabWidget* pages() const { return m_pages; }
    DataGrid* registrationGrid() const { return m_regGrid; }
    DataGrid* lineGrid() const { return m_lineGrid; }
    QWidget* fieldWidget(const QString& field) const;
    // A command by its objectName (BarBt_Add, Bt_AddLine, N_AddLine...); null when absent.
    QAction* command(const QString& objectName) const { return m_commands.value(objectName); }
    QPushButton* lineButton(const QString& objectName) const { return m_lineButtons.value(objectName); }

    using Move = EditSession::Move;
    // The window's commands.
    void addRegistration();
    bool saveCommand();
    void cancelRegistration();
    void revertLine(); // drops the current line's edits
    void deleteRegistration();
    void printRegistration();
    void navigate(Move move);

    // The line commands.
    void addLines();
    void modifyLine();
    void deleteLine();
    // A double click on an instrument column of the lines.
    void lineDoubleClicked(int column);

    // Saves the line being edited, then the registration being edited.
    bool postAll();
    bool saveRegistration();
    bool saveLine();
    // Rereads the current registration's lines (keeping the current line, or moving to lineId).
    void reloadLines(const QVariant& lineId = {});
    void updateCommandStates();

protected:
    bool canClose() override;

private:
    void buildToolBar();
    QWidget* buildDetailPage();
    void buildLineCommands(QWidget* page);
    void buildSession();
    void configureRegistrations();
    void configureLines();
    void registrationChanged();
    void showRegistrationRefusal(const Refusal& refusal);
    void showLineRefusal(const Refusal& refusal);
    void deriveLineState();
    // Saves a pending registration and says whether it has an ID ("请先输入表单数据！" when not).
    bool registrationReady();
    std::optional<Refusal> checkLine(RecordSet& rs);
    bool commitEditors();

    const MovementWindowDescriptor& m_window;
    QSqlDatabase m_db;
    MovementStore m_store;
    RecordSet* m_regs;
    RegisterList* m_lines;
    FieldBinder* m_binder = nullptr;
    QToolBar* m_toolBar = nullptr;
    QTabWidget* m_pages = nullptr;
    QWidget* m_listPage = nullptr;
    QWidget* m_detailPage = nullptr;
    DataGrid* m_regGrid = nullptr;
    DataGrid* m_lineGrid = nullptr;
    QMenu* m_lineMenu = nullptr;
    QHash<QString, QAction*> m_commands;
    QHash<QString, QPushButton*> m_lineButtons;
    RegisterDescriptor m_regColumns; // editors of the registration list's cells
    EditSession m_session;
    QVariant m_shownRegistration;
    bool m_linesShown = false;
    bool m_deriving = false;
};

} // namespace tarvex
