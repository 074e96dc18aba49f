#pragma once

#include "foundation/records/RecordSet.h"

#include <QDate>
#include <QMetaObject>
#include <functional>
#include <optional>

namespace tarvex {

// Messages of the ledger's instrument record.
namespace LedgerText {
inline const QString NameRequired = QStringLiteral("仪器名称不能为空！");
inline const QString DuplicateCode = QStringLiteral("该统一编号已存在,请重新输入!");
inline const QString NoCategory = QStringLiteral("请右击目录树增加仪器类别！");
inline const QString DeleteFailed = QStringLiteral("删除出错!");
inline const QString AtFirst = QStringLiteral("已经是首记录!");
inline const QString AtLast = QStringLiteral("已经是最后一条记录!");
inline const QString NoInstrument = QStringLiteral("请先输入台帐数据！");
inline const QString CloseQuestion = QStringLiteral("数据已更改，是/否保存？");
// "确定要删除统一编号为: ", a line break, the code, " 的记录吗?"
QString DeleteQuestion(const QString& code);
} // namespace LedgerText

// The stored due date (D_YiQiSheBei.XiaCiJianDingRiQi) for a stored last
// calibration date and a period in months: the day before the same day of the
// month `months` later; for a date on the 1st, the last day of the month
// before. When that day does not exist in the target month (the 30th of
// February), the month's last day. Empty for an invalid date or a negative period.
std::optional<QDate> StoredDueDate(const QDate& lastCalibration, int months);

// The derived due date: the calibration date advanced by calendar months,
// clamped to the target month's last day (31 Jan + 1 = 28/29 Feb); empty for a
// period outside 0..65535 months.
QDate DerivedDueDate(const QDate& calibration, int months);

// How a field of the instrument row takes typed text, the same on the edit
// page and in the list's cells.
struct InstrumentInput
{
    enum class Kind { Other, Text, Integer, Money } kind = Kind::Other;
    QString caption;
    int maxLength = 0; // Text: the characters the column holds
    double top = 0;    // Integer, Money: the largest value; the least is 0
    int decimals = 0;  // Money
};
InstrumentInput InstrumentInputOf(const QString& field);

// A typed text read as the field's value; refusal holds the message when the text is refused.
struct TypedValue
{
    QVariant value;
    QString refusal;
};
TypedValue ReadInstrumentInput(const QString& field, const QString& text);

// What "增加" does for the tree's selection.
enum class InsertStep {
    Refuse,              // no edit permission: nothing, silently
    RefuseNoCategory,    // the root is selected and no category exists
    SelectFirstCategory, // the root is selected: file the new instrument under the first category
    Proceed,
};
InsertStep DecideInsert(bool canEdit, bool rootSelected, bool rootHasChildren);

// The rules of an instrument row of D_YiQiSheBei as the ledger edits it: the
// key, the values of a new row, who and when, the checks before a save, the
// stored due date rule, and the guard on the stored last calibration date.
class InstrumentRules
{
public:
    explicit InstrumentRules(QSqlDatabase db);
    ~InstrumentRules();
    InstrumentRules(const InstrumentRules&) = delete;
    InstrumentRules& operator=(const InstrumentRules&) = delete;

    // Table, key (next free number), checks, new-row values and the
    // stored due date rule, for a record set that lists instrument rows.
    void configure(RecordSet& rs);

    // The account recorded as LuRuYuan; the logged-in account unless set.
    void setAccount(const QString& account) { m_account = account; }
    QString account() const;
    // The category a new instrument is filed under.
    void setNewCatalogId(std::function<int()> catalogId) { m_newCatalogId = std::move(catalogId); }
    // Privilege 203: without it a change of JianDingRiQi is not written.
    void setCalibrationDateEditable(bool editable) { m_calibrationDateEditable = editable; }
    bool calibrationDateEditable() const { return m_calibrationDateEditable; }

    // The checks run just before the row is written.
    std::optional<Refusal> checkSave(const RecordSet& rs) const;
    // Runs the stored due date rule on the row being edited; true when it set
    // XiaCiJianDingRiQi.
    bool applyStoredDueDate(RecordSet& rs) const;

private:
    void newRowDefaults(RecordSet& rs) const;
    void beforeWrite(RecordSet& rs) const;
    void watch(RecordSet& rs);

    QSqlDatabase m_db;
    QString m_account;
    std::function<int()> m_newCatalogId;
    bool m_calibrationDateEditable = true;
    QMetaObject::Connection m_watch;
    QVariantList m_watched; // the rule's inputs as last seen
};

} // namespace tarvex
