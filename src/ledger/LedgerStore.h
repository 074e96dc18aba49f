#pragma once

#include "documents/CatalogTree.h"
#include "foundation/records/RecordSet.h"
#include "foundation/records/SortMarks.h"

#include <QSet>
#include <optional>

namespace tarvex {

// The columns of the ledger's list DBG_List, in order.
const QList<GridColumn>& LedgerListColumns();
// Whether the list can be sorted by the field (a column title marked sortable).
bool IsLedgerSortable(const QString& field);

// The sort marks of the ledger's list: only its sortable columns can be marked.
class LedgerSortMarks : public SortMarks
{
public:
    LedgerSortMarks() : SortMarks(IsLedgerSortable) {}
    // "SheBeiMingCheng, DanJia DESC": only sortable columns of the list.
    QString orderBy() const;
};

// The list's model: a RecordSet whose titles carry the sort marks (▲ / ▼,
// numbered in marking order when several columns are marked).
class LedgerListModel : public RecordSet
{
    Q_OBJECT
public:
    explicit LedgerListModel(QSqlDatabase db, QObject* parent = nullptr) : RecordSet(std::move(db), parent) {}

    LedgerSortMarks& sortMarks() { return m_marks; }
    const LedgerSortMarks& sortMarks() const { return m_marks; }
    // Call after changing the marks so that the titles follow.
    void marksChanged();
    // The caption with its mark, as the title shows it.
    QString title(int section) const;

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    LedgerSortMarks m_marks;
};

// What the edit page shows of an instrument's registers.
struct LinkedInfo
{
    // The current borrowing; when the instrument is not lent out the
    // department is its managing department (PeiShuDanWei) and the rest empty.
    QString department, borrower, borrowDate, phone;
    // The latest calibration record (the one entered last) and the derived due date.
    QString calibrationDate, agency, result, conclusion, calibrator, dueDate;
};

// The ledger's data: the list statement with its derived columns, the catalog
// filter and sorting, find, the linked information of one instrument and the
// delete of an instrument with its registers.
class LedgerStore
{
public:
    explicit LedgerStore(QSqlDatabase db);

    QSqlDatabase database() const { return m_db; }

    // One statement for the whole list: every column of D_YiQiSheBei but the
    // pictures, plus Lookup_YiQiType and the Cal_ columns (current borrowing,
    // latest calibration, Cal_XiaCiJianDingRiQi the derived due date), taken
    // from the latest records (greatest BianHao) as the instrument view takes
    // them. With catalogIds, only instruments filed under those categories.
    QString listSelect(const std::optional<QList<int>>& catalogIds = std::nullopt) const;
    // The same rows from the instrument table alone, for the list's keys and count.
    // On PostgreSQL the rows of several categories are one branch per category,
    // with the columns of the code order only.
    static QString keySelect(const std::optional<QList<int>>& catalogIds = std::nullopt,
                             Engine engine = Engine::SQLite);

    // Reopens the list with the instruments of the categories (all when the
    // list is empty), ordered by code; keepKey stays current when listed.
    bool showCatalogs(RecordSet& rs, const QList<int>& catalogIds, const QVariant& keepKey = {});
    // Reopens the list with the instruments of a category of the tree and those
    // below it; the root lists every instrument, unfiltered.
    bool showCategory(RecordSet& rs, const CatalogTree& tree, int catalogId, const QVariant& keepKey = {});
    // Reopens the list with every instrument in the order of the marks.
    bool showSorted(RecordSet& rs, const LedgerSortMarks& marks, const QVariant& keepKey = {});

    // Keys of the instruments whose texts as the list shows them contain the
    // text (without regard to case; % and _ are plain characters).
    QSet<qlonglong> matchingKeys(const QString& text, QString* error = nullptr) const;
    // The first row after `from` (wrapping around) whose key is among keys; -1 when none.
    static int nextMatchingRow(const RecordSet& rs, const QSet<qlonglong>& keys, int from, bool forward = true);
    // The row of the instrument in the list; -1 when it is not listed.
    static int rowOfKey(const RecordSet& rs, const QVariant& key);

    LinkedInfo linkedInfo(const QVariant& bianHao, QString* error = nullptr) const;
    // Deletes the current instrument with the rows of all ten registers in one
    // transaction; on failure nothing is deleted and error tells why.
    bool deleteCurrentInstrument(RecordSet& rs, QString* error = nullptr);

private:
    static QString catalogFilter(const std::optional<QList<int>>& catalogIds);
    bool reopen(RecordSet& rs, const std::optional<QList<int>>& catalogIds, const QString& orderBy,
                const QVariant& keepKey);

    QSqlDatabase m_db;
};

} // namespace tarvex
