#pragma once

#include "tools/ToolKinds.h"
#include "tools/ToolListModel.h"

namespace tarvex {

// The columns of the ledger's " 工具列表 " page, in order.
const QList<GridColumn>& ToolListColumns();

// The borrower and the date ("yyyy-MM-dd") of a tool's newest borrow record.
struct NewestBorrow
{
    QString borrower;
    QString date;
};

// The data of a tools or fixtures ledger: its list with the looked-up names,
// the newest borrow record of a tool and the delete of a tool with its registers.
class ToolStore
{
public:
    ToolStore(QSqlDatabase db, ToolType type);

    // Every column of D_BiaoZhunWuZhi plus the looked-up names (Lk_ columns)
    // of the rows of the store's type.
    QString listSelect() const;
    // Configures the model (columns, statement, code order) and opens it.
    bool open(ToolListModel& rs, const QVariant& keepKey = {}) const;

    NewestBorrow newestBorrow(const QVariant& bianHao, QString* error = nullptr) const;
    // Deletes the current tool with the rows of its three registers in one
    // transaction; on failure nothing is deleted and error tells why.
    bool deleteCurrentTool(RecordSet& rs, QString* error = nullptr) const;

private:
    QSqlDatabase m_db;
    ToolType m_type;
};

} // namespace tarvex
