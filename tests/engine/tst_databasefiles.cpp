#include "TestDatabase.h"
#include "TestRows.h"

#include "cli/Cli.h"
#include "foundation/base/AppPaths.h"
#include "foundation/base/Log.h"
#include "foundation/database/DatabaseBackup.h"
#include "foundation/database/DatabaseFiles.h"
#include "foundation/sheets/WorkbookRows.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/dialogs/FileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QtTest>
#include <memory>

using namespace tarvex;
using tarvex::test::addInstrument;

// The embedded file stays saved while the program shows file dialogs on its
// folder and other programs open and close it: each save is on disk, for the
// other programs and after a kill, before the program exits.

namespace {

// The fault itself: a plain open and close of the files drops the engine's
// locks, and another program then finds the file unused and deletes its log.
void dropLocksAndLetTheLogGo(const QString& path)
{
    for (const QString& f : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        QFile file(f);
        if (file.open(QIODevice::ReadOnly))
            file.read(16);
    }
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("sqlite3")),
            {path, QStringLiteral("SELECT count(*) FROM sqlite_master;")});
    p.waitForFinished(30000);
}

// Another program on the file: SQLite's own shell, which folds the log into
// the file and deletes it when it believes itself the last user.
QString otherProgram(const QString& path, const QString& sql)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("sqlite3")), {path, sql});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString codesOnDisk(const QString& path)
{
    return otherProgram(path, QStringLiteral("SELECT group_concat(SheBeiBianHao, ',') FROM "
                                             "(SELECT SheBeiBianHao FROM D_YiQiSheBei ORDER BY BianHao);"));
}

// Shows the program's dialog on the folder until it has listed (and typed) every file in it.
std::unique_ptr<QFileDialog> showDialogOn(DialogKind kind, const QString& folder)
{
    std::unique_ptr<QFileDialog> dialog(NewFileDialog(nullptr, kind, QStringLiteral("浏览"), folder, {}));
    dialog->show();
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!model)
        return dialog;
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    loaded.wait(5000);
    const QModelIndex root = model->index(folder);
    for (int row = 0; row < model->rowCount(root); ++row) {
        model->data(model->index(row, 0, root), Qt::DecorationRole);
        model->data(model->index(row, 2, root), Qt::DisplayRole);
    }
    QTest::qWait(300);
    return dialog;
}

bool lockedElsewhere()
{
    return QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty();
}

// tarvex-cli as another program: run in-process it would share the engine's
// locks with the program's own connection.
int runCliElsewhere(const QStringList& args, QString* output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--cli")} + args);
    p.waitForFinished(60000);
    *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The child of killedAfterSave: holds the database with a dialog on its folder,
// saves when told and waits to be killed.
int holdAndSave(const QString& path)
{
    ConnectionParams params;
    params.sqlitePath = path;
    QString error;
    if (!OpenDatabase(params, QStringLiteral("child"), &error))
        return 3;
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("child"), false);
    const auto dialog = showDialogOn(DialogKind::OpenFile, QFileInfo(path).absolutePath());
    QTextStream out(stdout);
    QTextStream in(stdin);
    out << "listed" << Qt::endl;
    in.readLine();
    out << (addInstrument(db, 2) ? "saved" : "failed") << Qt::endl;
    in.readLine(); // killed while waiting here
    return 0;
}

} // namespace

class TestDatabaseFiles : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { DialogHook::reset(); }
    void fileDialogKeepsTheLocks_data();
    void fileDialogKeepsTheLocks();
    void killedAfterSaveKeepsTheSave();
    void lostLogRefusedThenWrittenBack();
    void lostLogWaitsForTheOtherProgram();
    void logDeletedByHandThenReadElsewhere();
    void openDatabaseFilesRefused_data();
    void openDatabaseFilesRefused();
};

void TestDatabaseFiles::fileDialogKeepsTheLocks_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::newRow("open") << DialogKind::OpenFile;
    QTest::newRow("save") << DialogKind::SaveFile;
    QTest::newRow("folder") << DialogKind::Directory;
}

