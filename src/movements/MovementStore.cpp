/*
 * Writes movement lines and registrations and answers which instruments are out. An instrument is
 * out while some line of it has state 0, and the writing path keeps that to one line by locking
 * the instrument, counting its open lines and writing, all within one transaction. Taking out
 * wraps the line write in a larger transaction so that the usage record stands or falls with the
 * line. Results come back as values, with the message for the user inside them.
 */
#include "movements/MovementStore.h"

#include "foundation/records/RecordWriter.h"
#include "movements/MovementRules.h"

namespace tarvex {

namespace {

// The advisory lock space of an instrument's movements (the numbering uses 7412).
constexpr int kMovementLockSpace = 7413;

// Stores a day as midnight, so that dates compare by day. A missing or unreadable date becomes a
// null that still carries the date type.
QVariant dateOnly(const QVariant& v)
{
    const QDateTime dt = ToDateTime(v);
    if (!dt.isValid())
        return QVariant(QMetaType(QMetaType::QDateTime));
    return QDateTime(dt.date(), QTime(0, 0));
}

// Only a truly empty text becomes null; blanks are kept as typed.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// The fields as the line dialog and the registration name them.
QString fieldLabel(const QString& column)
{
    // The keys are in lower case and the lookup lowers the column name, so the spelling a caller
    // uses doesn't matter. A new entry must be in lower case too, or it is never found. Columns
    // not listed get an empty label.
    static const QHash<QString, QString> labels = {
        {QStringLiteral("lingyongriqi"), QStringLiteral("领用时间")},
        {QStringLiteral("lingyongweizhi"), QStringLiteral("仪器状态")},
        {QStringLiteral("guihuanriqi"), QStringLiteral("返还时间")},
        {QStringLiteral("guihuanweizhi"), QStringLiteral("入库状态")},
        {QStringLiteral("inputpeople"), QStringLiteral("录入人")},
        {QStringLiteral("jieyongbumen"), QStringLiteral("使用部门")},
    };
    return labels.value(column.toLower());
}

// A write refused for one of its values: the field's message for the user. False when it failed otherwise.
bool readRefusal(const WriteOutcome& written, LineWrite* result)
{
    // On false the result is left untouched, so the caller has to fill in the database's text
    // itself.
    if (!written.refusal)
        return false;
    result->outcome = LineWrite::Outcome::Refused;
    result->message = written.refusal->message;
    result->field = written.refusal->field;
    return true;
}

} // namespace

// The lock belongs to the transaction and PostgreSQL releases it at commit or rollback, so there
// is no unlock call. Called outside a transaction it would be gone as soon as the statement ended.
bool MovementStore::lockInstrument(int instrument, QString* error)
{
    // SQLite: the write transaction (BEGIN IMMEDIATE) already keeps other writers out.
    if (EngineOf(m_db) != Engine::PostgreSQL)
        return true;
    QString err;
    // The call is made for its effect; only the error text tells whether the lock was obtained.
    ScalarValue(m_db, QStringLiteral("SELECT pg_advisory_xact_lock(:s, :b)"),
                {{QStringLiteral(":s"), kMovementLockSpace}, {QStringLiteral(":b"), instrument}}, &err);
    if (err.isEmpty())
        return true;
    if (error)
        *error = err;
    return false;
}

bool MovementStore::lockAndCheckOut(int instrument, const QVariant& exceptLine, bool* out, QString* error)
{
    // The lock has to come before the count. In the other order two users could both count 0 and
    // both write an open line.
    if (!lockInstrument(instrument, error))
        return false;
    QString err;
    // The excepted line keeps a rewrite of an open line from being blocked by itself. For a new
    // line -1 stands in, because a comparison with null is never true in SQL and the count would
    // then always be 0.
    const QVariant found = ScalarValue(
        m_db,
        QStringLiteral("SELECT COUNT(*) FROM C_ChuRuKuJiLu WHERE SheBeiBianHao = :b AND YiQiZhuangTai = 0 "
                       "AND ChuRuKuJiLuID <> :l"),
        {{QStringLiteral(":b"), instrument}, {QStringLiteral(":l"), exceptLine.isNull() ? QVariant(-1) : exceptLine}},
        &err);
    // False means the question could not be answered, and *out is not set then. It must not be
    // read as "not out".
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return false;
    }
    *out = found.toInt() > 0;
    return true;
}

