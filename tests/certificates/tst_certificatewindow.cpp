/*
 * Drives the register window and its add and modify dialogs as a user would, for certificates and
 * standards alike. Each test seeds a register, opens the window on a category or record, clicks a
 * button and compares the lists, the history and the database. Dialogs are modal, so a test first
 * hands DialogHook a function that works inside the dialog, or an answer to the next question, and
 * only then clicks. Many checks rest on the keys and categories that seed lays down, and on init
 * having reset the shared state.
 */
#include "TestDatabase.h"
#include "TwinFixtures.h"

#include "access/Session.h"
#include "certificates/ui/CertificateCommands.h"
#include "certificates/ui/TAdd_Basal_Form.h"
#include "certificates/ui/TTaiZhang_BiaoZhunManage_Form.h"
#include "certificates/ui/TTaiZhang_ZhengShuManage_Form.h"
#include "documents/ui/CatalogTreeView.h"
#include "documents/ui/StoredFileList.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/fields/NullableDateEdit.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace tarvex;
using namespace tarvex::test;
using namespace twin_fixture;

namespace {

// The test database is opened under the main connection's name because the fixtures, through db(),
// work on that connection.
const QString mainName = QString::fromLatin1(MainConnectionName);

// Categories 1 > 2 and 3; records under 1, 2, 3, the root (0) and a missing category (99).
void seed(const TwinRegisterDef& def)
{
    // Category 1 is inserted before its child 2, so a parent row exists by the time it is referred
    // to.
    for (const auto& [id, parent] : {std::pair{1, 0}, std::pair{2, 1}, std::pair{3, 0}})
        QVERIFY(ExecOk(db(),
                       QStringLiteral("INSERT INTO %1 (ID, ParentID, Name, Code) VALUES (:i, :p, :n, :c)")
                           .arg(def.catalogs->CatalogTable),
                       {{QStringLiteral(":i"), id},
                        {QStringLiteral(":p"), parent},
                        {QStringLiteral(":n"), QStringLiteral("类别%1").arg(id)},
                        {QStringLiteral(":c"), QStringLiteral("0%1").arg(id)}}));
    int n = 0;
    for (int catalog : {1, 2, 3, 0, 99}) {
        ++n;
        // Pins the keys: the n-th record must get key n, so the register has to start empty.
        // Record 1 is N-1 in category 1, record 3 is N-3 in category 3, record 4 lies at the root
        // and record 5 in the missing category. A failed check here leaves only seed, not the
        // calling test.
        QCOMPARE(addRecord(def, QStringLiteral("记录%1").arg(n), QStringLiteral("N-%1").arg(n), catalog), n);
    }
}

} // namespace

class TestCertificateWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void listFollowsTree_data();
    void listFollowsTree();
    void openOnRequestAndReplace_data();
    void openOnRequestAndReplace();
    void addDialogStaysOpenForTheNext();
    void addDialogSaysSavedAndListShowsIt_data();
    void addDialogSaysSavedAndListShowsIt();
    void modifyDialogAsksAndKeepsHistory_data();
    void modifyDialogAsksAndKeepsHistory();
    void modifyDialogRefusesTakenNumber();
    void modifyDialogRefusesImpossibleDate_data();
    void modifyDialogRefusesImpossibleDate();
    void escAtNewIssueQuestionWritesNothing_data();
    void escAtNewIssueQuestionWritesNothing();
    void deleteAsksWithNumber();
    void historyDeleteHiddenOnDocumentsPage();

private:
    // Finds a widget at any depth by its object name. The result is null when the name or type
    // does not match, and the callers use it without a check, so renaming a button in the form
    // means changing the tests too.
    template <class T> T* child(QWidget* w, const QString& name) { return w->findChild<T*>(name); }
};

// Qt Test runs this before every test function and again before every data row. It gets the shared
// database, clears what earlier dialogs left in DialogHook and logs in the account that the
// fixtures also save under.
void TestCertificateWindow::init()
{
    TARVEX_SHARED_TEST_DB(shared, mainName);
    DialogHook::reset();
    DialogHook::setQuiet(true);
    CurrentSession().CurrentAccount = QStringLiteral("张工");
    CurrentSession().LoggedIn = true;
}

void TestCertificateWindow::listFollowsTree_data()
{
    QTest::addColumn<bool>("standard");
    QTest::newRow("certificates") << false;
    QTest::newRow("standards") << true;
}

