#pragma once

#include "foundation/records/RecordSet.h"
#include "tools/ToolKinds.h"

#include <QDate>
#include <QMetaObject>

namespace tarvex {

// Messages of the tools and fixtures ledgers.
namespace ToolText {
inline const QString NameRequired = QStringLiteral("设备名称不能为空！");
inline const QString DuplicateCode = QStringLiteral("该设备编码已存在,请重新输入!");
inline const QString NoTool = QStringLiteral("请先输入台帐数据！");
inline const QString DeleteFailed = QStringLiteral("删除出错!");
inline const QString AtFirst = QStringLiteral("已经是首记录!");
inline const QString AtLast = QStringLiteral("已经是最后一条记录!");
inline const QString CloseQuestion = QStringLiteral("数据还没保存，是/否保存？");
// The state names that mean something to the ledger.
inline const QString Lent = QStringLiteral("借出");
inline const QString InHand = QStringLiteral("可控");
// "确定要删除设备编码为: ", a line break, the code, " 的记录吗?"
QString DeleteQuestion(const QString& code);
} // namespace ToolText

// The rules of a tool or fixture row of D_BiaoZhunWuZhi as its ledger edits
// it: the key, the values of a new row, the checks before a save, the next
// calibration date (the stored due-date rule of the instruments), state "可控"
// clearing the borrower, and the calibration and borrow records a save adds.
class ToolRules
{
public:
    ToolRules(QSqlDatabase db, ToolType type);
    ~ToolRules();
    ToolRules(const ToolRules&) = delete;
    ToolRules& operator=(const ToolRules&) = delete;

    // Table, key, checks, new-row values and the watched rules, for a record
    // set that lists rows of D_BiaoZhunWuZhi.
    void configure(RecordSet& rs);

    ToolType type() const { return m_type; }
    // The account recorded as LuRuYuan; the logged-in account unless set.
    void setAccount(const QString& account) { m_account = account; }
    QString account() const;

    // The checks run just before the row is written.
    std::optional<Refusal> checkSave(const RecordSet& rs) const;
    // Recomputes XiaCiJianDingRiQi from the period and the calibration date of
    // the row being edited; true when it set it.
    bool applyDueDate(RecordSet& rs) const;
    // The name of a state key of J_WuZhiZhuangTai; empty when there is none.
    QString stateName(const QVariant& key) const;
    // The name of a calibration unit key of J_JianDingDanWei.
    QString unitName(const QVariant& key) const;

    // The register rows the last save added, and why the last attempt failed.
    int addedCalibrations() const { return m_addedCalibrations; }
    int addedBorrows() const { return m_addedBorrows; }
    QString lastError() const { return m_error; }

private:
    void newRowDefaults(RecordSet& rs) const;
    void beforeWrite(RecordSet& rs);
    void afterSave(RecordSet& rs, int row);
    void watch(RecordSet& rs);
    QString nameOf(const char* select, const QVariant& key) const;

    // What a save compares against: the values as stored before it (none for a new row).
    struct Before
    {
        QVariant calibrationDate, borrowDate;
        bool pending = false;
    };

    QSqlDatabase m_db;
    ToolType m_type;
    QString m_account;
    QMetaObject::Connection m_watch, m_saved;
    QVariantList m_watched; // the due date's inputs and the state as last seen
    Before m_before;
    int m_addedCalibrations = 0;
    int m_addedBorrows = 0;
    QString m_error;
};

} // namespace tarvex
