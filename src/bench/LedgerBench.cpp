#include "bench/LedgerBench.h"

#include "documents/CatalogTree.h"
#include "ledger/InstrumentRules.h"
#include "ledger/LedgerStore.h"
#include "ledger/Registers.h"

#include <QRandomGenerator>
#include <memory>

namespace tarvex {

namespace {

// The fields of the edit page (" 输入数据 "), read for the current instrument.
const QStringList kEditFields = {
    QStringLiteral("SheBeiBianHao"),     QStringLiteral("GuZiBianHao"),  QStringLiteral("SheBeiMingCheng"),
    QStringLiteral("SheBeiPinPai"),      QStringLiteral("ChuChangBianHao"), QStringLiteral("XingHaoGuiGe"),
    QStringLiteral("JingDu"),            QStringLiteral("SheBeiDengJi"), QStringLiteral("ShengChanRiQi"),
    QStringLiteral("DanJia"),            QStringLiteral("GouRuRiQi"),    QStringLiteral("ShengChanChangJia"),
    QStringLiteral("CatalogID"),         QStringLiteral("SheBeiZhuangTai"), QStringLiteral("PeiShuDanWei"),
    QStringLiteral("CunFanWeiZi"),       QStringLiteral("JianDingZhouQi"), QStringLiteral("ZheJiuNianXian"),
    QStringLiteral("BeiZhu")};

class Bench : public BenchRunner
{
public:
    Bench(QSqlDatabase db, const BenchOptions& options)
        : m_db(db), m_opt(options), m_rng(options.seed), m_store(db), m_rules(db), m_rs(db),
          m_tree(CatalogInstances::InstrumentCategories(), db)
    {
        m_rules.setAccount(QStringLiteral("Admin"));
        m_rules.setNewCatalogId([] { return 0; });
        m_rules.configure(m_rs);
        for (const RegisterDescriptor& d : RegisterDescriptors())
            m_registers.push_back(std::make_unique<RegisterList>(d, db));
    }

    bool run(QList<BenchTiming>* out, QString* error);

private:
    int randomRow() { return int(m_rng.bounded(quint32(m_rs.count()))); }

    bool openRoot() { return m_store.showCatalogs(m_rs, m_tree.SubtreeIDs(CatalogTree::RootID)); }
    bool moveTo(int row, bool everyRegister = true);

