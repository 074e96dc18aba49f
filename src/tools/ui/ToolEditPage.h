#pragma once

#include "foundation/ui/fields/RecordEditPage.h"

namespace tarvex {

// The " 输入数据 " page of a tools or fixtures ledger: every field of the
// current tool with its label, the dictionaries' drop-downs (names, states,
// departments, calibration units and locations chosen by key; borrowers by
// name), the two picker buttons and the two check boxes. The memo " 备注 "
// is bound here and shown by the window under the registers.
class ToolEditPage : public RecordEditPage
{
    Q_OBJECT
public:
    ToolEditPage(RecordSet* rs, QSqlDatabase db, QWidget* parent = nullptr);

    static const EditPageDescription& Description();
    static QStringList DropDownTables() { return RecordEditPage::DropDownTables(Description()); }
};

} // namespace tarvex
