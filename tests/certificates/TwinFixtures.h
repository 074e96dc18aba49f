/*
 * Builds, stores and reads back register records for tests, with one set of helpers for both the
 * certificate and the standard register. A test picks a definition with defOf and passes it on;
 * table and field names then come from that definition. Everything runs on the main connection,
 * which must be open before the first call. Failed adds and reads only log a warning, so the
 * caller has to check what it gets back.
 */
#pragma once

#include "certificates/TwinRegisterRules.h"
#include "foundation/database/Database.h"

#include <QtTest>

// Small builders over the twin registers (certificates and standards).
namespace twin_fixture {

using namespace tarvex;

inline QSqlDatabase db()
{
    return MainDatabase();
}

inline const TwinRegisterDef& defOf(bool standard)
{
    return standard ? StandardRegister() : CertificateRegister();
}

inline int count(const QString& sql, Bindings bindings = {})
{
    return ScalarValue(db(), sql, bindings).toInt();
}

// Table and column names cannot be bound as SQL parameters, so they are put in as text; only the
// key is bound.
inline int historyRows(const TwinRegisterDef& def, int key)
{
    return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :k").arg(def.historyTable, def.key),
                 {{QStringLiteral(":k"), key}});
}

// A record as the add dialog would hand it over.
inline TwinRecord entry(const TwinRegisterDef& def, const QString& name, const QString& number,
                        const QDate& validUntil = QDate(2030, 6, 30))
{
    TwinRecord r;
    r.insert(def.nameField, name);
    r.insert(def.numberField, number);
    r.insert(QStringLiteral("FaZhengDanWei"), QStringLiteral("省市场监督管理局"));
    r.insert(QStringLiteral("FaZhengRiQi"), QDateTime(QDate(2024, 7, 1), QTime(0, 0)));
    r.insert(QStringLiteral("YouXiaoRiQi"), QDateTime(validUntil, QTime(0, 0)));
    // The register is recognised by its address, so pass the reference from defOf or the register
    // functions; a copied definition would get the standard's fields. With the default expiry of
    // 2030-06-30, HuanZhengRiQi becomes 2030-05-31.
    if (&def == &CertificateRegister())
        r.insert(QStringLiteral("HuanZhengRiQi"), QDateTime(validUntil.addDays(-30), QTime(0, 0)));
    else
        r.insert(QStringLiteral("BeiAnHao"), QStringLiteral("BA-") + number);
    r.insert(QStringLiteral("BeiZhu"), QStringLiteral("备注"));
    return r;
}

// Returns the key from the save result even after a failure, so compare it with the expected key,
// as seed does.
inline int addRecord(const TwinRegisterDef& def, const QString& name, const QString& number, int catalogId = 1)
{
    const TwinSaveResult r = AddTwinRecord(db(), def, entry(def, name, number), catalogId, QStringLiteral("张工"));
    if (!r.ok())
        qWarning() << "add failed:" << r.error << (r.refusal ? r.refusal->message : QString());
    return r.key;
}

inline TwinRecord read(const TwinRegisterDef& def, int key)
{
    TwinRecord r;
    QString error;
    if (!ReadTwinRecord(db(), def, key, &r, &error))
        qWarning() << error;
    return r;
}

} // namespace twin_fixture