void TestDatabaseFiles::fileDialogKeepsTheLocks()
{
    QFETCH(DialogKind, kind);
    if (lockedElsewhere())
        QSKIP("sqlite3 is not installed");
    TARVEX_OPEN_TEST_DB(t);
    const QString path = t.params().sqlitePath;
    QVERIFY(addInstrument(t.db(), 1));
    const auto dialog = showDialogOn(kind, QFileInfo(path).absolutePath());
    QCOMPARE(otherProgram(path, QStringLiteral("SELECT count(*) FROM D_YiQiSheBei;")), QStringLiteral("1"));
    QVERIFY2(QFileInfo::exists(path + QStringLiteral("-wal")), "the other program deleted the log");
    QVERIFY(addInstrument(t.db(), 2));
    QCOMPARE(codesOnDisk(path), QStringLiteral("YQ-1,YQ-2"));
}

void TestDatabaseFiles::killedAfterSaveKeepsTheSave()
{
    if (lockedElsewhere())
        QSKIP("sqlite3 is not installed");
    QString path;
    {
        TARVEX_OPEN_TEST_DB(t);
        QVERIFY(addInstrument(t.db(), 1));
        path = t.params().sqlitePath;
        // Keep the file past the fixture: copy it through the engine.
        const QString kept = QDir(QDir::tempPath())
                                 .filePath(QStringLiteral("tarvex-kill-%1.db").arg(QCoreApplication::applicationPid()));
        QFile::remove(kept);
        QVERIFY(ExecOk(t.db(), QStringLiteral("VACUUM INTO :f"), {{QStringLiteral(":f"), kept}}));
        path = kept;
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-and-save"), path});
    QVERIFY(child.waitForReadyRead(20000));
    QCOMPARE(child.readLine().trimmed(), QByteArray("listed"));
    otherProgram(path, QStringLiteral("SELECT count(*) FROM D_YiQiSheBei;"));
    child.write("save\n");
    QVERIFY(child.waitForReadyRead(20000));
    QCOMPARE(child.readLine().trimmed(), QByteArray("saved"));
    QCOMPARE(codesOnDisk(path), QStringLiteral("YQ-1,YQ-2")); // while it runs
    child.kill();
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(codesOnDisk(path), QStringLiteral("YQ-1,YQ-2")); // after the kill
    for (const QString& f : QStringList{path} + SqliteCompanionPaths(path))
        QFile::remove(f);
}

void TestDatabaseFiles::lostLogRefusedThenWrittenBack()
{
    if (lockedElsewhere())
        QSKIP("sqlite3 is not installed");
    TARVEX_OPEN_TEST_DB(t);
    const QString path = t.params().sqlitePath;
    QVERIFY(addInstrument(t.db(), 1));
    dropLocksAndLetTheLogGo(path);
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));

    QString report;
    QCOMPARE(runCliElsewhere({QStringLiteral("check"), QStringLiteral("--sqlite"), path}, &report), 1);
    QVERIFY2(report.contains(QString::number(QCoreApplication::applicationPid())), qPrintable(report));
    QVERIFY(SqliteLogLost(t.db()));

    // A write outside a transaction is refused by the engine with the program's words.
    QSqlQuery q(t.db());
    QVERIFY(!q.exec(QStringLiteral("UPDATE D_YiQiSheBei SET SheBeiMingCheng = 'x'")));
    QVERIFY(IsLostLogRefusal(q.lastError()));
    QCOMPARE(ErrorText(q.lastError()), LostLogText());

    // A transaction writes the deleted log back and goes on, on the file's real log.
    {
        Transaction tx(t.db());
        QVERIFY2(tx.isActive(), qPrintable(tx.errorText()));
        QVERIFY(addInstrument(t.db(), 2));
        QVERIFY(tx.commit());
    }
    QVERIFY(!SqliteLogLost(t.db()));
    QCOMPARE(codesOnDisk(path), QStringLiteral("YQ-1,YQ-2"));
    QCOMPARE(runCliElsewhere({QStringLiteral("check"), QStringLiteral("--sqlite"), path}, &report), 0);
}

