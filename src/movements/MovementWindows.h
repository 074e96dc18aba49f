#pragma once

#include "foundation/records/RecordSet.h"
#include "foundation/records/RegisterSet.h"

#include <QList>
#include <QString>

namespace tarvex {

// A field of a registration on the page "详细信息".
struct RegistrationField
{
    enum class Kind { Text, Date, Department, Memo };
    QString field;
    QString label;
    Kind kind = Kind::Text;
};

// A column of the printed registration: a field of the line (or of its
// instrument, YQ_...) or the running number (empty field).
struct PrintedColumn
{
    QString caption;
    QString field;
    double width = 20;
    bool trimmed = false;
    bool date = false;
};

// A labelled value of the printed registration's header or footer.
struct PrintedField
{
    QString label;
    QString field;
};

struct PrintTemplate
{
    QString title;
    QList<PrintedField> header;
    QList<PrintedColumn> columns; // the two marks under "仪器状态" follow them
    QList<PrintedField> footer;
};

// What one of the two movement windows is: they show the same registrations
// and lines and differ only in what this describes.
struct MovementWindowDescriptor
{
    QString className;
    QString title;
    const RegisterSet* lines = nullptr;
    QList<GridColumn> registrationColumns; // page "列表信息"
    bool registrationListEditable = false;
    QList<RegistrationField> fields; // page "详细信息"
    // The two fields a registration needs, with their messages.
    QString numberRequired;
    QString secondField;
    QString secondRequired;
    // "确定要删除…为: " + a line break + the field + " 的出入库记录吗?"
    QString deletePrefix;
    QString deleteField;
    // "新增": the check-box picker with a usage record per instrument, or the line dialog.
    bool addThroughPicker = true;
    // A double click on an instrument column: the single picker into the current line (else "新增").
    bool doubleClickPicksIntoLine = false;
    bool modifyInMenu = true;
    PrintTemplate print;

    QString deleteQuestion(const QString& value) const;
};

const MovementWindowDescriptor& StockRegisterWindow();
const MovementWindowDescriptor& BorrowRegisterWindow();

// The registration's checks before it is written: the number and the second
// field trimmed not empty, then the number not taken by another registration.
std::optional<Refusal> CheckRegistration(const MovementWindowDescriptor& window, const RecordSet& rs);

// A record set of the registrations as the window lists and saves them: all of
// them in stored order, the checks above, today as a new one's date, the number
// kept without surrounding spaces, and the duplicate message also when the
// database's unique index refuses a number another user saved first.
void ConfigureRegistrations(RecordSet& rs, const MovementWindowDescriptor& window);

} // namespace tarvex
