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
    QStringLiteral("SheBeiBianHao"), QStringLiteral("GuZiBianHao"),     QStringLiteral("SheBeiMingCheng"),
    QStringLiteral("SheBeiPinPai"),  QStringLiteral("ChuChangBianHao"), QStringLiteral("XingHaoGuiGe"),
    QStringLiteral("JingDu"),        QStringLiteral("SheBeiDengJi"),    QStringLiteral("ShengChanRiQi"),
    QStringLiteral("DanJia"),        QStringLiteral("GouRuRiQi"),       QStringLiteral("ShengChanChangJia"),
    QStringLiteral("CatalogID"),     QStringLiteral("SheBeiZhuangTai"), QStringLiteral("PeiShuDanWei"),
    QStringLiteral("CunFanWeiZi"),   QStringLiteral("JianDingZhouQi"),  QStringLiteral("ZheJiuNianXian"),
    QStringLiteral("BeiZhu")};

// What the ledger window holds on its connection.
struct LedgerWindowParts
{
    explicit LedgerWindowParts(const QSqlDatabase& db)
        : store(db), rules(db), rs(db), tree(CatalogInstances::InstrumentCategories(), db)
    {
        rules.setAccount(QStringLiteral("Admin"));
        rules.setNewCatalogId([] { return 0; });
        rules.configure(rs);
        for (const RegisterDescriptor& d : RegisterDescriptors())
            registers.push_back(std::make_unique<RegisterList>(d, db));
    }

    LedgerStore store;
    InstrumentRules rules;
    LedgerListModel rs;
    CatalogTree tree;
    std::vector<std::unique_ptr<RegisterList>> registers;
};

class Bench : public BenchRunner
{
public:
    Bench(QSqlDatabase db, const BenchOptions& options) : m_main(db), m_opt(options), m_rng(options.seed) {}

    bool run(QList<BenchTiming>* out, QString* error);

private:
    // Each operation's runs start as the window opens: a connection of their
    // own, the category tree read; nothing else read before the first run.
    bool fresh(bool listOpen);
    void close();
    int randomRow() { return int(m_rng.bounded(quint32(m_w->rs.count()))); }

    bool openRoot() { return m_w->store.showCategory(m_w->rs, m_w->tree, CatalogTree::RootID); }
    bool moveTo(int row, bool everyRegister = true);

    QSqlDatabase m_main;
    BenchOptions m_opt;
    QRandomGenerator m_rng;
    // The window's parts go before their connection closes.
    std::unique_ptr<FreshConnection> m_connection;
    std::unique_ptr<LedgerWindowParts> m_w;
    QSqlDatabase m_db;
};

void Bench::close()
{
    m_w.reset();
    m_db = QSqlDatabase();
    m_connection.reset();
}

// listOpen: the list with the root selected is open, as before a move, save or delete.
bool Bench::fresh(bool listOpen)
{
    close();
    m_connection = std::make_unique<FreshConnection>(m_main);
    if (!m_connection->isOpen())
        return fail(QStringLiteral("connection"), m_connection->error());
    m_db = m_connection->db();
    m_w = std::make_unique<LedgerWindowParts>(m_db);
    if (!m_w->tree.LoadTree())
        return fail(QStringLiteral("category tree"), m_w->tree.resultText());
    if (listOpen && !openRoot())
        return fail(QStringLiteral("list"), m_w->rs.lastError());
    // As the window's grid does once the first screen shows.
    if (listOpen && !m_w->rs.readAnchors())
        return fail(QStringLiteral("anchors"), m_w->rs.lastError());
    return true;
}