// The root lists records under 0 or an existing category, "增加" only under a category.
void TestCertificateWindow::listFollowsTree()
{
    QFETCH(bool, standard);
    const TwinRegisterDef& def = defOf(standard);
    seed(def);
    TTaiZhang_ZhengShuManage_Form w(def);
    QCOMPARE(w.objectName(), def.formClass);
    QCOMPARE(w.windowTitle(), def.caption);
    QCOMPARE(w.pages()->tabText(0), def.historyPage);
    QCOMPARE(w.pages()->tabText(1), def.documentsPage);
    auto* add = child<QPushButton>(&w, QStringLiteral("BarBt_Add"));
    auto* modify = child<QPushButton>(&w, QStringLiteral("BarBt_Modify"));

    // Opened like the main window does: the root, every record.
    w.openOn(TParaPack{});
    // Four of the five seeded records: the one under category 99 is left out.
    QCOMPARE(w.records()->count(), 4);
    QVERIFY(!add->isEnabled());
    QVERIFY(modify->isEnabled());
    QCOMPARE(w.records()->headerData(0, Qt::Horizontal).toString(), def.listColumns.first().caption);

    w.tree()->LocateNode(1);
    QCOMPARE(w.records()->count(), 2); // category 1 and its child 2
    QVERIFY(add->isEnabled());
    // Moving to a category also selects its first record, and the remembered number, history and
    // documents follow it. The single history row was written when the record was added.
    QCOMPARE(w.records()->value(def.numberField).toString(), QStringLiteral("N-1"));
    QCOMPARE(w.rememberedNumber(), QStringLiteral("N-1"));
    QCOMPARE(w.historyRecords()->count(), 1);
    QCOMPARE(w.documents()->owner(), 1);

    // The row is removed behind the window's back; going to category 2 then reads the list again
    // and finds it empty, which must switch off whatever needs a current record.
    QVERIFY(ExecOk(db(), QStringLiteral("DELETE FROM %1 WHERE CatalogID = 2").arg(def.table)));
    w.tree()->LocateNode(2);
    QCOMPARE(w.records()->count(), 0);
    QVERIFY(!modify->isEnabled());
    QVERIFY(!child<QPushButton>(&w, QStringLiteral("BarBt_Delete"))->isEnabled());
    QCOMPARE(w.historyRecords()->count(), 0);
    QVERIFY(!w.documents()->addAction()->isEnabled());
}

void TestCertificateWindow::openOnRequestAndReplace_data()
{
    listFollowsTree_data();
}

// From a reminder: the record's category and the record; from the main window
// afterwards: a fresh window on the root.
void TestCertificateWindow::openOnRequestAndReplace()
{
    QFETCH(bool, standard);
    const TwinRegisterDef& def = defOf(standard);
    seed(def);
    QMdiArea area;
    // Both functions return the same form type, so one test body serves either register.
    const auto show = standard ? ShowBiaoZhunManage : ShowZhengShuManage;

    // A QPointer turns null when its object is destroyed, which is how the test sees below that
    // the old window is really gone and not just hidden.
    QPointer<TTaiZhang_ZhengShuManage_Form> first = show(&area, TParaPack{2, 2});
    QVERIFY(first);
    QCOMPARE(first->objectName(), def.formClass);
    QCOMPARE(first->tree()->selectedID(), 2);
    QCOMPARE(first->currentKey(), 2);
    // The same record again: brought forward, unchanged.
    QCOMPARE(show(&area, TParaPack{2, 2}), first.data());

    // An empty request does not reuse the window standing on record 2: it is replaced, so the area
    // still holds one window.
    QPointer<TTaiZhang_ZhengShuManage_Form> fresh = show(&area, TParaPack{});
    QVERIFY(!first);
    QVERIFY(fresh);
    QCOMPARE(area.subWindowList().size(), 1);
    QVERIFY(fresh->tree()->isRoot(fresh->tree()->currentItem()));
    QCOMPARE(fresh->records()->count(), 4);
    QVERIFY(!child<QPushButton>(fresh, QStringLiteral("BarBt_Add"))->isEnabled());

    // The other register is a window of its own.
    const auto other = standard ? ShowZhengShuManage : ShowBiaoZhunManage;
    QVERIFY(other(&area, TParaPack{}) != fresh.data());
    QCOMPARE(area.subWindowList().size(), 2);
}

