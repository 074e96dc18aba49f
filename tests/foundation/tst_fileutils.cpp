#include "foundation/base/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace tarvex;

namespace {

// Missing parent folders are created first, so writing sub/deeper/deepest/c.bin builds the whole
// branch. A failed QVERIFY2 returns from this helper alone: the test is marked as failed, but its
// caller carries on.
void writeFile(const QString& path, const QByteArray& content = "data")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(content);
}

QStringList entriesOf(const QString& folder)
{
    // Hidden and System add dot files and links whose target is gone; without them such leftovers
    // would pass for an empty folder.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class TestFileUtils : public QObject
{
    Q_OBJECT

private slots:
    void deleteTreeEmptiesFolder_data();
    void deleteTreeEmptiesFolder();
    void deleteTreeLeavesLinkTargets();
    void deleteTreeNestingLimit_data();
    void deleteTreeNestingLimit();
    void deleteTreeMissingFolder();
};

void TestFileUtils::deleteTreeEmptiesFolder_data()
{
    QTest::addColumn<QString>("suffix");

    QTest::newRow("plain path") << QString();
    QTest::newRow("trailing slash") << u"/"_qs;
}

void TestFileUtils::deleteTreeEmptiesFolder()
{
    QFETCH(QString, suffix);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString root = temp.path();
    writeFile(root + u"/a.txt"_qs);
    writeFile(root + u"/.hidden"_qs);
    writeFile(root + u"/证书.doc"_qs);
    writeFile(root + u"/sub/b.txt"_qs);
    writeFile(root + u"/sub/deeper/deepest/c.bin"_qs);
    QVERIFY(QDir().mkpath(root + u"/empty"_qs));
    // Read-only entries go as well.
    writeFile(root + u"/locked/readonly.txt"_qs);
    QVERIFY(QFile::setPermissions(root + u"/locked/readonly.txt"_qs, QFileDevice::ReadOwner));
    // On Unix an ordinary user needs write permission on a folder to remove files from it, so this
    // blocks the deletion until the permission is changed.
    QVERIFY(QFile::setPermissions(root + u"/locked"_qs, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    QStringList messages;
    DeleteTree(root + suffix, [&](const QString& message) { messages.append(message); });

    QVERIFY(QFileInfo(root).isDir());
    QCOMPARE(entriesOf(root), QStringList{});
    QCOMPARE(messages, QStringList{});
}

void TestFileUtils::deleteTreeLeavesLinkTargets()
{
#ifndef Q_OS_UNIX
    QSKIP("symbolic links are created with QFile::link only on Unix");
#endif
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString root = temp.path() + u"/tree"_qs;
    const QString outside = temp.path() + u"/outside"_qs;
    writeFile(outside + u"/keep.txt"_qs);
    writeFile(outside + u"/nested/keep2.txt"_qs);
    writeFile(root + u"/sub/file.txt"_qs);
    QVERIFY(QFile::link(outside, root + u"/dirlink"_qs));
    QVERIFY(QFile::link(outside + u"/keep.txt"_qs, root + u"/sub/filelink"_qs));
    QVERIFY(QFile::link(temp.path() + u"/nowhere"_qs, root + u"/broken"_qs));
    // A target that is read-only must keep its permissions too.
    const auto targetPermissions = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    QVERIFY(QFile::setPermissions(outside + u"/nested"_qs, targetPermissions));

    QStringList messages;
    DeleteTree(root, [&](const QString& message) { messages.append(message); });

    QCOMPARE(messages, QStringList{});
    QCOMPARE(entriesOf(root), QStringList{});
    // isSymLink looks at the link itself; exists would follow it to the absent target and give
    // false even if the link were still there.
    QVERIFY(!QFileInfo(root + u"/broken"_qs).isSymLink());
    QVERIFY(QFile::exists(outside + u"/keep.txt"_qs));
    QVERIFY(QFile::exists(outside + u"/nested/keep2.txt"_qs));
    // permissions also reports flags for the current user, such as ReadUser, so the mask limits
    // the comparison to the owner bits.
    const auto ownerBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QCOMPARE(QFile::permissions(outside + u"/nested"_qs) & ownerBits, targetPermissions);
    // Write permission comes back so that keep2.txt can be removed along with the temporary
    // directory.
    QVERIFY(QFile::setPermissions(outside + u"/nested"_qs, targetPermissions | QFileDevice::WriteOwner));
}

void TestFileUtils::deleteTreeNestingLimit_data()
{
    QTest::addColumn<int>("folders");
    QTest::addColumn<bool>("reachesFile");

    // The chain's file sits one level below its deepest folder.
    QTest::newRow("file at level 30") << 29 << true;
    QTest::newRow("file at level 31") << 30 << false;
}

void TestFileUtils::deleteTreeNestingLimit()
{
    QFETCH(int, folders);
    QFETCH(bool, reachesFile);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString root = temp.path();
    QStringList chain; // folder paths, outermost first
    QString path = root;
    for (int level = 1; level <= folders; ++level) {
        // Each folder nests in the one before: root/d1, root/d1/d2 and so on, so 29 folders put
        // end.txt inside d29.
        path += u"/d"_qs + QString::number(level);
        chain.append(path);
    }
    writeFile(path + u"/end.txt"_qs);

    QStringList messages;
    DeleteTree(root, [&](const QString& message) { messages.append(message); });

    if (reachesFile) {
        QCOMPARE(entriesOf(root), QStringList{});
        QCOMPARE(messages, QStringList{});
    } else {
        // The deepest folder is not entered, so it and every folder above it stay.
        QVERIFY(QFile::exists(path + u"/end.txt"_qs));
        QStringList expected;
        // Errors come from the inside out, since a folder is removed after its content: 30 folders
        // give 30 messages, d30 first and d1 last, and none for root.
        for (auto it = chain.crbegin(); it != chain.crend(); ++it)
            expected.append(u"Delete Directory:"_qs + *it + u" Error!"_qs);
        QCOMPARE(messages, expected);
    }
}

void TestFileUtils::deleteTreeMissingFolder()
{
    QTemporaryDir temp;
    QStringList messages;
    // A folder that does not exist leaves nothing to do: no message, and it must not be created on
    // the way.
    DeleteTree(temp.path() + u"/missing"_qs, [&](const QString& message) { messages.append(message); });
    QCOMPARE(messages, QStringList{});
    QVERIFY(!QFileInfo::exists(temp.path() + u"/missing"_qs));
}

QTEST_APPLESS_MAIN(TestFileUtils)
#include "tst_fileutils.moc"
