#pragma once

#include "foundation/records/RecordSet.h"

#include <QHash>
#include <QMargins>
#include <QWidget>
#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace tarvex {

class FieldBinder;
class KeyDropDown;
class NameDropDown;
class NumberBinder;

// One box of a record's edit page.
struct EditPageField
{
    enum class Entry {
        Text,
        Combo, // a dictionary's names, typed text allowed; stores the text
        Key,   // a dictionary's names; stores the chosen entry's key
        Date,
        ReadOnlyDate, // computed, never typed
        Money,
        Integer,
        Check,  // a check box in the row after the boxes
        Custom, // a box the description builds (see custom)
    };
    // A box of the description's own kind, bound to the field by these hooks.
    struct CustomBox
    {
        std::function<QWidget*(RecordSet* rs, QWidget* parent)> make = {};
        std::function<void(QWidget* box, const QSqlDatabase& db)> reload = {}; // its dictionary (table) changed
        std::function<void(QWidget* box, const RecordSet& rs)> show = {};      // the current row changed
    };

    const char* field;
    const char* caption;
    Entry entry = Entry::Text;
    const char* table = nullptr; // drop-downs: the dictionary, its name column and key or order
    const char* name = nullptr;
    const char* key = nullptr;   // Key
    const char* order = nullptr; // Combo
    bool deleteEmpties = false;  // Key: drop entries without a name
    // A button beside the box opening a picker; returns the chosen value (null: none chosen).
    QString pickerCaption = {};
    std::function<QVariant(QWidget* parent)> pick = {};
    bool pickedByName = false; // Key: the picker returns the shown name, the field takes its key
    CustomBox custom = {};
};

// How a record's edit page is laid out.
struct EditPageDescription
{
    std::vector<EditPageField> fields = {}; // reading order, four to a row
    // Read-only boxes after the fields, filled by the window (setLinkedText).
    std::vector<std::pair<const char*, const char*>> linked = {};
    QMargins margins = {};
    int verticalSpacing = 3;
    int minimumBoxWidth = 120;
    bool scrolls = false;    // the fields scroll on a small screen
    bool memoOnPage = false; // otherwise the window places memo()
    const char* memoCaption = nullptr;
    // Limits what a number box takes; null: non-negative numbers, months up to the engine's limit.
    std::function<void(QLineEdit* edit, const QString& field, bool integer)> limitNumber = {};
};

// The " 输入数据 " page of a record ledger: every field of the current record
// with its label, the dictionaries' drop-downs, picker buttons, check boxes,
// read-only boxes and the memo " 备注 ". Widgets are named by their field:
// DBEdit_<field>, DBCB_<field>, DBDate_<field>, DBCheck_<field>, DBMemo_BeiZhu,
// Bt_<field> (pickers), Edit_<field> (read-only boxes).
class RecordEditPage : public QWidget
{
    Q_OBJECT
public:
    // The description outlives the page (the ledgers keep theirs in a static).
    RecordEditPage(const EditPageDescription& description, RecordSet* rs, QSqlDatabase db, QWidget* parent = nullptr);

    // Reopens the drop-down lists of a dictionary table (all when empty); the shown values stay.
    void reloadDropDowns(const QString& table = {});
    // Not editable: every field is read-only and the pickers are disabled.
    void setEditable(bool editable);
    void setLinkedText(const QString& field, const QString& text);
    // Focuses the field's box; false when the page has none.
    bool focusField(const QString& field);
    QWidget* widgetFor(const QString& field) const;
    QComboBox* dropDown(const QString& field) const;
    QPlainTextEdit* memo() const { return m_memo; }
    // The height at which every field shows; below it the page scrolls.
    int fullHeight() const;
    // The dictionary tables the drop-downs read.
    static QStringList DropDownTables(const EditPageDescription& description);

signals:
    // A picker closed with a choice that was written into the field.
    void picked(const QString& field);

private:
    void build();
    QWidget* withPicker(QWidget* box, int fieldIndex);
    void showValues();
    void runPicker(int fieldIndex);

    const EditPageDescription& m_description;
    RecordSet* m_rs;
    QSqlDatabase m_db;
    QWidget* m_body; // the fields, inside the page's scroll area when it scrolls
    FieldBinder* m_binder;
    NumberBinder* m_numbers;
    QHash<QString, QWidget*> m_widgets;  // by field, lower case
    QHash<QString, QComboBox*> m_combos; // by field, lower case
    QHash<QString, QWidget*> m_custom;   // by field, lower case
    QList<KeyDropDown*> m_keyed;
    QList<NameDropDown*> m_named;
    QList<QToolButton*> m_pickers;
    QHash<QString, QLineEdit*> m_linked; // by field
    QPlainTextEdit* m_memo = nullptr;
};

} // namespace tarvex
