#pragma once

#include "foundation/records/RecordSet.h"

#include <QHash>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace tarvex {

class FieldBinder;
class NumberBinder;
class KeyDropDown;
class NameDropDown;

// The " 输入数据 " page of a tools or fixtures ledger: every field of the
// current tool with its label, the dictionaries' drop-downs (names, states,
// departments, calibration units and locations chosen by key; borrowers by
// name), the two picker buttons and the two check boxes. The memo " 备注 "
// is bound here and shown by the window under the registers. Widgets are
// named by their field: DBEdit_<field>, DBCB_<field>, DBDate_<field>,
// DBCheck_<field>, DBMemo_BeiZhu, Bt_<field>.
class ToolEditPage : public QWidget
{
    Q_OBJECT
public:
    ToolEditPage(RecordSet* rs, QSqlDatabase db, QWidget* parent = nullptr);

    // Reopens the drop-down lists of a dictionary table (all when empty).
    void reloadDropDowns(const QString& table = {});
    // Without a logged-in user every field is read-only and the pickers are disabled.
    void setEditable(bool editable);
    bool focusField(const QString& field);
    QWidget* widgetFor(const QString& field) const;
    QComboBox* dropDown(const QString& field) const;
    QPlainTextEdit* memo() const { return m_memo; }
    // The dictionary tables the drop-downs read.
    static QStringList DropDownTables();

    // The picker buttons: the chosen entry is written into the field.
    void pickName();
    void pickUnit();

private:
    void build();
    void showValues();

    RecordSet* m_rs;
    QSqlDatabase m_db;
    FieldBinder* m_binder;
    QHash<QString, QWidget*> m_widgets; // by field, lower case (the first box of a field)
    QHash<QString, QComboBox*> m_combos;
    QList<KeyDropDown*> m_keyed;
    QList<NameDropDown*> m_named;
    NumberBinder* m_numbers;
    QList<QToolButton*> m_pickers;
    QPlainTextEdit* m_memo = nullptr;
};

} // namespace tarvex
