#pragma once

#include "foundation/records/RecordSet.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarvex {

// What a double click on a register's column does.
enum class ColumnAction {
    None,
    Pick,  // the picker of the column's dictionary (listTable); editable registers only
    Files, // the stored files of the row, filed under its key (a new row is saved first)
};

struct RegisterColumn
{
    QString field;
    QString caption;
    GridColumn::Kind kind = GridColumn::Kind::Text;
    int maxLength = 0;             // text: the characters the table's column holds (0: no limit)
    QString fixedText;             // display-only column showing this text on every row
    bool hidden = false;           // part of the layout, not shown
    bool readOnly = false;         // shown, never typed into (a looked-up or computed value)
    QString listTable, listColumn; // a drop-down of a dictionary's names; typed text allowed
    ColumnAction action = ColumnAction::None;
    QString actionTable; // Files: the table that holds the files
};

// Rows of another table that belong to a register's row and go with it.
struct DependentRows
{
    QString table;
    QString ownerColumn; // holds the register row's key
};

// One register: the rows of a master (or of another register's row) kept in a
// table of their own, shown in a grid of the register area.
struct RegisterDescriptor
{
    int id = 0;        // unique within its set
    int parentId = -1; // -1: rows of the master; else rows of that register's row
    QString table;
    QString keyColumn; // the row's key
    RecordSet::KeyMode keyMode = RecordSet::KeyMode::Database;
    QString ownerColumn;                              // holds the owner's key
    QString listQuery;                                // rows of one owner, bound by ownerParam()
    QString orderBy;                                  // over the list's own columns
    QList<RegisterColumn> columns;                    // grid order
    QStringList falseFlags;                           // set false on a new row
    bool hasSequence = false;                         // XuHao := next number per owner on a new row
    QList<Binding> firstSaveValues;                   // written with the owner on a row's first save
    QString tabCaption;                               // empty: no tab of its own (shown under its parent)
    QString gridName;                                 // the grid's objectName
    QString pageName;                                 // with nested registers: the page's name (Page_<name>)
    QString exportCaption, addCaption, deleteCaption; // context menu
    bool menuNeedsRows = false;                       // export and delete only while the list has rows
    QString deleteQuestion;
    QString closeQuestion;
    QString exportTitle;
    QChar exportLastColumn;
    QString missingOwnerMessage;     // refuses an append without an owner
    int postOrder = 0;               // place among the saves of PostAll
    int closeOrder = 0;              // place among the close questions
    QList<DependentRows> dependents; // filled by RegisterSet::finish() from the nested registers

    QString ownerParam() const { return QStringLiteral(":") + ownerColumn; }
    // The RecordSet's columns: display-only and read-only ones are read-only; hidden ones included.
    QList<GridColumn> gridColumns() const;
    int columnIndex(const QString& field) const;
};

// The words a register's menu, questions and export are made of.
struct RegisterTexts
{
    const char* noun;      // in the menu captions: "导出…", "新增…", "删除…"
    const char* question;  // "确定要删除当前…吗?"
    const char* closeNoun; // "…数据已更改，是/否保存？"
    const char* exportTitle;
    char lastColumn; // the exported sheet's last column
};
void ApplyRegisterTexts(RegisterDescriptor& d, const RegisterTexts& texts);

// A register of the rows an item owns through its SBBH column, keyed by BianHao and
// listed in the order they were entered; texts in UTF-8.
RegisterDescriptor ItemRegister(int id, const char* table, const char* tab, const char* grid,
                                const char* missingOwnerMessage);

// The registers of one kind of master (an instrument, a tool, a certificate,
// a registration): what the register area shows, saves, asks and deletes.
struct RegisterSet
{
    QString masterTable;
    QString masterKey;
    std::vector<RegisterDescriptor> registers; // tab order; nested registers right after their parent
    QList<DependentRows> alsoDeleted;          // rows of other tables that go with the master (its stored files)

    // Fills what follows from the registers: each register's dependents.
    RegisterSet& finish();

    const RegisterDescriptor* find(int id) const;
    QList<const RegisterDescriptor*> inPostOrder() const;
    QList<const RegisterDescriptor*> inCloseOrder() const;
    QList<const RegisterDescriptor*> nestedUnder(int id) const;

    // The statements that delete every register row of one master (bound by
    // :MasterKey), rows of nested registers before the rows they belong to.
    QStringList masterDeleteStatements() const;
    // Runs masterDeleteStatements() for a master (inside the caller's transaction).
    bool deleteMasterRows(const QSqlDatabase& db, const QVariant& masterKey, QString* error) const;
    // Deletes the current master row of rs with every row of its registers in one
    // transaction; an unsaved new row is only dropped. On failure nothing is deleted,
    // the row stays listed and error tells why.
    bool deleteCurrentMaster(RecordSet& rs, QString* error = nullptr) const;
};

} // namespace tarvex
