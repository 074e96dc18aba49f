#pragma once

#include "foundation/RecordSet.h"

#include <QChar>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarvex {

// The per-instrument registers of the ledger, and the accessories' calibrations.
enum class RegisterId {
    Calibration,          // C_JianDingRiQi
    Borrowing,            // C_JieYongJiLv, JiLvType 1
    Repair,               // C_WeiXiuJiLv
    Maintenance,          // C_BaoYangJiLu
    Checks,               // C_HeChaJiLu
    Documents,            // C_SuiJiZiLiao
    Accessories,          // C_FuJian
    AccessoryCalibration, // C_F_JianDingRiQi, under the accessories
    Stopping,             // C_TingYongJiLv
    Scrapping,            // C_BaoFeiJiLv
};

struct RegisterColumn
{
    QString field;
    QString caption;
    GridColumn::Kind kind = GridColumn::Kind::Text;
    int maxLength = 0;              // text: the characters the table's column holds (0: no limit)
    QString fixedText;              // display-only column showing this text on every row
    bool hidden = false;            // part of the layout, not shown
    QString listTable, listColumn;  // a drop-down of a dictionary's names; typed text allowed
    bool pickOnDoubleClick = false; // a double click opens the dictionary's picker
};

struct RegisterDescriptor
{
    RegisterId id;
    QString table;
    QString keyColumn;                                // assigned by the database
    QString ownerColumn;                              // SBBH (the instrument) or FJBH (the accessory)
    QString listQuery;                                // rows of one owner, bound by ownerParam()
    QString orderBy;                                  // over the list's own columns
    QList<RegisterColumn> columns;                    // grid order
    QStringList falseFlags;                           // set false on a new row
    bool hasSequence = false;                         // XuHao := next number per owner on a new row
    QList<Binding> firstSaveValues;                   // written with the owner on a row's first save
    QString tabCaption;                               // empty: no tab of its own (the accessories' calibrations)
    QString gridName;                                 // the grid's objectName
    QString exportCaption, addCaption, deleteCaption; // context menu
    bool menuNeedsRows = false;                       // export and delete only while the list has rows
    QString deleteQuestion;
    QString closeQuestion;
    QString exportTitle;
    QChar exportLastColumn;
    QString missingOwnerMessage; // refuses an append without an owner
    int postOrder = 0;           // place among the saves of PostAll (and the close questions)
    int closeOrder = 0;

    QString ownerParam() const { return QStringLiteral(":") + ownerColumn; }
    // The RecordSet's columns: display-only ones are read-only; hidden ones included.
    QList<GridColumn> gridColumns() const;
    int columnIndex(const QString& field) const;
};

// Every register, in the order of the ledger's tabs (the accessories'
// calibrations right after the accessories).
const std::vector<RegisterDescriptor>& RegisterDescriptors();
const RegisterDescriptor& RegisterOf(RegisterId id);
// The order in which PostAll saves the registers.
QList<RegisterId> RegistersInPostOrder();
// The order of the registers' close questions.
QList<RegisterId> RegistersInCloseOrder();

// One register of one owner: a RecordSet configured from the descriptor, with
// the rules for adding and deleting rows. No widgets, no messages.
class RegisterList : public QObject
{
    Q_OBJECT
public:
    RegisterList(const RegisterDescriptor& descriptor, QSqlDatabase db, QObject* parent = nullptr);

    const RegisterDescriptor& descriptor() const { return m_descriptor; }
    RecordSet* records() const { return m_rs; }
    QVariant owner() const { return m_owner; }
    bool hasOwner() const { return m_owner.isValid() && !m_owner.isNull(); }

    // (Re)reads the rows of an owner (null: none, the list is empty); rereading
    // the same owner keeps the current row. Pending edits are dropped. False
    // with records()->lastError().
    bool open(const QVariant& owner);
    void close();

    enum class AppendResult {
        Appended,
        NoOwner, // descriptor().missingOwnerMessage applies
        Refused, // the row being edited could not be saved
    };
    // Appends a row with the new-row values (flags false, the next XuHao).
    // The owner column is written when the row is first saved.
    AppendResult append();

    // Deletes the current row in one transaction: an accessory together with
    // its calibration records. An unsaved new row is only dropped; nothing
    // happens on an empty list. False with the database's text.
    bool deleteCurrent(QString* error);

    // One more than the largest XuHao among the owner's rows, 1 when none.
    int nextSequence(QString* error = nullptr) const;

private:
    RegisterDescriptor m_descriptor;
    RecordSet* m_rs;
    QVariant m_owner;
};

} // namespace tarvex