void TestCertificateWindow::addDialogStaysOpenForTheNext()
{
    const TwinRegisterDef& def = CertificateRegister();
    seed(def);
    TTaiZhang_ZhengShuManage_Form w(def);
    w.tree()->LocateNode(3);
    QCOMPARE(w.records()->count(), 1);
    int saved = 0;
    QString firstFocus;
    // The function runs while the click on the add button further down is still waiting for the
    // dialog. It captures locals by reference, and whatever is needed after the dialog has closed,
    // such as the first focus, has to be copied into them.
    DialogHook::setNextModal([&](QDialog* d) {
        auto* dialog = qobject_cast<TAdd_Basal_Form*>(d);
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), def.addClass);
        QCOMPARE(dialog->windowTitle(), def.addCaption);
        firstFocus = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
        auto text = [&](const QString& field, const QString& value) {
            qobject_cast<QLineEdit*>(dialog->box(field))->setText(value);
        };
        text(def.nameField, QStringLiteral("新证书一"));
        text(def.numberField, QStringLiteral("NEW-1"));
        // save() returns true only for a stored record, so the sum counts successes: two here,
        // with the refused attempt in between checked on its own.
        saved += dialog->save();
        // The dialog stays open and empty, ready for the next one.
        QVERIFY(dialog->isVisible());
        QCOMPARE(qobject_cast<QLineEdit*>(dialog->box(def.nameField))->text(), QString());
        text(def.nameField, QStringLiteral("新证书二"));
        // N-3 belongs to seeded record 3. The spaces show that the number is trimmed before it is
        // compared, so padding does not get a duplicate in.
        text(def.numberField, QStringLiteral(" N-3 ")); // taken, with spaces
        QVERIFY(!dialog->save());
        QCOMPARE(DialogHook::lastText(), def.numberExists);
        text(def.numberField, QStringLiteral("NEW-2"));
        saved += dialog->save();
        dialog->reject();
    });
    child<QPushButton>(&w, QStringLiteral("BarBt_Add"))->click();
    QCOMPARE(saved, 2);
    QCOMPARE(firstFocus, QStringLiteral("Edit_") + def.nameField);
    // One seeded record in category 3 plus the two saved ones. The list ends on the record saved
    // last, with its own first history row.
    QCOMPARE(w.records()->count(), 3);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM D_ZhengShuInfo WHERE CatalogID = 3")), 3);
    QCOMPARE(w.records()->value(def.numberField).toString(), QStringLiteral("NEW-2"));
    QCOMPARE(w.historyRecords()->count(), 1);
}

// After 保存 the dialog says "已保存" beside its buttons (no box to click away) and the list behind it
// already shows the record; a refused save or typing the next record takes the word away.
void TestCertificateWindow::addDialogSaysSavedAndListShowsIt_data()
{
    QTest::addColumn<bool>("standard");
    QTest::newRow("certificates") << false;
    QTest::newRow("standards") << true;
}

void TestCertificateWindow::addDialogSaysSavedAndListShowsIt()
{
    QFETCH(bool, standard);
    const TwinRegisterDef& def = defOf(standard);
    seed(def);
    TTaiZhang_ZhengShuManage_Form w(def);
    w.tree()->LocateNode(3);
    QCOMPARE(w.records()->count(), 1);
    // One status text is taken at each of four moments: on opening, after the save, after typing,
    // and after the refused save. They are compared once the dialog has closed.
    QStringList statuses;
    QList<int> listed;
    QString listedNumber;
    DialogHook::setNextModal([&](QDialog* d) {
        auto* dialog = qobject_cast<TAdd_Basal_Form*>(d);
        QVERIFY(dialog);
        QLabel* status = dialog->findChild<QLabel*>(QStringLiteral("Label_Status"));
        QVERIFY(status);
        auto* name = qobject_cast<QLineEdit*>(dialog->box(def.nameField));
        auto* number = qobject_cast<QLineEdit*>(dialog->box(def.numberField));
        statuses << status->text();
        name->setText(QStringLiteral("新记录一"));
        number->setText(QStringLiteral("NEW-1"));
        // DialogHook also records message boxes, so an unchanged count across the save proves that
        // none came up.
        const int shown = DialogHook::shown().size();
        QVERIFY(dialog->save());
        QCOMPARE(DialogHook::shown().size(), shown); // no message box
        statuses << status->text();
        QVERIFY(status->isVisibleTo(dialog));
        // Read while the dialog is still open, so the list must have been refreshed by the save
        // itself and not by the dialog closing.
        listed << w.records()->count();
        listedNumber = w.records()->value(def.numberField).toString();
        // Key presses act like a user starting on the next record; setText would not emit
        // textEdited.
        QTest::keyClicks(name, QStringLiteral("x"));
        statuses << status->text();
        number->setText(QStringLiteral("NEW-1")); // taken now
        QVERIFY(!dialog->save());
        statuses << status->text();
        listed << w.records()->count();
        dialog->reject();
    });
    child<QPushButton>(&w, QStringLiteral("BarBt_Add"))->click();
    QCOMPARE(statuses, (QStringList{QString(), QStringLiteral("已保存"), QString(), QString()}));
    // Category 3 goes from one record to two with the first save, and the refused duplicate leaves
    // it at two.
    QCOMPARE(listed, (QList<int>{2, 2}));
    QCOMPARE(listedNumber, QStringLiteral("NEW-1"));
}

