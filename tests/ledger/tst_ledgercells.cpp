#include "LedgerFixtures.h"
#include "TestDatabase.h"

#include "access/Session.h"
#include "foundation/base/Privileges.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/fields/NullableDateEdit.h"
#include "foundation/ui/fields/PendingEdit.h"
#include "foundation/ui/grids/DataGrid.h"
#include "ledger/ui/LedgerListPage.h"
#include "ledger/ui/TForm_EquipmentCurtain.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>
#include <memory>

using namespace tarvex;
using namespace tarvex::test;

namespace {

// The test database has to be opened under this name: the form is handed no connection, and db()
// looks for the main one.
const QString mainName = QString::fromLatin1(MainConnectionName);
// Differs from all the dates typed in typedDates_data, so a date left over from the seed cannot
// pass for an accepted text.
const QDate kStoredDate(2018, 3, 4);

QSqlDatabase db()
{
    return MainDatabase();
}

// One instrument bought on kStoredDate, another without a date; Admin may edit.
std::unique_ptr<TForm_EquipmentCurtain> openSeededLedger()
{
    // The rights are granted before the form is built. A failed statement gives a null pointer,
    // which the tests check before they use the form.
    for (int r : {Right::InstrumentLedger, Right::LedgerEdit, Right::LedgerCalibrationDate})
        if (!ExecOk(db(), QStringLiteral("INSERT INTO Staff_Privilege (PARTY_ROLE_ID, PRIVILEGE_ID) VALUES (1, :r)"),
                    {{QStringLiteral(":r"), r}}))
            return nullptr;
    if (!addInstrument(db(), 1, QStringLiteral("YQ-01"), QStringLiteral("全站仪")) ||
        !addInstrument(db(), 2, QStringLiteral("YQ-02"), QStringLiteral("水准仪")) ||
        !ExecOk(db(), QStringLiteral("UPDATE D_YiQiSheBei SET GouRuRiQi = :d WHERE BianHao = 1"),
                {{QStringLiteral(":d"), kStoredDate}}))
        return nullptr;
    auto w = std::make_unique<TForm_EquipmentCurtain>(TParaPack{1, 0});
    // The unique_ptr owns the form. If closing also deleted it, the pointer would delete it a
    // second time.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    return w;
}

QVariant stored(const QString& column, int bianHao)
{
    // The column becomes part of the statement because placeholders can stand only for values, not
    // for names. Callers therefore pass literal column names.
    return ScalarValue(db(), QStringLiteral("SELECT %1 FROM D_YiQiSheBei WHERE BianHao = :b").arg(column),
                       {{QStringLiteral(":b"), bianHao}});
}

int columnOf(const RecordSet* rs, const QString& field)
{
    // Searching by field name keeps the tests independent of the order of the list's columns; -1
    // means that the list has no such field.
    for (int c = 0; c < rs->columns().size(); ++c)
        if (rs->columns()[c].field == field)
            return c;
    return -1;
}

// Opens the list's cell editor of the field in the current instrument's row.
QWidget* openCell(TForm_EquipmentCurtain* w, const QString& field)
{
    // The list's tab is brought to the front first, so it does not matter which tab an earlier
    // step left open.
    w->pages()->setCurrentWidget(w->listPage());
    DataGrid* grid = w->listPage()->grid();
    const QModelIndex index = w->recordSet()->index(w->recordSet()->currentRow(), columnOf(w->recordSet(), field));
    grid->setCurrentIndex(index);
    grid->edit(index);
    return OpenCellEditor(grid);
}

// The edit page's date box of the field, or the list's cell editor.
NullableDateEdit* dateBox(TForm_EquipmentCurtain* w, const QString& field, bool inCell)
{
    return qobject_cast<NullableDateEdit*>(inCell ? openCell(w, field)
                                                  : w->findChild<QWidget*>(QStringLiteral("DBDate_") + field));
}

} // namespace

class TestLedgerCells : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void typedDates_data();
    void typedDates();
    void refusedDateKeepsItsPlace_data();
    void refusedDateKeepsItsPlace();
    void emptyDateBox_data();
    void emptyDateBox();
    void periodCellTakesWhatThePageTakes();
};

void TestLedgerCells::init()
{
    DialogHook::reset();
    // Set after the reset so that the reset cannot undo it.
    DialogHook::setQuiet(true);
    CurrentSession().CurrentAccount = QStringLiteral("Admin");
}

