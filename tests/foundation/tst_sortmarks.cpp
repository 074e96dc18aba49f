/*
 * Replays sequences of header clicks on a SortMarks object and checks which columns end up marked,
 * in what order and direction, and how a marked column's title looks. Qt Test calls each _data
 * slot first, then runs the slot of the same name once per row. click() builds its state only
 * through SortMarks::click and compares the text from Describe(), while title() sets the marks
 * directly. Each row starts from a new SortMarks, so no row depends on another.
 */
#include "foundation/records/SortMarks.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace tarvex;

namespace {

// "Name, Price DESC": the marks in marking order.
QString Describe(const SortMarks& marks)
{
    QStringList parts;
    for (const SortMark& m : marks.marks())
        parts << (m.descending ? m.field + u" DESC"_s : m.field);
    return parts.join(u", "_s);
}

} // namespace

class TestSortMarks : public QObject
{
    Q_OBJECT

private slots:
    void click_data();
    void click();
    void title_data();
    void title();
};

void TestSortMarks::click_data()
{
    // Each click is a field; a leading '+' means Ctrl was held (add).
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("sortable"); // empty: any field
    QTest::addColumn<bool>("lastAccepted");
    QTest::addColumn<QString>("marks");

    // A named empty list keeps the rows readable and has exactly the column's type, which Qt Test
    // requires of every value streamed into a row.
    const QStringList any;
    QTest::newRow("first click ascending") << QStringList{u"Name"_s} << any << true << u"Name"_s;
    QTest::newRow("again reverses") << QStringList{u"Name"_s, u"Name"_s} << any << true << u"Name DESC"_s;
    QTest::newRow("third time ascending") << QStringList{u"Name"_s, u"Name"_s, u"Name"_s} << any << true << u"Name"_s;
    QTest::newRow("alone replaces") << QStringList{u"Name"_s, u"Price"_s} << any << true << u"Price"_s;
    QTest::newRow("add appends") << QStringList{u"Name"_s, u"+Price"_s} << any << true << u"Name, Price"_s;
    QTest::newRow("add on empty") << QStringList{u"+Price"_s} << any << true << u"Price"_s;
    // A second click with Ctrl reverses a mark where it stands instead of moving it to the end:
    // Name; Name, Price; Name, Price DESC; Name DESC, Price DESC.
    QTest::newRow("add reverses its own mark")
        << QStringList{u"Name"_s, u"+Price"_s, u"+Price"_s, u"+Name"_s} << any << true << u"Name DESC, Price DESC"_s;
    // The direction carries over from the existing mark: Price was ascending, so it comes out as
    // Price DESC, not as a fresh ascending mark.
    QTest::newRow("alone on a marked column reverses it and drops the others")
        << QStringList{u"Name"_s, u"+Price"_s, u"Price"_s} << any << true << u"Price DESC"_s;
    QTest::newRow("alone on a descending mark turns ascending")
        << QStringList{u"Name"_s, u"+Price"_s, u"+Price"_s, u"Price"_s} << any << true << u"Price"_s;
    // The match ignores case, and the mark keeps the spelling of the first click.
    QTest::newRow("case does not matter") << QStringList{u"Name"_s, u"+NAME"_s} << any << true << u"Name DESC"_s;
    QTest::newRow("unsortable refused") << QStringList{u"Name"_s, u"Note"_s} << QStringList{u"Name"_s} << false
                                        << u"Name"_s;
    QTest::newRow("unsortable refused when adding")
        << QStringList{u"Name"_s, u"+Note"_s} << QStringList{u"Name"_s} << false << u"Name"_s;
}

void TestSortMarks::click()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, sortable);
    QFETCH(bool, lastAccepted);
    QFETCH(QString, marks);

    SortMarks s;
    // Only a row that lists fields installs a predicate; otherwise the default-constructed object
    // stays, which takes any field. The lambda holds its own copy of the list.
    if (!sortable.isEmpty())
        s = SortMarks([sortable](const QString& f) { return sortable.contains(f, Qt::CaseInsensitive); });
    bool accepted = false;
    // Each click overwrites the result, so only the last one is checked; a refusal earlier in a
    // sequence would show only in the marks.
    for (const QString& c : clicks)
        accepted = c.startsWith(u'+') ? s.click(c.mid(1), true) : s.click(c, false);
    QCOMPARE(accepted, lastAccepted);
    QCOMPARE(Describe(s), marks);
}

void TestSortMarks::title_data()
{
    QTest::addColumn<QList<SortMark>>("marks");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("title");

    const QList<SortMark> one{{u"Name"_s, false}};
    const QList<SortMark> two{{u"Name"_s, true}, {u"Price"_s, false}};
    // The number appears only from two marks on: one mark gives just the arrow, two give the arrow
    // followed by the position counted from 1.
    QTest::newRow("no marks") << QList<SortMark>{} << u"Name"_s << u"名称"_s;
    QTest::newRow("unmarked column") << one << u"Price"_s << u"名称"_s;
    QTest::newRow("only mark ascending") << one << u"Name"_s << u"名称 ▲"_s;
    QTest::newRow("only mark descending") << QList<SortMark>{{u"Name"_s, true}} << u"Name"_s << u"名称 ▼"_s;
    QTest::newRow("several: first") << two << u"Name"_s << u"名称 ▼1"_s;
    QTest::newRow("several: second") << two << u"Price"_s << u"名称 ▲2"_s;
    QTest::newRow("field case ignored") << one << u"NAME"_s << u"名称 ▲"_s;
}

void TestSortMarks::title()
{
    QFETCH(QList<SortMark>, marks);
    QFETCH(QString, field);
    QFETCH(QString, title);

    SortMarks s;
    s.setMarks(marks);
    QCOMPARE(s.title(field, u"名称"_s), title);
}

QTEST_APPLESS_MAIN(TestSortMarks)
#include "tst_sortmarks.moc"
