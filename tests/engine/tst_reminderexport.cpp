#include "../reminders/ReminderFixtures.h"
#include "TestDatabase.h"

#include "access/Session.h"
#include "foundation/sheets/XlsxReader.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/grids/SpreadsheetExport.h"
#include "foundation/ui/windows/WindowHelpers.h"
#include "reminders/ui/ReminderPage.h"
#include "reminders/ui/TSys_WakenCheck_Form.h"

#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

using namespace tarvex;
using namespace reminders_fixture;

namespace {

// More rows than the grid reads in one page (200), so that most are never read
// into it; due dates repeat, so the marked order needs its tie-breaks.
constexpr int kInstruments = 450;

struct Due
{
    QString code;
    QDate date;
};

QList<Due> addOverdue()
{
    QList<Due> due;
    Transaction t(db());
    for (int i = 0; i < kInstruments; ++i) {
        // Codes not in the order of their keys.
        const QString code = QStringLiteral("YQ-%1").arg((i * 7919) % 10007, 5, 10, QLatin1Char('0'));
        const QDate date = QDate::currentDate().addDays(-1 - (i * 37) % 97);
        addCalibration(addInstrument(code), QVariant(QDateTime(date, QTime(9, 30))));
        due.append({code, date});
    }
    if (!t.commit())
        qFatal("%s", qPrintable(t.errorText()));
    return due;
}

// The cells a person sees in the workbook, row by row: texts, with the format
// and border of each cell, and the widths of the columns.
QStringList sheetContents(const QString& path)
{
    XlsxReader x;
    if (!x.open(path))
        return {x.errorString()};
    QStringList out;
    for (int r = 1; r <= x.rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c <= x.columnCount(); ++c) {
            const XlsxCellStyle& s = x.style(r, c);
            cells << QStringLiteral("%1|%2|%3|%4|%5|%6")
                         .arg(x.text(r, c))
                         .arg(int(x.cell(r, c).type))
                         .arg(s.textFormat)
                         .arg(s.border)
                         .arg(s.fontSize)
                         .arg(s.bold);
        }
        out << cells.join(QLatin1Char('\t'));
    }
    for (int c = 1; c <= x.columnCount(); ++c)
        out << QStringLiteral("width %1: %2").arg(c).arg(x.columnWidth(c));
    return out;
}

QPushButton* exportButton(QWidget* w)
{
    return w->findChild<QPushButton*>(QStringLiteral("BarBt_Export"));
}

} // namespace

class TestReminderExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void exportStreamsInShownOrder();

private:
    std::unique_ptr<test::TestDatabase> m_db;
    QTemporaryDir m_home; // the Excel folder
    QString m_opened;
};

void TestReminderExport::initTestCase()
{
    m_db = std::make_unique<test::TestDatabase>(true, QString::fromLatin1(MainConnectionName));
    QVERIFY2(m_db->isOpen(), qPrintable(m_db->error()));
    qputenv("TARVEX_HOME", m_home.path().toUtf8());
    SetShellOpener([this](const QString& path) {
        m_opened = path;
        return true;
    });
    CurrentSession().CurrentAccount = QStringLiteral("Admin");
}

void TestReminderExport::init()
{
    DialogHook::reset();
    DialogHook::setQuiet(true);
    clearAll();
    setWakeDays(30);
    m_opened.clear();
}

void TestReminderExport::cleanupTestCase()
{
    SetShellOpener({});
    qunsetenv("TARVEX_HOME");
    m_db.reset();
}

void TestReminderExport::exportStreamsInShownOrder()
{
    QList<Due> due = addOverdue();
    // As marked below: the due date newest first, then the code.
    std::sort(due.begin(), due.end(),
              [](const Due& a, const Due& b) { return a.date != b.date ? a.date > b.date : a.code < b.code; });

    TSys_WakenCheck_Form w;
    w.resize(1000, 640);
    w.show();
    ReminderPage* page = w.page(ReminderKind::Calibration);
    page->tabBar()->setCurrentIndex(1); // 过期仪器
    page->setSortMarks({{QStringLiteral("XiaCiJianDingRiQi"), true}});
    QCOMPARE(page->rowCount(), kInstruments);
    // The grid has read the rows it shows; what it holds of the first one is
    // now out of date.
    QCOMPARE(page->recordSet()->value(0, QStringLiteral("SheBeiBianHao")).toString(), due[0].code);
    run(QStringLiteral("UPDATE D_YiQiSheBei SET CunFanWeiZi = :p"),
        {{QStringLiteral(":p"), QStringLiteral("二号库房")}});

    exportButton(&w)->click();
    QVERIFY2(DialogHook::shownTexts().isEmpty(), qPrintable(DialogHook::shownTexts().join(QLatin1Char('\n'))));
    const QString streamed = m_opened;
    QVERIFY(QFile::exists(streamed));
    {
        XlsxReader x;
        QVERIFY2(x.open(streamed), qPrintable(x.errorString()));
        QCOMPARE(x.text(1, 3), QStringLiteral("过期仪器"));
        for (int i = 0; i < due.size(); ++i) {
            QCOMPARE(x.text(4 + i, 1), due[i].code);
            QCOMPARE(x.text(4 + i, 4), due[i].date.toString(QStringLiteral("yyyy-MM-dd")));
            // Read from the database, not from the rows the grid holds.
            QCOMPARE(x.text(4 + i, 7), QStringLiteral("二号库房"));
        }
        QCOMPARE(x.text(4 + kInstruments + 1, 1), QStringLiteral("制单员：Admin"));
    }
    // The grid still holds what it read before the export.
    QCOMPARE(page->recordSet()->value(0, QStringLiteral("CunFanWeiZi")).toString(), QStringLiteral("仪器库房"));

    // The same sheet as the grid's own rows give, once the grid reads them again.
    QVERIFY(w.refresh());
    ExportModelToSpreadsheet(&w,
                             ReminderListSheet(
                                 page->currentTabCaption(),
                                 [&] {
                                     QStringList captions;
                                     for (const GridColumn& c : page->list().columns)
                                         captions << c.caption;
                                     return captions;
                                 }(),
                                 QStringLiteral("Admin"), QDate::currentDate(), page->list().exportLastColumn),
                             page->recordSet());
    QVERIFY(m_opened != streamed);
    QCOMPARE(sheetContents(streamed), sheetContents(m_opened));
}

QTEST_MAIN(TestReminderExport)
#include "tst_reminderexport.moc"
