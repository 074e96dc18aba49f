#pragma once

#include "foundation/records/RecordSet.h"

#include <QList>
#include <QString>
#include <vector>

namespace tarvex {

// How an editor treats its rows: checks on save, questions, reference check.
enum class DictionaryKind {
    Validating, // empty name, usually a duplicate name, references on delete
    Plain,      // no checks
    Contact,    // a user-assigned code and the name, both required and unique
};

// The two caption sets of the button bars.
enum class DictionaryButtons {
    Short, // "首条" ... "删除", "关闭"
    Long,  // "首记录" ... "删 除", without a close button
};

// How a referring column stores an entry.
enum class ReferenceBy {
    Number,       // the entry's key, in an integer column
    NumberAsText, // the entry's key written as text
    Name,         // a copy of the entry's name
};

struct DictionaryReference
{
    QString table;
    QString column;
    ReferenceBy by;
};

struct DictionaryMessages
{
    QString emptyName;
    QString duplicateName; // empty: names may repeat
    QString referenced;    // empty: no reference check on delete
    QString deleteQuestion;
    QString closeQuestion;
    QString emptyCode;     // contact editors
    QString duplicateCode; // contact editors
};

// One dictionary editor: its window, table, grid and rules.
struct DictionaryDescriptor
{
    QString id;          // short name for screenshots, e.g. "shebeizhuangtai"
    QString windowClass; // "TSheBeiZhuangTai_Form"
    QString caption;     // the window's caption
    QString command;     // the main-window command that opens it
    QString table;
    QString keyColumn; // assigned by the database, never shown
    QString nameColumn;
    QString nameTitle;
    QString codeColumn; // contact editors: the user-assigned code, shown first
    QString codeTitle;
    QList<GridColumn> otherColumns;
    DictionaryKind kind = DictionaryKind::Plain;
    DictionaryButtons buttons = DictionaryButtons::Short;
    int right = 0; // 0: the command needs no right
    DictionaryMessages messages;
    QList<DictionaryReference> references;
    // Whether DataEvents::dictionaryChanged(table) is sent after a save / a delete,
    // so that open ledgers reload their list of this dictionary.
    bool notifyAfterSave = false;
    bool notifyAfterDelete = false;

    bool checksDuplicates() const { return !messages.duplicateName.isEmpty(); }
    // The grid's columns in order: code (contact editors), name, the others.
    QList<GridColumn> gridColumns() const;
};

// Every dictionary editor, in the order of the main window's commands.
const std::vector<DictionaryDescriptor>& DictionaryDescriptors();
// By window class, table, id or command caption; null when unknown.
const DictionaryDescriptor* FindDictionary(const QString& nameOrTable);
// The descriptor of a window class that is known to exist (aborts otherwise).
const DictionaryDescriptor& DictionaryOf(const QString& windowClass);

// The captions of a button set, in the order first, prior, next, last, add,
// save, cancel, delete, close (the last empty when there is no close button).
QStringList DictionaryButtonCaptions(DictionaryButtons buttons);

} // namespace tarvex
