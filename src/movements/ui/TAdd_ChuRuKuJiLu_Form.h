#pragma once

#include "foundation/ui/dialogs/TBase_Dialog.h"
#include "movements/MovementStore.h"

#include <QHash>

class QLineEdit;
class QPushButton;

namespace tarvex {

class NullableDateEdit;

// The movement-line dialog "\"添加\"出入库设备": one line of a registration,
// its instrument chosen with the single picker and shown read-only, its dates
// and texts typed. "确定" checks and writes the line in a transaction (an
// instrument out on another line is refused by name) and closes.
class TAdd_ChuRuKuJiLu_Form : public TBase_Dialog
{
    Q_OBJECT
public:
    TAdd_ChuRuKuJiLu_Form(const QVariant& registrationId, QWidget* parent = nullptr, QSqlDatabase db = MainDatabase());

    // Shows an instrument as if chosen with the picker (false when it is not found).
    bool setInstrument(int bianHao);
    int instrument() const { return m_instrument; }
    NullableDateEdit* takeOutBox() const { return m_takeOut; }
    NullableDateEdit* returnBox() const { return m_returned; }
    QLineEdit* box(const QString& objectName) const;

    void chooseInstrument();
    // "确定": the checks, then the transaction; accepts when written.
    void confirm();
    // After accepting: the line written.
    QVariant lineId() const { return m_lineId; }

protected:
    // The modify variant: the line's instrument, dates and texts to start with.
    TAdd_ChuRuKuJiLu_Form(const MovementLine& line, QWidget* parent, QSqlDatabase db);

private:
    void build();
    QLineEdit* addBox(const char* name, bool readOnly);
    // The box of a refused line column.
    void focusField(const QString& field);

    QSqlDatabase m_db;
    MovementLine m_line;
    int m_instrument = 0;
    QHash<QString, QLineEdit*> m_boxes;
    NullableDateEdit* m_takeOut = nullptr;
    NullableDateEdit* m_returned = nullptr;
    QPushButton* m_choose = nullptr;
    QVariant m_lineId;
};

} // namespace tarvex
