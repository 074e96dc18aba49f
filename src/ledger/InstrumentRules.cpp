#include "ledger/InstrumentRules.h"

#include "access/Session.h"
#include "foundation/records/RecordSetChecks.h"
#include "foundation/schema/SchemaModel.h"

#include <QLocale>

namespace tarvex {

namespace {

const QString kTable = QStringLiteral("D_YiQiSheBei");
const QString kKey = QStringLiteral("BianHao");
const QString kCode = QStringLiteral("SheBeiBianHao");
const QString kName = QStringLiteral("SheBeiMingCheng");
const QString kPeriod = QStringLiteral("JianDingZhouQi");
const QString kYears = QStringLiteral("ZheJiuNianXian");
const QString kLastCalibration = QStringLiteral("JianDingRiQi");
const QString kStoredDue = QStringLiteral("XiaCiJianDingRiQi");

QDateTime midnight(const QDate& date)
{
    return QDateTime(date, QTime(0, 0));
}

} // namespace

QString LedgerText::DeleteQuestion(const QString& code)
{
    // The line break (a carriage return in the old dialogs) puts the code on a line of its own.
    return QStringLiteral("确定要删除统一编号为: ") + QLatin1Char('\n') + code + QStringLiteral(" 的记录吗?");
}

std::optional<QDate> StoredDueDate(const QDate& lastCalibration, int months)
{
    if (!lastCalibration.isValid() || months < 0)
        return std::nullopt;
    const int y = lastCalibration.year();
    const int m = lastCalibration.month();
    const int d = lastCalibration.day();
    const int s = m + months;
    const int q = s / 12;
    const int r = s % 12;
    int year = 0, month = 0, day = 0;
    if (d > 1) {
        year = r == 0 ? y + q - 1 : y + q;
        month = r == 0 ? 12 : r;
        day = d - 1;
    } else if (r == 0) {
        year = y + q - 1, month = 11, day = 30;
    } else if (r == 1) {
        year = y + q - 1, month = 12, day = 31;
    } else {
        year = y + q, month = r - 1, day = 31; // clamped below to the month's last day
    }
    // A day the target month lacks (30 February) becomes its last day.
    day = std::min(day, QDate(year, month, 1).daysInMonth());
    return QDate(year, month, day);
}

QDate DerivedDueDate(const QDate& calibration, int months)
{
    // QDate clamps to the month's last day, as the views do; the views' bounds too.
    if (!calibration.isValid() || months < 0 || months > Dialect::MaxMonths)
        return {};
    return calibration.addMonths(months);
}

InstrumentInput InstrumentInputOf(const QString& field)
{
    using K = InstrumentInput::Kind;
    // Whole months and years as the stored due date rule reads them; money to the cent.
    static const QList<std::pair<QString, InstrumentInput>> numbers = {
        {kPeriod, {K::Integer, QStringLiteral("检定周期(月)"), 0, Dialect::MaxMonths, 0}},
        {kYears, {K::Integer, QStringLiteral("折旧年限(年)"), 0, 65535, 0}},
        {QStringLiteral("DanJia"), {K::Money, QStringLiteral("原值(元)"), 0, 1e12, 2}},
    };
    for (const auto& [name, input] : numbers)
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return input;
    const ColumnDef* c = findTable(kTable)->column(field);
    if (c && c->type == ColType::Text)
        return {K::Text, QString(), c->size > 0 ? c->size : 0, 0, 0};
    return {};
}

TypedValue ReadInstrumentInput(const QString& field, const QString& text)
{
    const InstrumentInput in = InstrumentInputOf(field);
    const QString t = text.trimmed();
    switch (in.kind) {
    case InstrumentInput::Kind::Integer: {
        if (t.isEmpty())
            return {};
        bool ok = false;
        const int n = t.toInt(&ok);
        if (ok && n >= 0 && n <= in.top)
            return {n, {}};
        return {{}, QStringLiteral("%1必须是0到%2之间的整数！").arg(in.caption).arg(qlonglong(in.top))};
    }
    case InstrumentInput::Kind::Money: {
        if (t.isEmpty())
            return {};
        bool ok = false;
        const double d = QLocale::c().toDouble(t, &ok);
        const qsizetype point = t.indexOf(QLatin1Char('.'));
        const bool fewDecimals = point < 0 || t.size() - point - 1 <= in.decimals;
        if (ok && d >= 0 && d <= in.top && fewDecimals)
            return {d, {}};
        return {{}, QStringLiteral("%1必须是不小于0的数，最多%2位小数！").arg(in.caption).arg(in.decimals)};
    }
    case InstrumentInput::Kind::Text:
        if (in.maxLength > 0 && text.size() > in.maxLength)
            return {{}, QStringLiteral("最多可输入%1个字符！").arg(in.maxLength)};
        return {text, {}};
    case InstrumentInput::Kind::Other:
        break;
    }
    return {text, {}};
}

InsertStep DecideInsert(bool canEdit, bool rootSelected, bool rootHasChildren)
{
    if (!canEdit)
        return InsertStep::Refuse;
    if (!rootSelected)
        return InsertStep::Proceed;
    return rootHasChildren ? InsertStep::SelectFirstCategory : InsertStep::RefuseNoCategory;
}

InstrumentRules::InstrumentRules(QSqlDatabase db) : m_db(std::move(db)) {}

InstrumentRules::~InstrumentRules()
{
    QObject::disconnect(m_watch);
}

QString InstrumentRules::account() const
{
    return m_account.isNull() ? CurrentSession().CurrentAccount : m_account;
}

void InstrumentRules::configure(RecordSet& rs)
{
    rs.setTable(kTable, kKey, RecordSet::KeyMode::NextNumber);
    rs.setValidator([this](RecordSet& r) { return checkSave(r); });
    // The same message when another user stored the code first.
    rs.setUniqueMessage(kCode, LedgerText::DuplicateCode);
    rs.setNewRowDefaults([this](RecordSet& r) { newRowDefaults(r); });
    rs.setBeforeWrite([this](RecordSet& r) { beforeWrite(r); });
    watch(rs);
}

void InstrumentRules::newRowDefaults(RecordSet& rs) const
{
    rs.setValue(QStringLiteral("CatalogID"), m_newCatalogId ? m_newCatalogId() : 0);
    rs.setValue(QStringLiteral("LuRuYuan"), account());
    rs.setValue(QStringLiteral("LuRuRiQi"), midnight(QDate::currentDate()));
    rs.setValue(QStringLiteral("JiLiang"), true);
    rs.setValue(QStringLiteral("IsNoInfoCar"), false);
    rs.setValue(QStringLiteral("IsNoCheck"), false);
    rs.setValue(kStoredDue, QVariant());
}

void InstrumentRules::beforeWrite(RecordSet& rs) const
{
    // Without privilege 203 the stored last calibration date stays as stored.
    if (!m_calibrationDateEditable && rs.isModified(kLastCalibration))
        rs.setValue(kLastCalibration, rs.originalValue(kLastCalibration));
    // Who entered an instrument is LuRuYuan/LuRuRiQi; InputPeople, InputDate,
    // ModifyPeople and ModifyDate stay as they are (other programs may fill them).
}

std::optional<Refusal> InstrumentRules::checkSave(const RecordSet& rs) const
{
    // Instruments may wait for their code.
    return CheckNameAndCode(rs, {kName, LedgerText::NameRequired, kCode, LedgerText::DuplicateCode});
}

bool InstrumentRules::applyStoredDueDate(RecordSet& rs) const
{
    if (!rs.isEditing())
        return false;
    const QVariant period = rs.value(kPeriod);
    const QDateTime last = ToDateTime(rs.value(kLastCalibration));
    if (period.isNull() || period.toString().trimmed().isEmpty() || !last.isValid())
        return false;
    bool ok = false;
    const int months = period.toString().trimmed().toInt(&ok);
    // Not a whole number of months (0 to 65535): the stored date stays as it is.
    if (!ok || months < 0 || months > 65535)
        return false;
    const std::optional<QDate> due = StoredDueDate(last.date(), months);
    if (!due)
        return false;
    rs.setValue(kStoredDue, midnight(*due));
    return true;
}

void InstrumentRules::watch(RecordSet& rs)
{
    QObject::disconnect(m_watch);
    m_watched.clear();
    // Whatever changed the period, the depreciation years or the stored last
    // calibration date (edit page, list cell, import), the rule follows.
    m_watch = QObject::connect(&rs, &RecordSet::currentValuesChanged, &rs, [this, r = &rs] {
        const QVariantList now = {r->value(kPeriod), r->value(kYears), r->value(kLastCalibration)};
        const bool changed = r->isEditing() && !m_watched.isEmpty() && now != m_watched;
        m_watched = now;
        if (changed)
            applyStoredDueDate(*r);
    });
}

} // namespace tarvex
