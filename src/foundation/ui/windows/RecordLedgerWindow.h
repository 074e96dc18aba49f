#pragma once

#include "foundation/records/EditSession.h"
#include "foundation/records/RegisterSet.h"
#include "foundation/ui/windows/CommandToolBar.h"
#include "foundation/ui/windows/TBase_Form.h"

#include <QHash>
#include <QVariant>
#include <functional>

class QAction;
class QTabWidget;
class QToolBar;

namespace tarvex {

class RecordEditPage;
class RegisterArea;

// What a record ledger window is: its records, registers, captions and messages.
struct RecordLedgerDescription
{
    const RegisterSet& registers;
    QString codeField; // shown in the delete question, focused on 增加
    QString nameField; // with the code, names the record in the registers' dialogs
    // The captions of 首, 上, 下 and 末 in the tool bar.
    const char* moveCaptions[4];
    QString queryCommand; // what 查询 runs
    QString closeQuestion;
    std::function<QString(const QString& code)> deleteQuestion;
    // Without rows the edit page stays read-only (the boxes open with 增加).
    bool editOnlyWithRows = false;
    QString noRecord = QStringLiteral("请先输入台帐数据！"); // a register used before a record is stored
    QString atFirst = QStringLiteral("已经是首记录!");
    QString atLast = QStringLiteral("已经是最后一条记录!");
    QString deleteFailed = QStringLiteral("删除出错!");
};

// The frame of a record ledger (instruments, tools, fixtures): the tool bar,
// the pages " 输入数据 " and the list, the current record's registers, and
// the record's edit session (save, cancel, insert, delete, move, close).
// The named windows lay it out and add what is their own through the hooks.
class RecordLedgerWindow : public TBase_Form
{
    Q_OBJECT
public:
    ~RecordLedgerWindow() override;

    QTabWidget* pages() const { return m_pages; }
    // A toolbar command by its objectName (BarBt_Add, ...); null when absent.
    QAction* command(const QString& objectName) const { return m_commands.value(objectName); }
    bool canEdit() const { return m_canEdit; }

    using Move = EditSession::Move;
    void navigate(Move move);
    bool saveCommand();
    void openQuery();
    // Saves every register with unsaved edits, then the record; only with the edit permission.
    bool postAll();
    // Reopens every drop-down list (also done whenever the window becomes active).
    void reloadDropDowns();
    // Whether two keys name the same record; two missing keys do too.
    static bool SameRecord(const QVariant& a, const QVariant& b);

protected:
    // The description outlives the window (the ledgers keep theirs in a static).
    RecordLedgerWindow(const RecordLedgerDescription& description, QSqlDatabase db, QWidget* parent);

    // The building steps, in the order the named windows call them.
    void setRecords(RecordSet* rs);
    // extra: commands after 末 (before 退出); editCommands: those that need the edit right.
    void buildToolBar(const std::vector<ToolBarCommand>& extra = {}, const QStringList& editCommands = {});
    // The pages' tab widget "PageControl_Main", then its first page " 输入数据 ".
    QTabWidget* createPages();
    void addEditPage(RecordEditPage* edit);
    void setUpRegisters(RegisterArea* registers);
    void buildSession();
    void connectRecords();

    void insertRecord();
    void cancelRecord();
    void deleteRecord();
    void applyPermissions();
    void updateCommandStates();
    // Shows the current record's registers (and what the hook adds) unless they show it already.
    void showMaster(bool force = false);
    void showRefusal(const Refusal& refusal);

    // Hooks.
    virtual bool saveRecord() = 0;
    // Something of the record besides its row waits to be saved.
    virtual bool hasPendingExtra() const { return false; }
    // Before a save, cancel or delete: edits still open in a box are taken in (false: refused).
    virtual bool commitEdits() { return true; }
    virtual void discardExtra() {}
    // Before a new row: false stops 增加.
    virtual bool prepareInsert() { return true; }
    virtual void masterShown(const QVariant& key, bool inserting)
    {
        Q_UNUSED(key)
        Q_UNUSED(inserting)
    }
    virtual void registersSaved() {}
    virtual void permissionsApplied() {}
    // Where a refused field is shown: by default its box on the edit page.
    virtual void focusRefused(const Refusal& refusal);

    bool canClose() override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

    const RecordLedgerDescription& m_description;
    QSqlDatabase m_db;
    RecordSet* m_records = nullptr;
    QToolBar* m_toolBar = nullptr;
    QTabWidget* m_pages = nullptr;
    RecordEditPage* m_page = nullptr;
    RegisterArea* m_area = nullptr;
    QAction* m_deleteRow = nullptr; // the list's 删除记录
    QHash<QString, QAction*> m_commands;
    QStringList m_editCommands;
    EditSession m_session;
    bool m_canEdit = false;
    bool m_initialising = true;
    bool m_saving = false;

private:
    bool m_activationHooked = false;
    QVariant m_shownKey; // the record whose registers show
    bool m_masterShown = false;
};

} // namespace tarvex