// Takes no lock, so the answer can be outdated by the time something is written. Code that writes
// on the strength of it needs lockAndCheckOut instead.
bool MovementStore::isOut(int instrument, const QVariant& exceptLine) const
{
    return ScalarValue(
               m_db,
               QStringLiteral("SELECT COUNT(*) FROM C_ChuRuKuJiLu WHERE SheBeiBianHao = :b "
                              "AND YiQiZhuangTai = 0 AND ChuRuKuJiLuID <> :l"),
               {{QStringLiteral(":b"), instrument},
                {QStringLiteral(":l"), exceptLine.isValid() && !exceptLine.isNull() ? exceptLine : QVariant(-1)}})
               .toInt() > 0;
}

LineWrite MovementStore::takeOut(const QVariant& registrationId, int instrument, const QString& account,
                                 const std::optional<QString>& usageDepartment, const QDateTime& now)
{
    MovementLine line;
    line.registrationId = registrationId;
    line.instrument = instrument;
    line.takeOut = QDateTime(now.date(), QTime(0, 0));
    LineWrite result;
    Transaction tx(m_db);
    if (!tx.isActive()) {
        result.message = tx.errorText();
        return result;
    }
    // Runs inside the transaction opened above, so a written line is final only once the commit at
    // the end succeeds.
    result = writeLine(line, account, now);
    if (result.outcome != LineWrite::Outcome::Written)
        return result;
    // An absent department means no usage record at all, while an empty one still writes the
    // record, with a null department.
    if (usageDepartment) {
        const WriteOutcome written = RecordWriter(m_db, QStringLiteral("C_JieYongJiLv"))
                                         .labels(fieldLabel)
                                         .insert({{QStringLiteral("SBBH"), instrument},
                                                  {QStringLiteral("JieYongRiQi"), QDateTime(now.date(), QTime(0, 0))},
                                                  {QStringLiteral("JiLvType"), 1},
                                                  {QStringLiteral("JieYongBuMen"), textOrNull(*usageDepartment)}});
        if (!written.ok) {
            if (!readRefusal(written, &result)) {
                result.outcome = LineWrite::Outcome::Failed;
                result.message = written.error;
            }
            // The line was written but is not committed, so its key must not reach the caller.
            result.lineId = QVariant();
            return result;
        }
    }
    if (!tx.commit()) {
        result.outcome = LineWrite::Outcome::Failed;
        result.message = tx.errorText();
    }
    return result;
}

// The outcome starts as Failed and becomes Written only after the commit, so the early returns
// need to set just a message or a more exact outcome.
LineWrite MovementStore::writeLine(const MovementLine& line, const QString& account, const QDateTime& now)
{
    LineWrite result;
    Transaction tx(m_db); // a savepoint inside takeOut's transaction
    if (!tx.isActive()) {
        result.message = tx.errorText();
        return result;
    }
    const int state = LineState(line.takeOut, line.returned);
    // Only a line that ends up out can clash with another one. Lines with state 1 or -1 are
    // written without lock or count.
    if (state == 0) {
        bool out = false;
        if (!lockAndCheckOut(line.instrument, line.lineId, &out, &result.message))
            return result;
        if (out) {
            // Read only to name the instrument in the message.
            MovementInstrument i;
            readInstrument(line.instrument, &i);
            result.outcome = LineWrite::Outcome::AlreadyOut;
            result.message = MovementText::AlreadyOut(i.code, i.name);
            return result;
        }
    }
    // The state comes from the dates, not from the caller. InputPeople and InputDate are replaced
    // on a rewrite too, so they show the last writer.
    QList<Binding> values = {
        {QStringLiteral("SheBeiBianHao"), line.instrument},
        {QStringLiteral("LingYongRiQi"), dateOnly(line.takeOut)},
        {QStringLiteral("LingYongWeiZhi"), textOrNull(line.takeOutText)},
        {QStringLiteral("GuiHuanRiQi"), dateOnly(line.returned)},
        {QStringLiteral("GuiHuanWeiZhi"), textOrNull(line.returnText)},
        {QStringLiteral("YiQiZhuangTai"), state},
        {QStringLiteral("InputPeople"), account},
        {QStringLiteral("InputDate"), now},
    };
    const RecordWriter writer = RecordWriter(m_db, QStringLiteral("C_ChuRuKuJiLu")).labels(fieldLabel);
    const bool isNew = !line.lineId.isValid() || line.lineId.isNull();
    WriteOutcome written;
    if (isNew) {
        values.prepend({QStringLiteral("ChuRuKuDengJiID"), line.registrationId});
        written = writer.insert(values, QStringLiteral("ChuRuKuJiLuID"));
    } else {
        // The line stays on its registration.
        written = writer.update(values, {{QStringLiteral("ChuRuKuJiLuID"), line.lineId}});
    }
    if (!written.ok) {
        if (!readRefusal(written, &result))
            result.message = written.error;
        return result;
    }
    // An update that matches no row is no database error; it means the line was deleted in the
    // meantime.
    if (!isNew && written.rows == 0) {
        result.message = QStringLiteral("该出入库记录已被删除。");
        return result;
    }
    result.lineId = isNew ? written.key : line.lineId;
    if (!tx.commit()) {
        result.message = tx.errorText();
        return result;
    }
    result.outcome = LineWrite::Outcome::Written;
    return result;
}

