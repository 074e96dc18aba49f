/*
 * Supplies the screen catalog with ready-made views of the ledger window on the demo database.
 * Each entry pairs a maker, which builds the window through makeLedger, with a size and sometimes
 * a preparation step that works on the finished widget. makeLedger swaps the session's account
 * while the window is constructed, and demoRequest picks the instrument for the views that open on
 * one. The preparation steps cast or search the widget, so they depend on what their own maker
 * returns.
 */
#include "ledger/ui/LedgerScreens.h"

#include "access/Session.h"
#include "foundation/database/Database.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/windows/ScreenCatalog.h"
#include "ledger/ui/LedgerListPage.h"
#include "ledger/ui/TForm_EquipmentCurtain.h"

#include <QLineEdit>
#include <QTabWidget>

namespace tarvex {

namespace {

// A demo instrument with several calibration records, lent out when one is.
TParaPack demoRequest()
{
    // Tries for an instrument that is both calibrated and lent out, then settles for one that is
    // just calibrated.
    const QSqlDatabase db = MainDatabase();
    const QString withCalibrations =
        QStringLiteral("SELECT j.SBBH FROM C_JianDingRiQi j %1 GROUP BY j.SBBH HAVING COUNT(*) >= 2 ORDER BY j.SBBH");
    // Here %1 becomes the join that keeps instruments with an open loan.
    QVariant bianHao =
        ScalarValue(db, Dialect(db).limitOne(withCalibrations.arg(QStringLiteral(
                            "JOIN C_JieYongJiLv u ON u.SBBH = j.SBBH AND u.JiLvType = 1 AND u.GuiHuanRiQi IS NULL"))));
    // The same query with an empty %1 drops the loan condition.
    if (!bianHao.isValid() || bianHao.isNull())
        bianHao = ScalarValue(db, Dialect(db).limitOne(withCalibrations.arg(QString())));
    // A lookup without a usable number gives catalog 0.
    const int catalog = ScalarValue(db, QStringLiteral("SELECT CatalogID FROM D_YiQiSheBei WHERE BianHao = :b"),
                                    {{QStringLiteral(":b"), bianHao}})
                            .toInt();
    // An invalid key becomes -1, the number makeLedger also passes when no instrument is wanted.
    return TParaPack{bianHao.isValid() ? bianHao : QVariant(-1), catalog};
}

// The ledger as the administrator sees it (the rights are read when it opens), or
// as an account without the right to edit.
QWidget* makeLedger(bool onInstrument, const QString& as = QStringLiteral("Admin"))
{
    // A reference, so the assignments below change the session itself; the old account must be put
    // back, or windows built later would open as this one.
    QString& account = CurrentSession().CurrentAccount;
    const QString saved = account;
    account = as;
    auto* w = new TForm_EquipmentCurtain(onInstrument ? demoRequest() : TParaPack{-1, 0});
    account = saved;
    w->setAttribute(Qt::WA_DeleteOnClose, false); // the tool deletes it
    return w;
}

} // namespace

void RegisterLedgerScreens()
{
    AddScreen({QStringLiteral("ledger-edit"), [] { return makeLedger(true); }, QSize(1280, 800), {}});
    AddScreen({QStringLiteral("ledger-edit-read-only-1366"),
               [] { return makeLedger(true, QStringLiteral("guest")); },
               QSize(1366, 768),
               {}});
    AddScreen({QStringLiteral("ledger-list"), [] { return makeLedger(false); }, QSize(1280, 800),
               [](QWidget* w) {
                   auto* ledger = static_cast<TForm_EquipmentCurtain*>(w);
                   // Page 1 is the list.
                   ledger->pages()->setCurrentIndex(1);
               }});
    // The date boxes on a small screen: one typed into on the edit page, a date cell open in the list.
    AddScreen({QStringLiteral("ledger-dates-1366"), [] { return makeLedger(true); }, QSize(1366, 768),
               [](QWidget* w) {
                   if (auto* box = w->findChild<QLineEdit*>(QStringLiteral("DBDate_GouRuRiQi"))) {
                       box->setFocus();
                       box->setText(QStringLiteral("2019/10/11"));
                   }
               }});
    AddScreen({QStringLiteral("ledger-list-date-cell-1366"), [] { return makeLedger(false); }, QSize(1366, 768),
               [](QWidget* w) {
                   auto* ledger = static_cast<TForm_EquipmentCurtain*>(w);
                   ledger->pages()->setCurrentIndex(1);
                   DataGrid* grid = ledger->listPage()->grid();
                   const auto& columns = ledger->recordSet()->columns();
                   // The column is found by its field name, so the step survives a change in
                   // column order.
                   for (int c = 0; c < columns.size(); ++c)
                       if (columns[c].field == QLatin1String("GouRuRiQi")) {
                           const QModelIndex index = ledger->recordSet()->index(0, c);
                           grid->setCurrentIndex(index);
                           // Scrolls the cell into view before its editor opens, as the column may
                           // lie beyond a 1366 pixel window.
                           grid->scrollTo(index);
                           grid->edit(index);
                       }
               }});
}

} // namespace tarvex
