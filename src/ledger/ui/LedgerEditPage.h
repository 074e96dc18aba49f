#pragma once

#include "foundation/ui/fields/RecordEditPage.h"
#include "ledger/LedgerStore.h"

namespace tarvex {

// The ledger's " 输入数据 " page: every field of the current instrument with
// its label, the drop-downs of the dictionaries (typed text allowed), the
// picker buttons, the category box, and the read-only boxes of the current
// borrowing and the latest calibration (Edit_<Cal_ field>).
class LedgerEditPage : public RecordEditPage
{
    Q_OBJECT
public:
    LedgerEditPage(RecordSet* rs, QSqlDatabase db, QWidget* parent = nullptr);

    void showLinked(const LinkedInfo& info);
    static const EditPageDescription& Description();
    static QStringList DropDownTables() { return RecordEditPage::DropDownTables(Description()); }
};

} // namespace tarvex