// The same typed texts in the edit page's date box and in the list's date cell.
void TestLedgerCells::typedDates_data()
{
    QTest::addColumn<bool>("inCell");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected"); // invalid: the text is refused
    // Separators may be dashes, slashes or missing, and with slashes a single digit will do for
    // month and day. Days that do not exist and texts with the year last are refused. The texts
    // are plain char pointers because addRow formats the row names with %s.
    const QList<std::pair<const char*, QDate>> texts = {
        {"2019-10-11", QDate(2019, 10, 11)},
        {"20191011", QDate(2019, 10, 11)},
        {"2019/10/11", QDate(2019, 10, 11)},
        {"2019/1/5", QDate(2019, 1, 5)},
        {"2019-13-45", QDate()},
        {"10/11/2019", QDate()},
        {"20190230", QDate()},
    };
    for (bool inCell : {false, true})
        for (const auto& [text, expected] : texts)
            QTest::addRow("%s %s", inCell ? "cell" : "page", text) << inCell << QString::fromUtf8(text) << expected;
}

void TestLedgerCells::typedDates()
{
    QFETCH(bool, inCell);
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    TARVEX_SHARED_TEST_DB(t, mainName);
    auto w = openSeededLedger();
    QVERIFY(w);
    const QString field = QStringLiteral("GouRuRiQi");
    auto* box = dateBox(w.get(), field, inCell);
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("2018-03-04"));
    box->selectAll();
    QTest::keyClicks(box, text);
    if (inCell)
        CommitPendingEdit(w->listPage()->grid());
    else
        QTest::keyClick(box, Qt::Key_Return);

    const QDate now = ToDateTime(w->recordSet()->value(field)).date();
    if (expected.isValid()) {
        QCOMPARE(now, expected);
        QVERIFY(DialogHook::shown().isEmpty());
        if (!inCell)
            QCOMPARE(box->text(), expected.toString(QStringLiteral("yyyy-MM-dd")));
        QVERIFY(w->saveCommand());
        QCOMPARE(ToDateTime(stored(field, 1)).date(), expected);
    } else {
        // Refused with the message; the date as it was, never a part of the text,
        // and the text stays as typed until Esc brings the date back.
        QCOMPARE(DialogHook::lastText(), QStringLiteral("无效日期,请重新输入！"));
        QCOMPARE(DialogHook::lastKind(), DialogKind::MessageInfo);
        QCOMPARE(now, kStoredDate);
        QCOMPARE(box->text(), text);
        QVERIFY(!w->saveCommand());
        QCOMPARE(box->text(), text);
        QTest::keyClick(box, Qt::Key_Escape);
        if (!inCell)
            QCOMPARE(box->text(), QStringLiteral("2018-03-04"));
        QVERIFY(w->saveCommand());
        QCOMPARE(ToDateTime(stored(field, 1)).date(), kStoredDate);
    }
}

void TestLedgerCells::refusedDateKeepsItsPlace_data()
{
    QTest::addColumn<bool>("inCell");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key"); // the key that tries to leave the box
    for (bool inCell : {false, true})
        for (const char* text : {"2026-02-30", "2026-13-01", "2026-0"})
            for (const int key : {int(Qt::Key_Tab), int(Qt::Key_Return)})
                QTest::addRow("%s %s %s", inCell ? "cell" : "page", text, key == Qt::Key_Tab ? "tab" : "enter")
                    << inCell << QString::fromUtf8(text) << key;
}

// An impossible or partial date is no date of the user's: the text stays as
// typed and the cursor where it is, nothing (not "2026-02-03" on the way to
// "2026-02-30") reaches the row or the table, and Esc brings the date back.
void TestLedgerCells::refusedDateKeepsItsPlace()
{
    QFETCH(bool, inCell);
    QFETCH(QString, text);
    QFETCH(int, key);
    TARVEX_SHARED_TEST_DB(t, mainName);
    auto w = openSeededLedger();
    QVERIFY(w);
    const QString field = QStringLiteral("GouRuRiQi");
    DataGrid* grid = w->listPage()->grid();
    auto* box = dateBox(w.get(), field, inCell);
    QVERIFY(box);
    box->setFocus();
    const QModelIndex cell = grid->currentIndex();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key(key));

    QCOMPARE(DialogHook::shownTexts(), QStringList{QStringLiteral("无效日期,请重新输入！")});
    QCOMPARE(box->text(), text);
    QCOMPARE(ToDateTime(w->recordSet()->value(field)).date(), kStoredDate);
    if (inCell) {
        QCOMPARE(OpenCellEditor(grid), box);
        QCOMPARE(grid->currentIndex(), cell);
    } else {
        QCOMPARE(w->focusWidget(), box);
    }

    // A save refuses while the text stands, saying so once; the table keeps its date.
    QApplication::processEvents();
    DialogHook::clearShown();
    QVERIFY(!w->saveCommand());
    QCOMPARE(DialogHook::shownTexts(), QStringList{QStringLiteral("无效日期,请重新输入！")});
    QCOMPARE(box->text(), text);
    QCOMPARE(ToDateTime(stored(field, 1)).date(), kStoredDate);

    QTest::keyClick(box, Qt::Key_Escape);
    if (inCell) {
        QVERIFY(!OpenCellEditor(grid));
        QCOMPARE(w->recordSet()->data(cell).toString(), QStringLiteral("2018-03-04"));
        box = dateBox(w.get(), field, true);
        QVERIFY(box);
    }
    QCOMPARE(box->text(), QStringLiteral("2018-03-04"));
    QVERIFY(!w->recordSet()->isEditing()); // nothing left to ask about on close

    // Mended, the date is the one typed.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("2026-02-28"));
    QTest::keyClick(box, Qt::Key(key));
    QVERIFY(w->saveCommand());
    QCOMPARE(ToDateTime(stored(field, 1)).date(), QDate(2026, 2, 28));
}

