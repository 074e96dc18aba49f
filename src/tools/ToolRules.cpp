/*
 * Attaches the ledger's rules to a RecordSet and carries them out as rows are edited and saved.
 * configure() sets the hooks; while a row is edited, watch() recomputes the due date and clears
 * the borrower. Around a save, beforeWrite() notes the stored dates and afterSave() compares the
 * saved row with them to add calibration and borrow rows. The hooks capture this and share one
 * snapshot, so the object has to outlive their use and serves one record set at a time.
 */
#include "tools/ToolRules.h"

#include "access/Session.h"
#include "foundation/records/RecordSetChecks.h"
#include "foundation/records/RecordWriter.h"
#include "ledger/InstrumentRules.h"

namespace tarvex {

namespace {

const QString kTable = QStringLiteral("D_BiaoZhunWuZhi");
const QString kKey = QStringLiteral("BianHao");
const QString kCode = QStringLiteral("WuZhiBianHao");
const QString kName = QStringLiteral("WuZhiMingCheng");
const QString kState = QStringLiteral("ZhuangTai");
const QString kPeriod = QStringLiteral("JianDingZhouQi");
const QString kCalibrated = QStringLiteral("JianDingRiQi");
const QString kDue = QStringLiteral("XiaCiJianDingRiQi");
const QString kUnit = QStringLiteral("JianDingBuMen");
const QString kBorrower = QStringLiteral("JieYongRen");
const QString kBorrowed = QStringLiteral("JieYongRiQi");

// Blank text counts as empty just like NULL, while a number 0 does not, because its text is "0".
bool isEmpty(const QVariant& v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

// Two values without a valid date count as the same, and one with a date differs from one without.
// Otherwise the time counts too: 2024-05-01 00:00 and 2024-05-01 08:00 differ.
bool sameDate(const QVariant& a, const QVariant& b)
{
    const QDateTime x = ToDateTime(a), y = ToDateTime(b);
    if (!x.isValid() || !y.isValid())
        return x.isValid() == y.isValid();
    return x == y;
}

} // namespace

QString ToolText::DeleteQuestion(const QString& code)
{
    return QStringLiteral("确定要删除设备编码为: ") + QLatin1Char('\n') + code + QStringLiteral(" 的记录吗?");
}

ToolRules::ToolRules(QSqlDatabase db, ToolType type) : m_db(std::move(db)), m_type(type) {}

ToolRules::~ToolRules()
{
    // Both connections have the record set as their context, so Qt does not drop them when this
    // object goes. Left in place, the lambdas would run on a destroyed object.
    QObject::disconnect(m_watch);
    QObject::disconnect(m_saved);
}

QString ToolRules::account() const
{
    // Only a null string falls back to the session; a non-null empty text that was set is kept.
    return m_account.isNull() ? CurrentSession().CurrentAccount : m_account;
}

void ToolRules::configure(RecordSet& rs)
{
    rs.setTable(kTable, kKey, RecordSet::KeyMode::NextNumber);
    rs.setValidator([this](RecordSet& r) { return checkSave(r); });
    // The same message when another user stored the code first.
    rs.setUniqueMessage(kCode, ToolText::DuplicateCode);
    rs.setNewRowDefaults([this](RecordSet& r) { newRowDefaults(r); });
    rs.setBeforeWrite([this](RecordSet& r) { beforeWrite(r); });
    // A repeated configure() would otherwise overwrite the handle of the earlier connection, and
    // the destructor could no longer cut it.
    QObject::disconnect(m_saved);
    m_saved = QObject::connect(&rs, &RecordSet::rowSaved, &rs, [this, r = &rs](int row, bool) { afterSave(*r, row); });
    watch(rs);
}

void ToolRules::newRowDefaults(RecordSet& rs) const
{
    rs.setValue(QStringLiteral("LuRuYuan"), account());
    rs.setValue(QStringLiteral("JiLiang"), true);
    rs.setValue(QStringLiteral("IsNoInfoCar"), false);
    rs.setValue(QStringLiteral("LuRuRiQi"), QDateTime(QDate::currentDate(), QTime(0, 0)));
    rs.setValue(QStringLiteral("TaiZhangType"), int(m_type));
    rs.setValue(kDue, QVariant());
}

std::optional<Refusal> ToolRules::checkSave(const RecordSet& rs) const
{
    // Codes are unique across tools and fixtures (one table); a tool may wait for its code, as an instrument may.
    return CheckNameAndCode(rs, {kName, ToolText::NameRequired, kCode, ToolText::DuplicateCode});
}

// Needs a row being edited, a valid calibration date and a period that is a whole number from 0 to
// Dialect::MaxMonths. " 12 " is trimmed and passes as 12, while "12.5" fails in toInt(). On any
// failure the due date in the row stays as it was.
bool ToolRules::applyDueDate(RecordSet& rs) const
{
    if (!rs.isEditing())
        return false;
    const QVariant period = rs.value(kPeriod);
    const QDateTime last = ToDateTime(rs.value(kCalibrated));
    if (isEmpty(period) || !last.isValid())
        return false;
    bool ok = false;
    const int months = period.toString().trimmed().toInt(&ok);
    if (!ok || months < 0 || months > Dialect::MaxMonths)
        return false;
    // The instruments' stored due-date rule, with its month-end mend.
    const std::optional<QDate> due = StoredDueDate(last.date(), months);
    if (!due)
        return false;
    rs.setValue(kDue, QDateTime(*due, QTime(0, 0)));
    return true;
}

QString ToolRules::nameOf(const char* select, const QVariant& key) const
{
    // An empty key gives an empty name without a query.
    if (isEmpty(key))
        return {};
    return ScalarValue(m_db, QString::fromLatin1(select), {{QStringLiteral(":k"), key}}).toString();
}

QString ToolRules::stateName(const QVariant& key) const
{
    return nameOf("SELECT WuZhiZhuangTai FROM J_WuZhiZhuangTai WHERE BianHao = :k", key);
}

QString ToolRules::unitName(const QVariant& key) const
{
    return nameOf("SELECT MingCheng FROM J_JianDingDanWei WHERE BianHao = :k", key);
}

void ToolRules::watch(RecordSet& rs)
{
    QObject::disconnect(m_watch);
    m_watched.clear();
    m_watch = QObject::connect(&rs, &RecordSet::currentValuesChanged, &rs, [this, r = &rs] {
        const QVariantList now = {r->value(kPeriod), r->value(kCalibrated), r->value(kState)};
        const QVariantList before = m_watched;
        // Stored before the setValue() calls below. A signal raised by those calls then finds the
        // same period, date and state as last seen and starts no second round.
        m_watched = now;
        // The first signal after watch() only records values, as there is nothing to compare with.
        // Changes outside editing are recorded in the same way and trigger no rule.
        if (!r->isEditing() || before.isEmpty())
            return;
        if (now[0] != before[0] || !sameDate(now[1], before[1]))
            applyDueDate(*r);
        // The key is compared first, so the name is looked up only when the state has changed.
        if (now[2] != before[2] && stateName(now[2]) == ToolText::InHand) {
            r->setValue(kBorrower, QVariant());
            r->setValue(kBorrowed, QVariant());
        }
    });
}

void ToolRules::beforeWrite(RecordSet& rs)
{
    // Counts and error start afresh, so they describe this save alone.
    m_addedCalibrations = m_addedBorrows = 0;
    m_error.clear();
    // A new tool compares against nothing, so its first calibration date and
    // borrow date always make their first register rows.
    const bool inserting = rs.state() == RecordSet::State::Insert;
    m_before.calibrationDate = inserting ? QVariant() : rs.originalValue(kCalibrated);
    m_before.borrowDate = inserting ? QVariant() : rs.originalValue(kBorrowed);
    m_before.pending = true;
}

void ToolRules::afterSave(RecordSet& rs, int row)
{
    // One snapshot serves one save; a rowSaved signal without a beforeWrite() ahead of it adds
    // nothing.
    if (!m_before.pending)
        return;
    m_before.pending = false;
    const QVariant key = rs.keyAt(row);
    const QVariant calibrated = rs.value(row, kCalibrated);
    const QVariant borrowed = rs.value(row, kBorrowed);
    // With 2024-01-10 stored and 2024-06-10 saved, one calibration row is added; an unchanged or
    // cleared date adds none.
    if (!isEmpty(calibrated) && !sameDate(calibrated, m_before.calibrationDate)) {
        const WriteOutcome added = RecordWriter(m_db, QStringLiteral("C_B_JianDingRiQi"))
                                       .insert({{QStringLiteral("SBBH"), key},
                                                {QStringLiteral("JianDingRiQi"), ToDateTime(calibrated)},
                                                {QStringLiteral("JianDingDanWei"), unitName(rs.value(row, kUnit))}});
        if (added.ok)
            ++m_addedCalibrations;
        else
            m_error = added.message();
    }
    // A borrow row needs both a changed borrow date and the state "借出". It is tried even if the
    // calibration row failed, and if both fail, lastError() gives this later message.
    if (!isEmpty(borrowed) && !sameDate(borrowed, m_before.borrowDate) &&
        stateName(rs.value(row, kState)) == ToolText::Lent) {
        const WriteOutcome added = RecordWriter(m_db, QStringLiteral("C_B_JieYongJiLv"))
                                       .insert({{QStringLiteral("SBBH"), key},
                                                {QStringLiteral("JieYongRen"), rs.value(row, kBorrower)},
                                                {QStringLiteral("JieYongRiQi"), ToDateTime(borrowed)}});
        if (added.ok)
            ++m_addedBorrows;
        else
            m_error = added.message();
    }
}

} // namespace tarvex
