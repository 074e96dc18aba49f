/*
 * Checks what SetUpApplication leaves behind in the running application: translated standard
 * buttons, a Chinese default locale and captions without a suffix. It is called once, on the
 * application object that QTEST_MAIN creates, and the tests then read that shared state. The
 * caption test also changes the application name for a moment and restores it.
 */
#include "shell/ui/Startup.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace tarvex;

// The desktop program's set-up: Qt's own texts in Chinese, captions without an added suffix.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void standardButtonsInChinese_data();
    void standardButtonsInChinese();
    void chineseLocaleIsDefault();
    void captionsGetNoSuffix();
};

void TestStartup::initTestCase()
{
    SetUpApplication();
}

void TestStartup::standardButtonsInChinese_data()
{
    QTest::addColumn<bool>("messageBox");
    // One int column serves the button enums of both classes; messageBox tells the test which
    // class to build and which enum to cast back to.
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");

    QTest::newRow("button box Cancel") << false << int(QDialogButtonBox::Cancel) << QStringLiteral("取消");
    QTest::newRow("button box OK") << false << int(QDialogButtonBox::Ok) << QStringLiteral("确定");
    QTest::newRow("message box Cancel") << true << int(QMessageBox::Cancel) << QStringLiteral("取消");
    QTest::newRow("message box Yes") << true << int(QMessageBox::Yes) << QStringLiteral("是(&Y)");
}

void TestStartup::standardButtonsInChinese()
{
    QFETCH(bool, messageBox);
    QFETCH(int, button);
    QFETCH(QString, text);
    // Without Qt's translation file the labels cannot come out in Chinese, so the row is skipped
    // instead of failing.
    if (!QFileInfo::exists(QtTranslationFile()))
        QSKIP("Qt's Chinese translations (qt6-translations-l10n) are not installed");

    if (messageBox) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("?"),
                        QMessageBox::StandardButton(button));
        QCOMPARE(box.button(QMessageBox::StandardButton(button))->text(), text);
    } else {
        QDialogButtonBox box{QDialogButtonBox::StandardButton(button)};
        QCOMPARE(box.button(QDialogButtonBox::StandardButton(button))->text(), text);
    }
}

void TestStartup::chineseLocaleIsDefault()
{
    QCOMPARE(QLocale().language(), QLocale::Chinese);
    QCOMPARE(QLocale().territory(), QLocale::China);
    QCOMPARE(QLocale().monthName(1), QStringLiteral("一月"));
}

void TestStartup::captionsGetNoSuffix()
{
    // The platform adds " — <display name>" to every caption once a display name is
    // set; without one the display name follows the application's name.
    const QString name = QCoreApplication::applicationName();
    QCOMPARE(name, QStringLiteral("Tarvex"));
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    // With no display name set, this returns the application name, here "probe". A display name
    // set explicitly would come back instead and fail the check.
    const QString display = QGuiApplication::applicationDisplayName();
    // Restored before the comparison, since a failing QCOMPARE leaves the function early.
    QCoreApplication::setApplicationName(name);
    QCOMPARE(display, QStringLiteral("probe"));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