void TestLedgerCells::emptyDateBox_data()
{
    QTest::addColumn<bool>("inCell");
    QTest::newRow("page") << false;
    QTest::newRow("cell") << true;
}

// An empty box stays empty when left, opens its calendar on today, and
// clearing a date with Delete leaves no date.
void TestLedgerCells::emptyDateBox()
{
    QFETCH(bool, inCell);
    TARVEX_SHARED_TEST_DB(t, mainName);
    auto w = openSeededLedger();
    QVERIFY(w);
    const QString field = QStringLiteral("ShengChanRiQi");
    const auto open = [&] {
        return qobject_cast<NullableDateEdit*>(inCell ? openCell(w.get(), field)
                                                      : w->findChild<QWidget*>(QStringLiteral("DBDate_") + field));
    };
    NullableDateEdit* box = open();
    QVERIFY(box);
    QVERIFY(box->text().isEmpty());
    box->showCalendar();
    QVERIFY(box->calendar());
    QCOMPARE(box->calendar()->selectedDate(), QDate::currentDate());
    box->calendar()->window()->hide();
    if (inCell)
        CommitPendingEdit(w->listPage()->grid());
    else
        QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(w->recordSet()->value(field).isNull());
    QVERIFY(!w->recordSet()->isEditing());
    QVERIFY(DialogHook::shown().isEmpty());

    // A day picked in the calendar, then cleared again with the keyboard.
    box = open();
    box->showCalendar();
    emit box->calendar()->clicked(QDate(2020, 2, 29));
    QCOMPARE(box->text(), QStringLiteral("2020-02-29"));
    if (inCell) {
        CommitPendingEdit(w->listPage()->grid());
        box = open();
    }
    QCOMPARE(ToDateTime(w->recordSet()->value(field)).date(), QDate(2020, 2, 29));
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    if (inCell)
        CommitPendingEdit(w->listPage()->grid());
    else
        QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(w->recordSet()->value(field).isNull());
    QVERIFY(w->saveCommand());
    QVERIFY(stored(field, 1).isNull());
}

// The period cell of the list: what the edit page's box refuses is refused
// with the message, and the stored period stays.
void TestLedgerCells::periodCellTakesWhatThePageTakes()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    auto w = openSeededLedger();
    QVERIFY(w);
    const QString field = QStringLiteral("JianDingZhouQi");
    auto* page = w->findChild<QLineEdit*>(QStringLiteral("DBEdit_") + field);
    auto* cell = qobject_cast<QLineEdit*>(openCell(w.get(), field));
    QVERIFY(page && cell);
    QCOMPARE(cell->text(), QStringLiteral("12"));
    // Letters and numbers past the longest period cannot be typed, in either box.
    for (QLineEdit* box : {page, cell}) {
        // validate() takes its text by reference, hence the named strings. Invalid, unlike
        // Intermediate, makes a line edit reject the key.
        int pos = 0;
        QString letters = QStringLiteral("abc");
        QCOMPARE(box->validator()->validate(letters, pos), QValidator::Invalid);
        QString tooLong = QStringLiteral("2147483647");
        QCOMPARE(box->validator()->validate(tooLong, pos), QValidator::Invalid);
    }
    // A text put there by other means (pasted past the validator) is refused when the cell is left.
    cell->setText(QStringLiteral("2147483647"));
    CommitPendingEdit(w->listPage()->grid());
    QCOMPARE(DialogHook::lastText(), QStringLiteral("检定周期(月)必须是0到65535之间的整数！"));
    QCOMPARE(w->recordSet()->value(field).toInt(), 12);
    QVERIFY(!w->recordSet()->isEditing());
    QCOMPARE(stored(field, 1).toInt(), 12);

    // Drops the refusal recorded above, so that the check for no messages below speaks of the new
    // input alone.
    DialogHook::clearShown();
    cell = qobject_cast<QLineEdit*>(openCell(w.get(), field));
    cell->selectAll();
    QTest::keyClicks(cell, QStringLiteral("24"));
    CommitPendingEdit(w->listPage()->grid());
    QVERIFY(DialogHook::shown().isEmpty());
    QCOMPARE(w->recordSet()->value(field).toInt(), 24);
    QVERIFY(w->saveCommand());
    QCOMPARE(stored(field, 1).toInt(), 24);
}

// The tests create widgets, so they need the application object that this macro sets up.
QTEST_MAIN(TestLedgerCells)
#include "tst_ledgercells.moc"
