#pragma once

#include "foundation/database/Database.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

namespace tarvex {

// The dictionaries a ledger field can pick from (and add to) through a small dialog.
enum class PickerKind {
    JingXiaoShang,     // dealers
    ShengChanChangJia, // manufacturers
    CunFanWeiZi,       // storage locations
    SuoYongWeiZhi,     // usage locations
    SheBeiPinPai,      // instrument brands
    JianDingDanWei,    // calibration agencies
    SheBeiMingCheng,   // instrument names
    WuZhiMingCheng,    // tool names (no add dialog; the choice is a key)
};

enum class PickerShape {
    Search,   // one box matching the name or the code
    TwoBox,   // a name box and a code box, both narrowing
    ToolName, // one box matching the short code only
};

struct PickerColumn
{
    QString field;
    QString caption;
};

struct PickerDescriptor
{
    PickerKind kind;
    QString className; // window class, also its objectName
    QString caption;
    PickerShape shape;
    QString table;
    QString keyColumn;
    QString nameColumn;               // the value returned
    QString codeColumn;               // searched beside (or instead of) the name
    bool initialOrderedByName = true; // otherwise by key, as the table gives them
    QList<PickerColumn> columns;
    int right = 0; // enables add and delete; 0: the picker has neither
    bool hasAddDialog = true;
    // Without an add dialog of its own: a list that opens empty offers "增 加", as nothing could be picked.
    bool addWhenEmpty = false;
};

struct AddDialogDescriptor
{
    PickerKind kind = PickerKind::JingXiaoShang;
    QString className;
    QString caption;
    QString table;
    QString keyColumn;
    QString nameColumn;
    QString nameLabel;
    int nameMaxLength = 50;
    QString codeColumn; // empty: no code box
    QString codeLabel;
    int codeMaxLength = 50;
    bool hasCatalog = false; // the instrument-name catalog drop-down
    QString catalogLabel;
    QString duplicateMessage;
};

const std::vector<PickerDescriptor>& PickerDescriptors();
const PickerDescriptor& PickerOf(PickerKind kind);
// The add dialogs of the pickers that have one.
const std::vector<AddDialogDescriptor>& AddDialogDescriptors();
// Also the tool-name picker's, offered only while it has no names.
const AddDialogDescriptor* AddDialogOf(PickerKind kind);

// A list statement for a RecordSet: the select, its ORDER BY (over the
// select's own columns) and the bound values.
struct PickerQuery
{
    QString select;
    QString orderBy;
    QList<Binding> params;
};

PickerQuery InitialPickerQuery(const PickerDescriptor& picker);
// Search shape: name or code contains the text as typed (an empty text lists
// every entry); tool-name shape: the code contains the trimmed-non-empty text.
PickerQuery SearchPickerQuery(const PickerDescriptor& picker, const Dialect& dialect, const QString& text);
// Two-box shape: each box whose trimmed text is not empty narrows the list.
PickerQuery TwoBoxPickerQuery(const PickerDescriptor& picker, const Dialect& dialect, const QString& name,
                              const QString& code);

// What an add dialog's one record holds.
struct NewDictionaryEntry
{
    QString name;       // as typed
    QString code;       // as typed (dealers and manufacturers)
    QVariant catalogId; // instrument names: an ID of J_SheBeiLieBie
};

struct AddResult
{
    enum class Outcome { Added, EmptyCatalog, EmptyName, Duplicate, Failed };
    Outcome outcome = Outcome::Failed;
    QVariant key;    // the database-assigned key when added
    QString error;   // the database's text when failed
    QString refusal; // Failed: why the name or code cannot be stored as typed (for the user), else empty
};

// Adds an entry: refuses a missing catalog, an empty name (also one of spaces
// only) and a name already present (after trimming); otherwise inserts the
// trimmed name and code with who and when inside a transaction, and tells open
// windows that the dictionary changed.
AddResult AddDictionaryEntry(const QSqlDatabase& db, const AddDialogDescriptor& dialog, const NewDictionaryEntry& entry,
                             const QString& account, const QDateTime& now = QDateTime::currentDateTime());

// Deletes an entry by key inside a transaction (no reference check: ledgers
// keep the name they copied) and tells open windows. False with the database's text.
bool DeleteDictionaryEntry(const QSqlDatabase& db, const PickerDescriptor& picker, const QVariant& key, QString* error);

// One node of a catalog tree table (ID, ParentID, Name).
struct CatalogEntry
{
    int id = 0;
    int parentId = 0;
    QString name;
};
// The rows of a catalog table ordered by ID; false with the database's text.
bool ReadCatalogEntries(const QSqlDatabase& db, const QString& table, QList<CatalogEntry>* out, QString* error);

} // namespace tarvex