    QSqlDatabase m_db;
    BenchOptions m_opt;
    QRandomGenerator m_rng;
    LedgerStore m_store;
    InstrumentRules m_rules;
    LedgerListModel m_rs;
    CatalogTree m_tree;
    std::vector<std::unique_ptr<RegisterList>> m_registers;
};

// As the window does when the current instrument changes: the row for the
// edit page, the linked information, and every register reopened for it (the
// accessories' calibrations for the first accessory) with its first screen;
// or only the register of the tab shown first (the calibration records).
bool Bench::moveTo(int row, bool everyRegister)
{
    if (!m_rs.setCurrentRow(row))
        return fail(QStringLiteral("move"), m_rs.lastError());
    for (const QString& f : kEditFields)
        (void)m_rs.value(f);
    const QVariant key = m_rs.currentKey();
    QString error;
    (void)m_store.linkedInfo(key, &error);
    if (!error.isEmpty())
        return fail(QStringLiteral("linked information"), error);
    QVariant accessory;
    for (const auto& list : m_registers) {
        const bool calibrations = list->descriptor().id == RegisterId::AccessoryCalibration;
        if (!list->open(calibrations ? accessory : key))
            return fail(list->descriptor().table, list->records()->lastError());
        ReadBenchScreen(*list->records(), m_opt.screenRows);
        if (list->descriptor().id == RegisterId::Accessories && !list->records()->isEmpty())
            accessory = list->records()->currentKey();
        if (!everyRegister)
            break;
    }
    return true;
}

bool Bench::run(QList<BenchTiming>* out, QString* error)
{
    const auto done = [&](bool ok) {
        if (!ok && error)
            *error = m_error;
        return ok;
    };
    if (!m_tree.LoadTree())
        return done(fail(QStringLiteral("category tree"), m_tree.resultText()));

    BenchTiming list{QStringLiteral("list, root selected: open + first screen"), {}, 1000};
    for (int i = 0; i < m_opt.runs; ++i)
        if (!time(list, [&] {
                if (!openRoot())
                    return fail(QStringLiteral("list"), m_rs.lastError());
                ReadBenchScreen(m_rs, m_opt.screenRows);
                return true;
            }))
            return done(false);
    if (m_rs.isEmpty())
        return done(fail(QStringLiteral("list"), QStringLiteral("the database holds no instruments")));

    BenchTiming category{QStringLiteral("select a category: reopen + first screen"), {}, 1000};
    const QList<int> tops = m_tree.childrenOf(CatalogTree::RootID);
    if (!tops.isEmpty())
        for (int i = 0; i < m_opt.runs; ++i)
            if (!time(category, [&] {
                    if (!m_store.showCatalogs(m_rs, m_tree.SubtreeIDs(tops[i % tops.size()])))
                        return fail(QStringLiteral("category"), m_rs.lastError());
                    ReadBenchScreen(m_rs, m_opt.screenRows);
                    return true;
                }))
                return done(false);

    if (!openRoot())
        return done(fail(QStringLiteral("list"), m_rs.lastError()));
    BenchTiming move{QStringLiteral("move to another instrument: row + linked info + every register"), {}, 50};
    for (int i = 0; i < m_opt.runs; ++i) {
        const int row = randomRow();
        if (!time(move, [&] { return moveTo(row); }))
            return done(false);
    }
    BenchTiming moveShown{QStringLiteral("move to another instrument: row + linked info + shown register"), {}, 50};
    for (int i = 0; i < m_opt.runs; ++i) {
        const int row = randomRow();
        if (!time(moveShown, [&] { return moveTo(row, false); }))
            return done(false);
    }

    // Saves alternate between a changed code and the original one, so that the
    // database ends as it was; both run the duplicate query.
    BenchTiming save{QStringLiteral("save an edited instrument: checks + post"), {}, 50};
    for (int i = 0; i < m_opt.runs; ++i) {
        if (i % 2 == 0 && !moveTo(randomRow()))
            return done(false);
        const QString code = m_rs.value(QStringLiteral("SheBeiBianHao")).toString();
        const QString changed = i % 2 == 0 ? code + QStringLiteral("-B") : code.chopped(2);
        if (!time(save, [&] {
                m_rs.setValue(QStringLiteral("SheBeiBianHao"), changed);
                if (const std::optional<Refusal> refusal = m_rules.checkSave(m_rs))
                    return fail(QStringLiteral("save"), refusal->message);
                Transaction t(m_db);
                if (!m_rs.post())
                    return fail(QStringLiteral("save"), m_rs.lastError());
                if (!t.commit())
                    return fail(QStringLiteral("save"), t.errorText());
                return true;
            }))
            return done(false);
    }

    BenchTiming remove{QStringLiteral("delete an instrument with its registers"), {}, 0};
    for (int i = 0; i < m_opt.runs && !m_rs.isEmpty(); ++i) {
        if (!m_rs.setCurrentRow(randomRow()))
            return done(fail(QStringLiteral("delete"), m_rs.lastError()));
        if (!time(remove, [&] {
                QString why;
                return m_store.deleteCurrentInstrument(m_rs, &why) || fail(QStringLiteral("delete"), why);
            }))
            return done(false);
    }
    *out = {list, category, move, moveShown, save, remove};
    return done(true);
}

} // namespace

bool RunLedgerBench(const QSqlDatabase& db, const BenchOptions& options, QList<BenchTiming>* timings, QString* error)
{
    Bench bench(db, options);
    return bench.run(timings, error);
}

} // namespace tarvex