void TestDatabaseFiles::lostLogWaitsForTheOtherProgram()
{
    if (lockedElsewhere())
        QSKIP("sqlite3 is not installed");
    TARVEX_OPEN_TEST_DB(t);
    const QString path = t.params().sqlitePath;
    QVERIFY(addInstrument(t.db(), 1));
    dropLocksAndLetTheLogGo(path);
    // Another program has the file open with a log of its own: the two cannot be merged.
    QProcess other;
    other.start(QStandardPaths::findExecutable(QStringLiteral("sqlite3")), {path});
    other.write("SELECT count(*) FROM D_YiQiSheBei;\n");
    QVERIFY(other.waitForReadyRead(20000));
    QCOMPARE(other.readAll().trimmed(), QByteArray("1"));
    QString error;
    QVERIFY(!RecoverSqliteLog(t.db(), &error));
    QVERIFY2(error.contains(QStringLiteral("另一个程序")), qPrintable(error));
    {
        Transaction refused(t.db());
        QVERIFY(!refused.isActive());
    }
    other.write(".quit\n");
    QVERIFY(other.waitForFinished(20000));
    // Once it has gone, what the deleted log holds is written back.
    QVERIFY2(RecoverSqliteLog(t.db(), &error), qPrintable(error));
    QVERIFY(addInstrument(t.db(), 2));
    QCOMPARE(codesOnDisk(path), QStringLiteral("YQ-1,YQ-2"));
}

void TestDatabaseFiles::logDeletedByHandThenReadElsewhere()
{
    if (lockedElsewhere())
        QSKIP("sqlite3 is not installed");
    TARVEX_OPEN_TEST_DB(t);
    const QString path = t.params().sqlitePath;
    QVERIFY(addInstrument(t.db(), 1));
    QVERIFY(QFile::remove(path + QStringLiteral("-wal")));
    QVERIFY(QFile::remove(path + QStringLiteral("-shm")));
    // A reader that came and went leaves an empty log of its own: nothing in it to lose.
    otherProgram(path, QStringLiteral("SELECT count(*) FROM sqlite_master;"));
    QVERIFY(QFileInfo::exists(path + QStringLiteral("-wal")));
    QString error;
    QVERIFY2(RecoverSqliteLog(t.db(), &error), qPrintable(error));
    QVERIFY(addInstrument(t.db(), 2));
    QCOMPARE(codesOnDisk(path), QStringLiteral("YQ-1,YQ-2"));
}

void TestDatabaseFiles::openDatabaseFilesRefused_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("database") << QString();
    QTest::newRow("log") << QStringLiteral("-wal");
    QTest::newRow("index") << QStringLiteral("-shm");
    QTest::newRow("journal, not there") << QStringLiteral("-journal");
}

void TestDatabaseFiles::openDatabaseFilesRefused()
{
    QFETCH(QString, suffix);
    TARVEX_OPEN_TEST_DB(t);
    const QString file = t.params().sqlitePath + suffix;
    QVERIFY(IsOpenDatabaseFile(file));
    // Through a link too.
    const QString link = QFileInfo(t.params().sqlitePath).absolutePath() + QStringLiteral("/link") + suffix;
    if (QFileInfo::exists(file)) {
        QVERIFY(QFile::link(file, link));
        QVERIFY(IsOpenDatabaseFile(link));
    }

    DialogHook::setQuiet(true);
    DialogHook::setNextFileName(file);
    QCOMPARE(GetOpenFileName(nullptr, QStringLiteral("导入仪器")), QString());
    QCOMPARE(DialogHook::lastKind(), DialogKind::Warning);
    // Picking the database to connect to is no reading of it.
    DialogHook::setNextFileName(file);
    QCOMPARE(GetDatabaseFileName(nullptr, QStringLiteral("选择数据库文件")), file);

    WorkbookRows workbook;
    QVERIFY(!workbook.open(file));
    QVERIFY(workbook.errorString().contains(QStringLiteral("正在使用的数据库")));
    QString error;
    QVERIFY(!CheckBackupFile(t.params(), file, &error));
    QVERIFY(ExecOk(t.db(), QStringLiteral("SELECT count(*) FROM Sys_Users")));
    QVERIFY(!IsOpenDatabaseFile(file + QStringLiteral(".xlsx")));
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--hold-and-save") == 0)
        return holdAndSave(QString::fromLocal8Bit(argv[2]));
    if (argc > 1 && qstrcmp(argv[1], "--cli") == 0) {
        QTextStream out(stdout);
        QTextStream err(stderr);
        QTextStream in(stdin);
        return RunCli(QStringList{QStringLiteral("tarvex-cli")} + app.arguments().mid(2), out, err, in);
    }
    TestDatabaseFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_databasefiles.moc"
