#pragma once

// The demo generator's internals, shared by its source files.
#include "demo/DemoCatalog.h"
#include "demo/DemoData.h"
#include "foundation/database/Database.h"
#include "foundation/records/BatchInsert.h"
#include "foundation/records/RecordWriter.h"

#include <QHash>
#include <QRandomGenerator>
#include <optional>

namespace tarvex::demo {

inline QString u(const char* s)
{
    return s && *s ? QString::fromUtf8(s) : QString();
}

// A text column: empty text is stored as null.
inline QVariant t(const QString& s)
{
    return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
}

inline QVariant t(const char* s)
{
    return t(u(s));
}

inline QVariant nullDate()
{
    return QVariant(QMetaType::fromType<QDate>());
}

inline QVariant nullNumber()
{
    return QVariant(QMetaType::fromType<double>());
}

inline QVariant date(const QDate& d)
{
    return d.isValid() ? QVariant(d) : nullDate();
}

inline QStringList cols(const char* list)
{
    return QString::fromLatin1(list).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Writes the demo organisation; every random choice comes from one seeded
// generator, in a fixed order, so the same seed and day give the same rows.
class Generator
{
public:
    Generator(QSqlDatabase db, const DemoOptions& options)
        : m_db(std::move(db)), m_opt(options), m_rng(options.seed),
          m_today(options.today.isValid() ? options.today : QDate::currentDate())
    {
    }

    bool run(DemoCounts* counts);
    QString error() const { return m_error; }

private:
    // Small helpers over the random generator.
    int pick(int n) { return n <= 1 ? 0 : int(m_rng.bounded(quint32(n))); }
    int between(int lo, int hi) { return lo + pick(hi - lo + 1); }
    bool chance(int perMille) { return pick(1000) < perMille; }
    template <typename T> const T& one(std::span<const T> items) { return items[pick(int(items.size()))]; }
    QString person() { return m_people[pick(int(m_people.size()))]; }
    QString phone()
    {
        return QStringLiteral("1%1%2").arg(between(30, 89)).arg(pick(100000000), 8, 10, QLatin1Char('0'));
    }

    bool exec(const QString& sql, Bindings b = {});
    // False, keeping the first failure in m_error, when the write failed.
    bool wrote(const WriteOutcome& written);
    bool dictionary(const char* table, const char* column, const QList<std::pair<QString, QString>>& rows,
                    bool stamped);
    QHash<QString, int> keysOf(const char* table, const char* key, const char* name);
    int maxKey(const char* table, const char* key);

    bool wipe();
    bool users();
    bool dictionaries();
    bool categories();
    bool bulkInstruments();
    bool instruments();
    bool instrument(int bianHao);
    bool tools();
    bool certificates();
    bool standards();
    bool documents(); // the document manager's catalogs and files, certificate and standard documents
    bool registrations();
    bool finish();

    QSqlDatabase m_db;
    DemoOptions m_opt;
    QRandomGenerator m_rng;
    QDate m_today;
    QString m_error;

    QStringList m_people;
    QHash<QString, int> m_locationKeys, m_classKeys, m_metrologyKeys, m_departmentKeys, m_agencyKeys;
    QHash<int, QString> m_topCode; // category -> code of its top-level ancestor
    QHash<QString, QString> m_makerOfBrand;
    QHash<QString, int> m_codeCounter;
    QList<int> m_kindWheel;                // kind indexes, each repeated by its weight
    QList<int> m_calibratedAccessoryWheel; // the same, of kinds with calibrated accessories
    QList<int> m_stateWheel;
    QList<int> m_inUse; // instruments in use, for the stock registrations
    int m_certificateNo = 0;
    int m_accessoryKey = 0;

    std::optional<BatchInsert> m_instr, m_cal, m_borrow, m_repair, m_maint, m_check, m_doc, m_acc, m_accCal, m_stop,
        m_scrap;
};

} // namespace tarvex::demo
