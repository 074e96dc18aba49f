#pragma once

#include "foundation/records/EditSession.h"
#include "foundation/ui/windows/TBase_Form.h"
#include "tools/ToolRules.h"
#include "tools/ToolStore.h"

#include <QHash>

class QAction;
class QSplitter;
class QTabWidget;
class QToolBar;

namespace tarvex {

class DataGrid;
class RegisterArea;
class ToolEditPage;

// The tools ledger "工具台帐" (and, as TTaiZhang_JiaJu_Form, the fixtures
// ledger "夹具台账"): the edit page and the list of the ledger's tools, and
// below them the current tool's registers and its memo.
class TForm_StandardGoodsCurtain : public TBase_Form
{
    Q_OBJECT
public:
    explicit TForm_StandardGoodsCurtain(QWidget* parent = nullptr, QSqlDatabase db = MainDatabase())
        : TForm_StandardGoodsCurtain(ToolType::Tool, parent, std::move(db))
    {
    }
    ~TForm_StandardGoodsCurtain() override;

    const ToolKind& kind() const { return ToolKindOf(m_rules.type()); }
    ToolListModel* recordSet() const { return m_rs; }
    const ToolRules& rules() const { return m_rules; }
    const ToolStore& store() const { return m_store; }
    QTabWidget* pages() const { return m_pages; }
    ToolEditPage* editPage() const { return m_edit; }
    DataGrid* listGrid() const { return m_grid; }
    RegisterArea* registerArea() const { return m_registers; }
    QAction* command(const QString& objectName) const { return m_commands.value(objectName); }
    QAction* deleteAction() const { return m_deleteRow; }
    bool canEdit() const { return m_canEdit; }

    using Move = EditSession::Move;
    void navigate(Move move);
    void insertTool();
    bool saveCommand();
    void cancelTool();
    void deleteTool();
    void openQuery();
    // Saves every register with unsaved edits, then the tool.
    bool postAll();
    // Saves the tool being edited with the register rows its save adds.
    bool saveTool();
    bool locateTool(const QVariant& bianHao);
    void reloadDropDowns();
    // A click on a column title of the list.
    void sortBy(const QString& field);

    void sessionChanged() override;

protected:
    TForm_StandardGoodsCurtain(ToolType type, QWidget* parent, QSqlDatabase db);

    bool canClose() override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildToolBar();
    void buildLayout();
    void buildSession();
    void applyPermissions();
    void showRegisters(bool force = false);
    void showRefusal(const Refusal& refusal);
    void updateCommandStates();

    QSqlDatabase m_db;
    ToolRules m_rules;
    ToolStore m_store;
    ToolListModel* m_rs;
    QToolBar* m_toolBar = nullptr;
    QSplitter* m_split = nullptr;
    QTabWidget* m_pages = nullptr;
    ToolEditPage* m_edit = nullptr;
    DataGrid* m_grid = nullptr;
    RegisterArea* m_registers = nullptr;
    QAction* m_deleteRow = nullptr;
    QHash<QString, QAction*> m_commands;
    EditSession m_session;
    bool m_canEdit = false;
    bool m_activationHooked = false;
    bool m_saving = false;
    QVariant m_shownKey; // the tool whose registers show
    bool m_registersShown = false;
};

// The fixtures ledger "夹具台账": the tools ledger over TaiZhangType 2.
class TTaiZhang_JiaJu_Form : public TForm_StandardGoodsCurtain
{
    Q_OBJECT
public:
    explicit TTaiZhang_JiaJu_Form(QWidget* parent = nullptr, QSqlDatabase db = MainDatabase())
        : TForm_StandardGoodsCurtain(ToolType::Fixture, parent, std::move(db))
    {
    }
};

} // namespace tarvex
