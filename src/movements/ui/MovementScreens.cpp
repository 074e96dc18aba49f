/*
 * Registers demo screens for the movement windows under fixed names, each with a factory for its
 * widget, a size and an optional setup step that runs on the widget. The register factories move
 * to a registration picked by SQL, so the pages have lines to show. The line dialogs get their
 * registration or line from similar lookups. Both registers share one template; the pickers get
 * their ticks or search text in the setup step.
 */
#include "movements/ui/MovementScreens.h"

#include "foundation/database/Database.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/windows/ScreenCatalog.h"
#include "movements/MovementStore.h"
#include "movements/ui/MovementForms.h"
#include "movements/ui/TAdd_ChuRuKuJiLu_Form.h"
#include "movements/ui/TChoose_YiQiSheBei_CheckBox_Form.h"
#include "movements/ui/TChoose_YiQiSheBei_Form.h"
#include "movements/ui/TModify_ChuRuKuJiLu_Form.h"

#include <QLineEdit>
#include <QTabWidget>

namespace tarvex {

namespace {

// A registration of the demo with a line out, the one with most lines.
QVariant demoRegistration()
{
    // MIN(YiQiZhuangTai) ranks a registration by its lowest line state, so one such line outweighs
    // any number of lines. With states 0 and 1, a registration comes before one with five lines
    // all at 1. The line count decides between equal minimums, and the ID makes the pick
    // repeatable.
    const QSqlDatabase db = MainDatabase();
    return ScalarValue(
        db, Dialect(db).limitOne(QStringLiteral("SELECT ChuRuKuDengJiID FROM C_ChuRuKuJiLu GROUP BY ChuRuKuDengJiID "
                                                "ORDER BY MIN(YiQiZhuangTai), COUNT(*) DESC, ChuRuKuDengJiID")));
}

// T must offer registrations() and pages(), as MovementRegisterForm does. With listPage false the
// window keeps whichever page it opened on.
template <class T> QWidget* makeRegister(bool listPage)
{
    auto* w = new T;
    w->setAttribute(Qt::WA_DeleteOnClose, false); // the tool deletes it
    w->registrations()->locate(QStringLiteral("ChuRuKuDengJiID"), demoRegistration());
    if (listPage)
        w->pages()->setCurrentIndex(0);
    return w;
}

QVariant outLine()
{
    // Takes the line with the lowest YiQiZhuangTai, the smaller ID winning a tie, so the modify
    // dialog opens on the same line for the same data.
    const QSqlDatabase db = MainDatabase();
    return ScalarValue(db, Dialect(db).limitOne(QStringLiteral(
                               "SELECT ChuRuKuJiLuID FROM C_ChuRuKuJiLu ORDER BY YiQiZhuangTai, ChuRuKuJiLuID")));
}

QWidget* makeModifyDialog()
{
    const QSqlDatabase db = MainDatabase();
    // The values are read by position below, so the SELECT order and the q.value() indexes must
    // change together.
    QSqlQuery q = Exec(db,
                       QStringLiteral("SELECT ChuRuKuJiLuID, ChuRuKuDengJiID, SheBeiBianHao, LingYongRiQi, "
                                      "LingYongWeiZhi, GuiHuanRiQi, GuiHuanWeiZhi FROM C_ChuRuKuJiLu "
                                      "WHERE ChuRuKuJiLuID = :id"),
                       {{QStringLiteral(":id"), outLine()}});
    MovementLine line;
    // Without a matching row the line keeps its default values and the dialog is still built.
    if (q.next()) {
        line.lineId = q.value(0);
        line.registrationId = q.value(1);
        line.instrument = q.value(2).toInt();
        line.takeOut = ToDateTime(q.value(3));
        line.takeOutText = q.value(4).toString();
        // A null return date stays an invalid QVariant, so the dialog can tell "not returned" from
        // a date.
        line.returned = q.value(5).isNull() ? QVariant() : QVariant(ToDateTime(q.value(5)));
        line.returnText = q.value(6).toString();
    }
    return new TModify_ChuRuKuJiLu_Form(line);
}

} // namespace

void RegisterMovementScreens()
{
    AddScreen({QStringLiteral("stock-register"),
               [] { return makeRegister<TTaiZhang_ChuRuKuJiLu_Form>(false); },
               QSize(1280, 800),
               {}});
    AddScreen({QStringLiteral("stock-register-1366"),
               [] { return makeRegister<TTaiZhang_ChuRuKuJiLu_Form>(false); },
               QSize(1366, 768),
               {}});
    AddScreen({QStringLiteral("stock-register-list"),
               [] { return makeRegister<TTaiZhang_ChuRuKuJiLu_Form>(true); },
               QSize(1280, 800),
               {}});
    AddScreen({QStringLiteral("borrow-register"),
               [] { return makeRegister<TTaiZhang_JieYongGuiHuanJiLu_Form>(false); },
               QSize(1280, 800),
               {}});
    AddScreen({QStringLiteral("borrow-register-list"),
               [] { return makeRegister<TTaiZhang_JieYongGuiHuanJiLu_Form>(true); },
               QSize(1280, 800),
               {}});
    AddScreen({QStringLiteral("instrument-checkbox-picker"), [] { return new TChoose_YiQiSheBei_CheckBox_Form; },
               QSize(),
               [](QWidget* w) {
                   // The cast relies on the factory of this same entry. Rows 0, 2 and 4 are ticked
                   // when there are at least five; a list of three gives rows 0 and 2.
                   auto* picker = static_cast<TChoose_YiQiSheBei_CheckBox_Form*>(w);
                   RecordSet* rs = picker->records();
                   for (int row = 0; row < std::min(rs->count(), 6); row += 2)
                       picker->setTicked(rs->value(row, QStringLiteral("BianHao")).toInt(), true);
               }});
    AddScreen(
        {QStringLiteral("instrument-picker-search"), [] { return new TChoose_YiQiSheBei_Form; }, QSize(),
         [](QWidget* w) { static_cast<TChoose_YiQiSheBei_Form*>(w)->searchBox()->setText(QStringLiteral("仪")); }});
    AddScreen({QStringLiteral("movement-line-add"),
               [] { return new TAdd_ChuRuKuJiLu_Form(demoRegistration()); },
               QSize(),
               {}});
    AddScreen({QStringLiteral("movement-line-modify"), [] { return makeModifyDialog(); }, QSize(), {}});
}

} // namespace tarvex