void TestCertificateWindow::modifyDialogAsksAndKeepsHistory_data()
{
    QTest::addColumn<bool>("standard");
    QTest::addColumn<bool>("yes");
    // Yes adds a second history row to the seeded one; No overwrites that row, so one remains.
    QTest::addColumn<int>("historyAfter");
    for (bool standard : {false, true}) {
        QTest::addRow("%s: yes", standard ? "standard" : "certificate") << standard << true << 2;
        QTest::addRow("%s: no", standard ? "standard" : "certificate") << standard << false << 1;
    }
}

void TestCertificateWindow::modifyDialogAsksAndKeepsHistory()
{
    QFETCH(bool, standard);
    QFETCH(bool, yes);
    QFETCH(int, historyAfter);
    const TwinRegisterDef& def = defOf(standard);
    seed(def);
    TTaiZhang_ZhengShuManage_Form w(def);
    w.openOn(TParaPack{3, 3});
    QCOMPARE(w.currentKey(), 3);
    // Has to be set before the click, since the question comes up inside save(). That no answer is
    // pending afterwards shows the question was really asked.
    DialogHook::setNextAnswer(yes);
    DialogHook::setNextModal([&](QDialog* d) {
        auto* dialog = qobject_cast<TAdd_Basal_Form*>(d);
        QCOMPARE(dialog->objectName(), def.modifyClass);
        QCOMPARE(qobject_cast<QLineEdit*>(dialog->box(def.numberField))->text(), QStringLiteral("N-3"));
        // Each register has one field the other lacks: certificates have HuanZhengRiQi, standards
        // BeiAnHao. For the missing one box() returns null.
        QCOMPARE(dialog->box(QStringLiteral("HuanZhengRiQi")) != nullptr, !standard);
        QCOMPARE(dialog->box(QStringLiteral("BeiAnHao")) != nullptr, standard);
        qobject_cast<NullableDateEdit*>(dialog->box(QStringLiteral("YouXiaoRiQi")))->setDate(QDate(2031, 5, 6));
        // An empty QVariant clears the date, and it must come back from the database as null.
        qobject_cast<NullableDateEdit*>(dialog->box(QStringLiteral("FaZhengRiQi")))->setValue(QVariant());
        // The number is left at N-3 and the save still succeeds, so the check for taken numbers
        // must not count the record being edited.
        QVERIFY2(dialog->save(), qPrintable(DialogHook::shownTexts().join(QLatin1Char('|'))));
    });
    child<QPushButton>(&w, QStringLiteral("BarBt_Modify"))->click();
    QCOMPARE(DialogHook::pendingAnswers(), 0);
    QVERIFY(DialogHook::shownTexts().contains(def.newIssueQuestion));
    QCOMPARE(w.currentKey(), 3);
    QCOMPARE(ToDateTime(w.records()->value(QStringLiteral("YouXiaoRiQi"))).date(), QDate(2031, 5, 6));
    QVERIFY(w.records()->value(QStringLiteral("FaZhengRiQi")).isNull());
    QCOMPARE(w.historyRecords()->count(), historyAfter);
    // The current history row carries the new expiry after either answer: after Yes it is the
    // added row, after No the overwritten one.
    QCOMPARE(ToDateTime(w.historyRecords()->value(QStringLiteral("YouXiaoRiQi"))).date(), QDate(2031, 5, 6));
}

