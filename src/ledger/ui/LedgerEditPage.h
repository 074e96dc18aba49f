#pragma once

#include "ledger/LedgerStore.h"

#include <QHash>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace tarvex {

class CatalogTreeCombo;
class NameDropDown;
class FieldBinder;
class NumberBinder;

// The ledger's " 输入数据 " page: every field of the current instrument with
// its label, the drop-downs of the dictionaries (typed text allowed), the
// picker buttons, and the read-only boxes of the current borrowing and the
// latest calibration. Widgets are named by their field: DBEdit_<field>,
// DBCB_<field> (drop-downs), DBDate_<field>, DBMemo_BeiZhu, Bt_<field>
// (pickers), Edit_<Cal_ field> (read-only boxes).
class LedgerEditPage : public QWidget
{
    Q_OBJECT
public:
    LedgerEditPage(RecordSet* rs, QSqlDatabase db, QWidget* parent = nullptr);

    // Reopens the drop-down lists of a dictionary table (all when empty); the
    // shown values stay.
    void reloadDropDowns(const QString& table = {});
    // Without the edit permission every field is read-only and the pickers are disabled.
    void setEditable(bool editable);
    void showLinked(const LinkedInfo& info);
    // Focuses the field's box; false when the page has none.
    bool focusField(const QString& field);
    QWidget* widgetFor(const QString& field) const;
    // The height at which every field shows; below it the page scrolls.
    int fullHeight() const;
    // The dictionary tables the drop-downs read.
    static QStringList DropDownTables();

signals:
    // A picker closed with a choice that was written into the field.
    void picked(const QString& field);

private:
    void build();
    void showValues();
    void runPicker(int fieldIndex);

    RecordSet* m_rs;
    QSqlDatabase m_db;
    QWidget* m_body; // the fields, inside the page's scroll area
    FieldBinder* m_binder;
    QHash<QString, QWidget*> m_widgets;    // by field, lower case
    QHash<QString, QComboBox*> m_combos;   // by field, lower case
    QHash<QString, NameDropDown*> m_names; // the dictionary drop-downs, by field, lower case
    NumberBinder* m_numbers;
    QList<QToolButton*> m_pickers;
    CatalogTreeCombo* m_category = nullptr;
    QHash<QString, QLineEdit*> m_linked; // by Cal_ field
};

} // namespace tarvex
