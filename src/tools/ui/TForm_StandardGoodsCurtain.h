#pragma once

#include "foundation/ui/windows/RecordLedgerWindow.h"
#include "tools/ToolRules.h"
#include "tools/ToolStore.h"

class QSplitter;

namespace tarvex {

class DataGrid;
class RegisterArea;
class ToolEditPage;

// The tools ledger "工具台帐" (and, as TTaiZhang_JiaJu_Form, the fixtures
// ledger "夹具台账"): the edit page and the list of the ledger's tools, and
// below them the current tool's registers and its memo.
class TForm_StandardGoodsCurtain : public RecordLedgerWindow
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
    ToolEditPage* editPage() const { return m_edit; }
    DataGrid* listGrid() const { return m_grid; }
    RegisterArea* registerArea() const { return m_registers; }
    QAction* deleteAction() const { return m_deleteRow; }

    void insertTool() { insertRecord(); }
    void cancelTool() { cancelRecord(); }
    void deleteTool() { deleteRecord(); }
    // Saves the tool being edited with the register rows its save adds.
    bool saveTool();
    bool locateTool(const QVariant& bianHao);
    // A click on a column title of the list.
    void sortBy(const QString& field);

    void sessionChanged() override;

protected:
    TForm_StandardGoodsCurtain(ToolType type, QWidget* parent, QSqlDatabase db);

    bool saveRecord() override { return saveTool(); }
    void masterShown(const QVariant& key, bool inserting) override;

private:
    void buildLayout();

    ToolRules m_rules;
    ToolStore m_store;
    ToolListModel* m_rs;
    QSplitter* m_split = nullptr;
    ToolEditPage* m_edit = nullptr;
    DataGrid* m_grid = nullptr;
    RegisterArea* m_registers = nullptr;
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