void TestCertificateWindow::escAtNewIssueQuestionWritesNothing_data()
{
    QTest::addColumn<bool>("standard");
    QTest::newRow("certificate") << false;
    QTest::newRow("standard") << true;
}

// Yes adds an issue and No overwrites the newest: both write. Esc, pressed
// by the user at the real question, writes nothing and keeps the dialog with
// its edits, which a second 保存 answered No then stores.
void TestCertificateWindow::escAtNewIssueQuestionWritesNothing()
{
    QFETCH(bool, standard);
    const TwinRegisterDef& def = defOf(standard);
    seed(def);
    const QVariant before = read(def, 3).value(QStringLiteral("YouXiaoRiQi"));
    TTaiZhang_ZhengShuManage_Form w(def);
    w.openOn(TParaPack{3, 3});
    const int history = w.historyRecords()->count();
    QString asked;
    DialogHook::setNextModal([&](QDialog* d) {
        auto* dialog = qobject_cast<TAdd_Basal_Form*>(d);
        auto* expiry = qobject_cast<NullableDateEdit*>(dialog->box(QStringLiteral("YouXiaoRiQi")));
        expiry->setDate(QDate(2031, 5, 6));
        // With quiet mode on, DialogHook would answer for the user; it is switched off so that the
        // real message box appears and can receive the Esc key.
        DialogHook::setQuiet(false);
        // Queued before save() because save() blocks in the message box. The zero timer fires in
        // the box's own event loop, reads its text and presses Esc. If no message box is active,
        // asked stays empty and the comparison below fails.
        QTimer::singleShot(0, [&asked] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked = box->text();
                QTest::keyClick(box, Qt::Key_Escape);
            }
        });
        QVERIFY(!dialog->save());
        // Quiet mode is restored before the second save, whose question is answered by the
        // prepared No.
        DialogHook::setQuiet(true);
        QCOMPARE(asked, def.newIssueQuestion);
        QCOMPARE(read(def, 3).value(QStringLiteral("YouXiaoRiQi")), before);
        QCOMPARE(expiry->date(), QDate(2031, 5, 6));
        QVERIFY(dialog->isVisible());

        DialogHook::setNextAnswer(false);
        QVERIFY(dialog->save());
    });
    child<QPushButton>(&w, QStringLiteral("BarBt_Modify"))->click();
    QCOMPARE(ToDateTime(read(def, 3).value(QStringLiteral("YouXiaoRiQi"))).date(), QDate(2031, 5, 6));
    // The answer No overwrote the newest issue, so the new expiry is stored without an additional
    // history row.
    QCOMPARE(w.historyRecords()->count(), history);
}

void TestCertificateWindow::modifyDialogRefusesImpossibleDate_data()
{
    QTest::addColumn<bool>("standard");
    QTest::addColumn<QString>("text");
    for (bool standard : {false, true})
        for (const char* text : {"2026-02-30", "2026-13-01", "2026-0"})
            QTest::addRow("%s %s", standard ? "standard" : "certificate", text) << standard << QString::fromUtf8(text);
}

// 保存 with an impossible date in a box: refused before the new-issue question,
// nothing written, the text kept with the focus; Esc in the box brings the
// date back and leaves the dialog open.
void TestCertificateWindow::modifyDialogRefusesImpossibleDate()
{
    QFETCH(bool, standard);
    QFETCH(QString, text);
    const TwinRegisterDef& def = defOf(standard);
    seed(def);
    const TwinRecord before = read(def, 3);
    TTaiZhang_ZhengShuManage_Form w(def);
    w.openOn(TParaPack{3, 3});
    DialogHook::setNextModal([&](QDialog* d) {
        auto* dialog = qobject_cast<TAdd_Basal_Form*>(d);
        auto* expiry = qobject_cast<NullableDateEdit*>(dialog->box(QStringLiteral("YouXiaoRiQi")));
        // The text for the stored date, kept to check that Esc restores exactly this.
        const QString shown = expiry->text();
        expiry->setFocus();
        // With everything selected, the first typed character replaces the old date instead of
        // being added to it.
        expiry->selectAll();
        QTest::keyClicks(expiry, text);
        dialog->findChild<QPushButton*>(QStringLiteral("Bt_Save"))->click();
        // The whole list is compared, not just the last entry: a single message means the
        // new-issue question was never reached. This relies on the reset in init.
        QCOMPARE(DialogHook::shownTexts(), QStringList{QStringLiteral("无效日期,请重新输入！")});
        QVERIFY(dialog->isVisible());
        QCOMPARE(expiry->text(), text);
        QCOMPARE(dialog->focusWidget(), expiry);
        // Esc normally closes a QDialog, so the date box has to use up this key press itself for
        // the dialog to stay open.
        QTest::keyClick(expiry, Qt::Key_Escape);
        QCOMPARE(expiry->text(), shown);
        QVERIFY(dialog->isVisible());
        dialog->reject();
    });
    child<QPushButton>(&w, QStringLiteral("BarBt_Modify"))->click();
    // The complete record is compared, so a change to any other field would show up as well.
    QCOMPARE(read(def, 3), before);
}