// As the window does when the current instrument changes: the row for the
// edit page, the linked information, and every register reopened for it (the
// accessories' calibrations for the first accessory) with its first screen;
// or only the register of the tab shown first (the calibration records).
bool Bench::moveTo(int row, bool everyRegister)
{
    if (!m_w->rs.setCurrentRow(row))
        return fail(QStringLiteral("move"), m_w->rs.lastError());
    for (const QString& f : kEditFields)
        (void)m_w->rs.value(f);
    const QVariant key = m_w->rs.currentKey();
    QString error;
    (void)m_w->store.linkedInfo(key, &error);
    if (!error.isEmpty())
        return fail(QStringLiteral("linked information"), error);
    QVariant accessory;
    for (const auto& list : m_w->registers) {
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
    if (!fresh(false))
        return done(false);
    BenchTiming list{QStringLiteral("list, root selected: open + first screen"), {}, 1000};
    for (int i = 0; i < m_opt.runs; ++i)
        if (!time(list, [&] {
                if (!openRoot())
                    return fail(QStringLiteral("list"), m_w->rs.lastError());
                ReadBenchScreen(m_w->rs, m_opt.screenRows);
                return true;
            }))
            return done(false);
    if (m_w->rs.isEmpty())
        return done(fail(QStringLiteral("list"), QStringLiteral("the database holds no instruments")));
    // What the grid reads once the first screen shows (a long list only), so
    // that a far move reads a page rather than every row above it.
    BenchTiming anchors{QStringLiteral("list, root selected: far rows' places, read after the first screen"), {}, 0};
    for (int i = 0; i < m_opt.runs; ++i) {
        if (i > 0 && !openRoot())
            return done(fail(QStringLiteral("list"), m_w->rs.lastError()));
        if (!time(anchors,
                  [&] { return m_w->rs.readAnchors() || fail(QStringLiteral("anchors"), m_w->rs.lastError()); }))
            return done(false);
    }

    BenchTiming category{QStringLiteral("select a category: reopen + first screen"), {}, 1000};
    if (!fresh(false))
        return done(false);
    const QList<int> tops = m_w->tree.childrenOf(CatalogTree::RootID);
    if (!tops.isEmpty())
        for (int i = 0; i < m_opt.runs; ++i)
            if (!time(category, [&] {
                    if (!m_w->store.showCategory(m_w->rs, m_w->tree, tops[i % tops.size()]))
                        return fail(QStringLiteral("category"), m_w->rs.lastError());
                    ReadBenchScreen(m_w->rs, m_opt.screenRows);
                    return true;
                }))
                return done(false);

    if (!fresh(true))
        return done(false);
    BenchTiming move{QStringLiteral("move to another instrument: row + linked info + every register"), {}, 50};
    for (int i = 0; i < m_opt.runs; ++i) {
        const int row = randomRow();
        if (!time(move, [&] { return moveTo(row); }))
            return done(false);
    }
    if (!fresh(true))
        return done(false);
    BenchTiming moveShown{QStringLiteral("move to another instrument: row + linked info + shown register"), {}, 50};
    for (int i = 0; i < m_opt.runs; ++i) {
        const int row = randomRow();
        if (!time(moveShown, [&] { return moveTo(row, false); }))
            return done(false);
    }

    // A column title clicked with the current row far down the list: the list
    // re-sorted by name, the row kept, its screen shown; then back by code.
    if (!fresh(true))
        return done(false);
    BenchTiming resort{
        QStringLiteral("re-sort the list by name, keeping a row far down: reopen + its screen"), {}, 1000};
    for (int i = 0; i < m_opt.runs; ++i) {
        if (!m_w->rs.setCurrentRow(randomRow()))
            return done(fail(QStringLiteral("move"), m_w->rs.lastError()));
        if (!time(resort, [&] {
                LedgerSortMarks& marks = m_w->rs.sortMarks();
                marks.click(i % 2 == 0 ? QStringLiteral("SheBeiMingCheng") : QStringLiteral("SheBeiBianHao"), false);
                if (!m_w->store.showSorted(m_w->rs, marks, m_w->rs.currentKey()))
                    return fail(QStringLiteral("re-sort"), m_w->rs.lastError());
                for (int row = m_w->rs.currentRow(); row < m_w->rs.currentRow() + m_opt.screenRows; ++row)
                    (void)m_w->rs.value(row, QStringLiteral("SheBeiMingCheng"));
                return true;
            }))
            return done(false);
    }

    // Saves alternate between a changed code and the original one, so that the
    // database ends as it was; both run the duplicate query.
    if (!fresh(true))
        return done(false);
    BenchTiming save{QStringLiteral("save an edited instrument: checks + post"), {}, 50};
    for (int i = 0; i < m_opt.runs; ++i) {
        if (i % 2 == 0 && !moveTo(randomRow()))
            return done(false);
        const QString code = m_w->rs.value(QStringLiteral("SheBeiBianHao")).toString();
        const QString changed = i % 2 == 0 ? code + QStringLiteral("-B") : code.chopped(2);
        if (!time(save, [&] {
                m_w->rs.setValue(QStringLiteral("SheBeiBianHao"), changed);
                if (const std::optional<Refusal> refusal = m_w->rules.checkSave(m_w->rs))
                    return fail(QStringLiteral("save"), refusal->message);
                Transaction t(m_db);
                if (!m_w->rs.post())
                    return fail(QStringLiteral("save"), m_w->rs.lastError());
                if (!t.commit())
                    return fail(QStringLiteral("save"), t.errorText());
                return true;
            }))
            return done(false);
    }

    if (!fresh(true))
        return done(false);
    BenchTiming remove{QStringLiteral("delete an instrument with its registers"), {}, 0};
    for (int i = 0; i < m_opt.runs && !m_w->rs.isEmpty(); ++i) {
        if (!m_w->rs.setCurrentRow(randomRow()))
            return done(fail(QStringLiteral("delete"), m_w->rs.lastError()));
        if (!time(remove, [&] {
                QString why;
                return m_w->store.deleteCurrentInstrument(m_w->rs, &why) || fail(QStringLiteral("delete"), why);
            }))
            return done(false);
    }
    *out = {list, anchors, category, move, moveShown, resort, save, remove};
    close();
    return done(true);
}

} // namespace

bool RunLedgerBench(const QSqlDatabase& db, const BenchOptions& options, QList<BenchTiming>* timings, QString* error)
{
    Bench bench(db, options);
    return bench.run(timings, error);
}

} // namespace tarvex
