#include "movements/MovementStore.h"

#include "foundation/base/Log.h"
#include "foundation/database/EngineRefusal.h"
#include "movements/MovementRules.h"

namespace tarvex {

namespace {

// The advisory lock space of an instrument's movements (the numbering uses 7412).
constexpr int kMovementLockSpace = 7413;

QVariant dateOnly(const QVariant& v)
{
    const QDateTime dt = ToDateTime(v);
    if (!dt.isValid())
        return QVariant(QMetaType(QMetaType::QDateTime));
    return QDateTime(dt.date(), QTime(0, 0));
}

QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// The fields as the line dialog and the registration name them.
QString fieldLabel(const QString& column)
{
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

// A write the engine refused for one of its values: the field's message for the user, the engine's
// words for the log. False when the error is of another kind.
bool readRefusal(const QSqlError& error, const QString& table, const QList<Binding>& written, LineWrite* result)
{
    const auto r = ReadEngineRefusal(error, table, written, fieldLabel);
    if (!r)
        return false;
    WriteLog(QStringLiteral("%1: %2").arg(table, error.text()));
    result->outcome = LineWrite::Outcome::Refused;
    result->message = r->message;
    result->field = r->column;
    return true;
}

} // namespace

bool MovementStore::lockInstrument(int instrument, QString* error)
{
    // SQLite: the write transaction (BEGIN IMMEDIATE) already keeps other writers out.
    if (EngineOf(m_db) != Engine::PostgreSQL)
        return true;
    QString err;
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
    if (!lockInstrument(instrument, error))
        return false;
    QString err;
    const QVariant found = ScalarValue(
        m_db,
        QStringLiteral("SELECT COUNT(*) FROM C_ChuRuKuJiLu WHERE SheBeiBianHao = :b AND YiQiZhuangTai = 0 "
                       "AND ChuRuKuJiLuID <> :l"),
        {{QStringLiteral(":b"), instrument}, {QStringLiteral(":l"), exceptLine.isNull() ? QVariant(-1) : exceptLine}},
        &err);
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return false;
    }
    *out = found.toInt() > 0;
    return true;
}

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
    result = writeLine(line, account, now);
    if (result.outcome != LineWrite::Outcome::Written)
        return result;
    if (usageDepartment) {
        const QVariant day = ToDbValue(m_db, QDateTime(now.date(), QTime(0, 0)));
        const QVariant department = textOrNull(*usageDepartment);
        const QSqlQuery q =
            Exec(m_db,
                 QStringLiteral("INSERT INTO C_JieYongJiLv (SBBH, JieYongRiQi, JiLvType, JieYongBuMen) "
                                "VALUES (:b, :d, 1, :m)"),
                 {{QStringLiteral(":b"), instrument}, {QStringLiteral(":d"), day}, {QStringLiteral(":m"), department}});
        if (q.lastError().isValid()) {
            if (!readRefusal(q.lastError(), QStringLiteral("C_JieYongJiLv"),
                             {{QStringLiteral("JieYongRiQi"), day}, {QStringLiteral("JieYongBuMen"), department}},
                             &result)) {
                result.outcome = LineWrite::Outcome::Failed;
                result.message = ErrorText(q.lastError());
            }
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

LineWrite MovementStore::writeLine(const MovementLine& line, const QString& account, const QDateTime& now)
{
    LineWrite result;
    Transaction tx(m_db); // a savepoint inside takeOut's transaction
    if (!tx.isActive()) {
        result.message = tx.errorText();
        return result;
    }
    const int state = LineState(line.takeOut, line.returned);
    if (state == 0) {
        bool out = false;
        if (!lockAndCheckOut(line.instrument, line.lineId, &out, &result.message))
            return result;
        if (out) {
            MovementInstrument i;
            readInstrument(line.instrument, &i);
            result.outcome = LineWrite::Outcome::AlreadyOut;
            result.message = MovementText::AlreadyOut(i.code, i.name);
            return result;
        }
    }
    const QList<Binding> values = {
        {QStringLiteral(":reg"), line.registrationId},
        {QStringLiteral(":b"), line.instrument},
        {QStringLiteral(":lt"), ToDbValue(m_db, dateOnly(line.takeOut))},
        {QStringLiteral(":lw"), textOrNull(line.takeOutText)},
        {QStringLiteral(":gt"), ToDbValue(m_db, dateOnly(line.returned))},
        {QStringLiteral(":gw"), textOrNull(line.returnText)},
        {QStringLiteral(":st"), state},
        {QStringLiteral(":who"), account},
        {QStringLiteral(":at"), ToDbValue(m_db, now)},
    };
    QSqlQuery q;
    const bool isNew = !line.lineId.isValid() || line.lineId.isNull();
    if (isNew) {
        q = Exec(m_db,
                 QStringLiteral("INSERT INTO C_ChuRuKuJiLu (ChuRuKuDengJiID, SheBeiBianHao, LingYongRiQi, "
                                "LingYongWeiZhi, GuiHuanRiQi, GuiHuanWeiZhi, YiQiZhuangTai, InputPeople, InputDate) "
                                "VALUES (:reg, :b, :lt, :lw, :gt, :gw, :st, :who, :at) RETURNING ChuRuKuJiLuID"),
                 values);
    } else {
        QList<Binding> withKey = values;
        withKey << Binding{QStringLiteral(":id"), line.lineId};
        withKey.removeFirst(); // the line stays on its registration
        q = Exec(m_db,
                 QStringLiteral("UPDATE C_ChuRuKuJiLu SET SheBeiBianHao = :b, LingYongRiQi = :lt, "
                                "LingYongWeiZhi = :lw, GuiHuanRiQi = :gt, GuiHuanWeiZhi = :gw, YiQiZhuangTai = :st, "
                                "InputPeople = :who, InputDate = :at WHERE ChuRuKuJiLuID = :id"),
                 withKey);
    }
    if (q.lastError().isValid()) {
        const QList<Binding> columns = {
            {QStringLiteral("LingYongRiQi"), values[2].second}, {QStringLiteral("LingYongWeiZhi"), values[3].second},
            {QStringLiteral("GuiHuanRiQi"), values[4].second},  {QStringLiteral("GuiHuanWeiZhi"), values[5].second},
            {QStringLiteral("InputPeople"), values[7].second},
        };
        if (!readRefusal(q.lastError(), QStringLiteral("C_ChuRuKuJiLu"), columns, &result))
            result.message = ErrorText(q.lastError());
        return result;
    }
    if (isNew) {
        if (!q.next()) {
            result.message = QStringLiteral("no key returned");
            return result;
        }
        result.lineId = q.value(0);
        q.finish(); // SQLite keeps the statement open, and with it the savepoint, until it is finished
    } else {
        if (q.numRowsAffected() == 0) {
            result.message = QStringLiteral("该出入库记录已被删除。");
            return result;
        }
        result.lineId = line.lineId;
    }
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
    const Bindings key = {{QStringLiteral(":ChuRuKuDengJiID"), registrationId}};
    if (!ExecOk(m_db, QStringLiteral("DELETE FROM C_ChuRuKuJiLu WHERE ChuRuKuDengJiID = :ChuRuKuDengJiID"), key, error))
        return false;
    if (!ExecOk(m_db, QStringLiteral("DELETE FROM D_ChuRuKuDengJi WHERE ChuRuKuDengJiID = :ChuRuKuDengJiID"), key,
                error))
        return false;
    if (!tx.commit()) {
        if (error)
            *error = tx.errorText();
        return false;
    }
    return true;
}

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
    if (q.lastError().isValid() || !q.next())
        return false;
    out->bianHao = q.value(0).toInt();
    out->code = q.value(1).toString();
    out->factoryNumber = q.value(2).toString();
    out->name = q.value(3).toString();
    out->model = q.value(4).toString();
    out->state = q.value(5).toString();
    out->nextCalibration = q.value(6).isNull() ? QVariant() : QVariant(ToDateTime(q.value(6)));
    return true;
}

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
        const QString mark = QStringLiteral(":") + QString::fromLatin1(f);
        terms << sql.containsCondition(QString::fromLatin1(f), mark);
        query.params << Binding{mark, ContainsPattern(search)};
    }
    query.select += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" OR "));
    return query;
}

} // namespace tarvex
