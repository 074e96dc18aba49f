/*
 * Checks how database servers are found and offered for choice. The first tests feed prepared
 * input to the separate sources: names of databases, socket files in folders, the text of a
 * service file and the output of avahi-browse. Each compares the result with a short list in which
 * duplicates and useless entries have been dropped. The last test drives the server browser by
 * hand-made clicks, with two functions in place of a network search: one gives the domains, the
 * other the computers of a domain.
 */
#include "foundation/database/ServerDiscovery.h"
#include "foundation/database/ServerSetup.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "shell/ui/TNet_Form.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace tarvex;

// Where servers are looked for, and the server browser's levels.
class TestServerDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void systemDatabaseNames_data();
    void systemDatabaseNames();
    void localSockets();
    void serviceFile();
    void avahiOutput();
    void browserLevels();
};

void TestServerDiscovery::systemDatabaseNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("system");
    QTest::newRow("postgres") << "postgres" << true;
    // Passes only if case and surrounding blanks are ignored.
    QTest::newRow("capitals and blanks") << "  Template1 " << true;
    QTest::newRow("template0") << "TEMPLATE0" << true;
    QTest::newRow("older engine's tempdb") << " Tempdb " << true;
    QTest::newRow("a lab's database") << "tarvex" << false;
    // The whole name has to match; beginning with a system name is not enough.
    QTest::newRow("a name containing postgres") << "postgres_lab" << false;
}

void TestServerDiscovery::systemDatabaseNames()
{
    QFETCH(QString, name);
    QFETCH(bool, system);
    QCOMPARE(IsSystemDatabaseName(name), system);
}

void TestServerDiscovery::localSockets()
{
    QTemporaryDir dir;
    // Ordinary files are enough here, as the name decides. The lock file and "other" must not be
    // taken for servers.
    for (const char* name : {".s.PGSQL.5432", ".s.PGSQL.5433", ".s.PGSQL.5433.lock", "other"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The same folder is given twice, once written with "/.", and must be listed once; a missing
    // folder adds nothing. Port 5432 is PostgreSQL's default and yields the bare folder, while
    // 5433 is appended to it.
    QCOMPARE(LocalServerSockets({dir.path(), dir.path() + QStringLiteral("/."), dir.filePath(QStringLiteral("none"))}),
             (QStringList{dir.path(), dir.path() + QStringLiteral(":5433")}));
}

void TestServerDiscovery::serviceFile()
{
    const QString text = QStringLiteral("# lab servers\n[lab]\nhost=db.lab.example\nport=5433\ndbname=tarvex\n\n"
                                        "[local]\nhost = localhost\n[nohost]\nport=5434\n[again]\nhost=db.lab.example\n"
                                        "port=5433\n");
    // [lab] gives host and port, and [local] gives a host alone in spite of the blanks around its
    // equals sign. [nohost] has nothing to connect to, and [again] repeats the first, so four
    // sections make two servers.
    QCOMPARE(ServiceFileServers(text),
             (QStringList{QStringLiteral("db.lab.example:5433"), QStringLiteral("localhost")}));
}

void TestServerDiscovery::avahiOutput()
{
    // A "+" line only announces a service; a "=" line carries its host and port. The IPv4 and IPv6
    // lines for lab-server.local are one server, so five lines give two services.
    const QByteArray output =
        "+;eth0;IPv4;PostgreSQL\\032on\\032lab;_postgresql._tcp;local\n"
        "=;eth0;IPv4;PostgreSQL\\032on\\032lab;_postgresql._tcp;local;lab-server.local;192.168.1.5;"
        "5432;\n"
        "=;eth0;IPv6;PostgreSQL\\032on\\032lab;_postgresql._tcp;local;lab-server.local;fe80::1;5432;\n"
        "=;eth0;IPv4;Metrology;_postgresql._tcp;local;metro\\059pc.local;192.168.1.6;5433;\n"
        "garbage line\n";
    const QList<AnnouncedService> found = ParseAvahiBrowse(output);
    QCOMPARE(found.size(), 2);
    QCOMPARE(found[0].host, QStringLiteral("lab-server.local"));
    QCOMPARE(found[0].port, 5432);
    QCOMPARE(found[0].domain, QStringLiteral("local"));
    // The escape \059 is decimal for a semicolon, which is also the field separator. It must be
    // decoded after the line is split, or the host would fall into two fields.
    QCOMPARE(found[1].host, QStringLiteral("metro;pc.local"));
    QCOMPARE(found[1].port, 5433);
}

void TestServerDiscovery::browserLevels()
{
    DialogHook::setQuiet(true);
    TNet_Form form;
    int domainCalls = 0;
    // The first function counts its calls, so that a repeated search can be noticed; the second
    // knows a computer in "local" only.
    form.setListers(
        [&] {
            ++domainCalls;
            return QStringList{QStringLiteral("local"), QStringLiteral("lab.example")};
        },
        [](const QString& domain) {
            return domain == QLatin1String("local") ? QStringList{QStringLiteral("lab-server.local")} : QStringList{};
        });
    auto* ok = form.findChild<QPushButton*>(QStringLiteral("Btn_Ok"));
    QTreeWidget* tree = form.tree();
    QTreeWidgetItem* root = tree->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("整个网络"));
    // A level stays empty until it is clicked, so opening the form costs no search.
    QCOMPARE(root->childCount(), 0);

    tree->setCurrentItem(root);
    // Setting the current item does not emit itemClicked, so the signal is sent by hand.
    emit tree->itemClicked(root, 0);
    QCOMPARE(root->childCount(), 2);
    QVERIFY(!ok->isEnabled());
    // One level per click: a second click lists nothing again.
    emit tree->itemClicked(root, 0);
    QCOMPARE(domainCalls, 1);

    QTreeWidgetItem* domain = root->child(0);
    tree->setCurrentItem(domain);
    emit tree->itemClicked(domain, 0);
    QCOMPARE(domain->childCount(), 1);
    QVERIFY(!ok->isEnabled());
    // A double click on a domain chooses nothing.
    emit tree->itemDoubleClicked(domain, 0);
    QVERIFY(form.result() != QDialog::Accepted);
    QVERIFY(form.chosen().isEmpty());

    QTreeWidgetItem* computer = domain->child(0);
    tree->setCurrentItem(computer);
    // Being the current item is enough to enable the button; no click has been sent for the
    // computer.
    QVERIFY(ok->isEnabled());
    emit tree->itemDoubleClicked(computer, 0);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(form.chosen(), QStringLiteral("lab-server.local"));
}

// The form needs a QApplication, which this macro creates as widgets are linked in.
QTEST_MAIN(TestServerDiscovery)
#include "tst_serverdiscovery.moc"