void TestCertificateWindow::modifyDialogRefusesTakenNumber()
{
    const TwinRegisterDef& def = StandardRegister();
    seed(def);
    TTaiZhang_ZhengShuManage_Form w(def);
    w.openOn(TParaPack{3, 3});
    DialogHook::setNextModal([&](QDialog* d) {
        auto* dialog = qobject_cast<TAdd_Basal_Form*>(d);
        // N-1 is the number of record 1, again with a space that must not hide the clash. The
        // focus then has to sit in the number box, where the correction is needed.
        qobject_cast<QLineEdit*>(dialog->box(def.numberField))->setText(QStringLiteral("N-1 "));
        QVERIFY(!dialog->save());
        QCOMPARE(DialogHook::lastText(), def.numberExists);
        QCOMPARE(dialog->focusWidget(), dialog->box(def.numberField));
    });
    child<QPushButton>(&w, QStringLiteral("BarBt_Modify"))->click();
    // Refused before the question: nothing asked, nothing written.
    QVERIFY(!DialogHook::shownTexts().contains(def.newIssueQuestion));
    QCOMPARE(read(def, 3).value(def.numberField).toString(), QStringLiteral("N-3"));
}

void TestCertificateWindow::deleteAsksWithNumber()
{
    const TwinRegisterDef& def = CertificateRegister();
    seed(def);
    TTaiZhang_ZhengShuManage_Form w(def);
    w.openOn(TParaPack{3, 3});
    // Each answer serves one question, so a new one is set before the second click. After No the
    // record is still listed.
    DialogHook::setNextAnswer(false);
    child<QPushButton>(&w, QStringLiteral("BarBt_Delete"))->click();
    QCOMPARE(DialogHook::lastText(), QStringLiteral("确定要删除证书编号为: \rN-3 的记录吗?"));
    QCOMPARE(w.records()->count(), 1);
    DialogHook::setNextAnswer(true);
    child<QPushButton>(&w, QStringLiteral("BarBt_Delete"))->click();
    QCOMPARE(w.records()->count(), 0);
    // Deleting a record takes its history rows with it, while the three seeded categories stay.
    QCOMPARE(historyRows(def, 3), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM J_ZhengShuType")), 3);
}

void TestCertificateWindow::historyDeleteHiddenOnDocumentsPage()
{
    const TwinRegisterDef& def = StandardRegister();
    seed(def);
    TTaiZhang_ZhengShuManage_Form w(def);
    w.resize(1000, 700);
    // isVisible() is false for any widget whose window has not been shown, so the visibility
    // checks below need this call.
    w.show();
    w.openOn(TParaPack{3, 3});
    QPushButton* historyDelete = w.historyDeleteButton();
    QVERIFY(historyDelete->isVisible());
    QVERIFY(historyDelete->isEnabled());
    // Page 0 is the history and page 1 the documents. The button acts on the history list, so it
    // goes away with that page and returns with it.
    w.pages()->setCurrentIndex(1);
    QVERIFY(!historyDelete->isVisible());
    w.pages()->setCurrentIndex(0);
    QVERIFY(historyDelete->isVisible());

    DialogHook::setNextAnswer(true);
    historyDelete->click();
    QCOMPARE(DialogHook::lastText(), def.historyDeleteQuestion);
    QCOMPARE(w.historyRecords()->count(), 0);
    // The only history row is gone, so there is nothing left to delete; the record itself stays in
    // the main list.
    QVERIFY(!historyDelete->isEnabled());
    QCOMPARE(w.records()->count(), 1);
}

// The tests create real widgets, so a full application object is needed here.
QTEST_MAIN(TestCertificateWindow)
#include "tst_certificatewindow.moc"