bool MovementStore::deleteRegistration(const QVariant& registrationId, QString* error)
{
    Transaction tx(m_db);
    if (!tx.isActive()) {
        if (error)
            *error = tx.errorText();
        return false;
    }
    // The lines go before the registration they belong to, so at no point does a line refer to a
    // missing owner. Both tables carry the key under the same name, which lets one loop serve
    // them.
    for (const char* table : {"C_ChuRuKuJiLu", "D_ChuRuKuDengJi"}) {
        // Removing no rows is not treated as an error, so a registration without lines can be
        // deleted as well.
        const WriteOutcome removed = RecordWriter(m_db, QString::fromLatin1(table))
                                         .remove({{QStringLiteral("ChuRuKuDengJiID"), registrationId}});
        if (!removed.ok) {
            if (error)
                *error = removed.message();
            return false;
        }
    }
    if (!tx.commit()) {
        if (error)
            *error = tx.errorText();
        return false;
    }
    return true;
}

// The number is compared exactly as given, without trimming. For a new registration -1 replaces
// the missing key, for the same reason as in lockAndCheckOut.
bool MovementStore::numberTaken(const QString& number, const QVariant& exceptId, QString* error) const
{
    const bool none = !exceptId.isValid() || exceptId.isNull();
    const QVariant n = ScalarValue(
        m_db,
        QStringLiteral("SELECT COUNT(*) FROM D_ChuRuKuDengJi WHERE DengJiNum = :DengJiNum "
                       "AND ChuRuKuDengJiID <> :id"),
        {{QStringLiteral(":DengJiNum"), number}, {QStringLiteral(":id"), none ? QVariant(-1) : exceptId}}, error);
    return n.toInt() > 0;
}

bool MovementStore::readInstrument(int bianHao, MovementInstrument* out) const
{
    QSqlQuery q = Exec(m_db,
                       QStringLiteral("SELECT BianHao, SheBeiBianHao, ChuChangBianHao, SheBeiMingCheng, XingHaoGuiGe, "
                                      "SheBeiZhuangTai, XiaCiJianDingRiQi FROM D_YiQiSheBei WHERE BianHao = :BianHao"),
                       {{QStringLiteral(":BianHao"), bianHao}});
    // A failed query and an unknown key both give false, and *out keeps its earlier values.
    if (q.lastError().isValid() || !q.next())
        return false;
    // The positions follow the order of the select list above; a column added in the middle shifts
    // all those after it.
    out->bianHao = q.value(0).toInt();
    out->code = q.value(1).toString();
    out->factoryNumber = q.value(2).toString();
    out->name = q.value(3).toString();
    out->model = q.value(4).toString();
    out->state = q.value(5).toString();
    // A missing date stays an empty value and is not turned into an invalid date.
    out->nextCalibration = q.value(6).isNull() ? QVariant() : QVariant(ToDateTime(q.value(6)));
    return true;
}

// Only builds the statement and its bindings; the caller runs it. The column list goes into the
// SQL text as it is, so it must be fixed by the code and not typed by a user.
MovementStore::ListQuery MovementStore::inStockQuery(const QString& search, const QString& columns) const
{
    ListQuery query;
    query.select = QStringLiteral("SELECT %1 FROM v_YiQiRuKu").arg(columns);
    if (search.isEmpty())
        return query;
    const Dialect sql(m_db);
    QStringList terms;
    const char* fields[] = {"SheBeiBianHao", "ChuChangBianHao", "SheBeiMingCheng", "XingHaoGuiGe"};
    for (const char* f : fields) {
        // Each field gets a placeholder of its own, such as :XingHaoGuiGe, and all four are bound
        // to the same pattern.
        const QString mark = QStringLiteral(":") + QString::fromLatin1(f);
        terms << sql.containsCondition(QString::fromLatin1(f), mark);
        query.params << Binding{mark, ContainsPattern(search)};
    }
    // The terms are joined with OR without brackets, so a further AND condition would need
    // brackets around them.
    query.select += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" OR "));
    return query;
}

} // namespace tarvex
