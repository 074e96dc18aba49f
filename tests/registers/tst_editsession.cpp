// The master-with-details edit session: what is saved and asked, in which order.
#include "foundation/records/EditSession.h"

#include <QTest>

using namespace tarvex;

class TestEditSession : public QObject
{
    Q_OBJECT

private slots:
    void postAllSavesDetailsThenMaster_data();
    void postAllSavesDetailsThenMaster();
    void closeAsksMasterFirst_data();
    void closeAsksMasterFirst();
};

namespace {

// A master "M" and details "A", "B", "C" (closing order C, A, B); pending and
// refusing parts are named in the strings.
struct Fixture
{
    // Saves, questions and the commit step all write to this one list, so a single comparison
    // checks both what happened and in which order.
    QStringList log;
    EditSession session;

    // Each part has a one-letter name, so membership is a plain contains(): pending "MAC" marks M,
    // A and C as changed and leaves B alone. The callbacks capture this, so a Fixture has to stay
    // where it was built.
    Fixture(const QString& pending, const QString& refusing)
    {
        const auto part = [&](const QString& name, int closeOrder) {
            EditSession::Part p;
            p.pending = [pending, name] { return pending.contains(name); };
            p.save = [this, refusing, name] {
                // Logged before the refusal is decided, so a save that fails still appears, as the
                // last entry of a run that stopped there.
                log << QStringLiteral("save ") + name;
                return !refusing.contains(name);
            };
            p.closeQuestion = name + QLatin1Char('?');
            p.closeOrder = closeOrder;
            return p;
        };
        session.setMaster(part(QStringLiteral("M"), 0));
        // The listed order A, B, C is the one postAll() follows, while the close orders 1, 2, 0
        // make the questions come as C, A, B. The two differ so that a test can tell which was
        // used.
        session.setDetails({part(QStringLiteral("A"), 1), part(QStringLiteral("B"), 2), part(QStringLiteral("C"), 0)});
        session.setBeforeSave([this] { log << QStringLiteral("commit"); });
    }
};

} // namespace

void TestEditSession::postAllSavesDetailsThenMaster_data()
{
    QTest::addColumn<QString>("pending");
    QTest::addColumn<QString>("refusing");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("nothing pending") << ""
                                     << "" << true << QStringList{"commit"};
    QTest::newRow("all pending") << "MABC"
                                 << "" << true << QStringList{"commit", "save A", "save B", "save C", "save M"};
    // B's refusal ends the run: C and the master are pending too but are not tried, so the master
    // is not saved over a failed detail.
    QTest::newRow("a detail refuses") << "MABC"
                                      << "B" << false << QStringList{"commit", "save A", "save B"};
    QTest::newRow("master refuses last") << "MC"
                                         << "M" << false << QStringList{"commit", "save C", "save M"};
}

void TestEditSession::postAllSavesDetailsThenMaster()
{
    QFETCH(QString, pending);
    QFETCH(QString, refusing);
    QFETCH(bool, result);
    QFETCH(QStringList, log);
    Fixture f(pending, refusing);
    QCOMPARE(f.session.postAll(), result);
    QCOMPARE(f.log, log);
}

void TestEditSession::closeAsksMasterFirst_data()
{
    QTest::addColumn<QString>("pending");
    QTest::addColumn<QString>("yes"); // questions answered yes
    QTest::addColumn<QString>("refusing");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("all asked, none saved") << "MABC"
                                           << ""
                                           << "" << true << QStringList{"commit", "M?", "C?", "A?", "B?"};
    // M and C are answered yes and each is saved before the next question. A is asked but answered
    // no, and B is not pending, so it is not asked about.
    QTest::newRow("saved on yes") << "MAC"
                                  << "MC"
                                  << "" << true << QStringList{"commit", "M?", "save M", "C?", "save C", "A?"};
    // The failed save of A stops the closing, so B's question is not reached. M is not pending and
    // is passed over.
    QTest::newRow("a failed save keeps the window") << "ABC"
                                                    << "A"
                                                    << "A" << false << QStringList{"commit", "C?", "A?", "save A"};
}

void TestEditSession::closeAsksMasterFirst()
{
    QFETCH(QString, pending);
    QFETCH(QString, yes);
    QFETCH(QString, refusing);
    QFETCH(bool, result);
    QFETCH(QStringList, log);
    Fixture f(pending, refusing);
    // Stands in for the user. The question's first character is the part's letter, so "C?" is
    // answered yes when yes contains C.
    const bool closes = f.session.askToSaveOnClose([&](const QString& question) {
        f.log << question;
        return yes.contains(question.at(0));
    });
    QCOMPARE(closes, result);
    QCOMPARE(f.log, log);
}

QTEST_GUILESS_MAIN(TestEditSession)
#include "tst_editsession.moc"
