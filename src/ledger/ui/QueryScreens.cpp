/*
 * Registers three catalog screens around the instrument query: the window as it opens, the window
 * with criteria filled in and the query run, and the message box shown after an export. The second
 * one drives the form through its named input fields, and then through runQuery and sortBy.
 */
#include "ledger/ui/QueryScreens.h"

#include "basicdata/ui/CatalogTreeCombo.h"
#include "foundation/base/AppPaths.h"
#include "foundation/ui/grids/SpreadsheetExport.h"
#include "foundation/ui/windows/ScreenCatalog.h"
#include "ledger/ui/TYiQiSheBei_Query_Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QMessageBox>

namespace tarvex {

void RegisterQueryScreens()
{
    const QSize size(1280, 720);
    const auto make = [] { return new TYiQiSheBei_Query_Form; };
    AddScreen({QStringLiteral("instrument_query"), make, size, {}});
    // Levelling instruments of the surveying group calibrated in the last two years, by value.
    AddScreen({QStringLiteral("instrument_query_criteria"), make, size, [](QWidget* w) {
                   auto* form = static_cast<TYiQiSheBei_Query_Form*>(w);
                   // Typed as free text, so the entry need not be in the combo's list.
                   form->findChild<QComboBox*>(QStringLiteral("Combo_SheBeiMingCheng"))
                       ->setEditText(QStringLiteral("水准仪"));
                   form->findChild<CatalogTreeCombo*>(QStringLiteral("Combo_YiQiType"))->setCurrentId(1);
                   form->findChild<QCheckBox*>(QStringLiteral("Check_JianDingRiQi"))->setChecked(true);
                   // The start date is counted back from today, so the range moves along with the
                   // calendar.
                   form->findChild<QDateEdit*>(QStringLiteral("Date_JianDingRiQi_Start"))
                       ->setDate(QDate::currentDate().addYears(-2));
                   // Runs after all criteria are set, since changes made later would not be in
                   // this result.
                   form->runQuery();
                   form->sortBy(QStringLiteral("DanJia"), false);
                   form->sortBy(QStringLiteral("DanJia"), false);
               }});
    // "导出Excel" on a machine without a program for .xlsx files.
    AddScreen({QStringLiteral("instrument_query_export_saved"), [] {
                   // No export takes place; the box is built directly with a sample path.
                   QMessageBox* box = MakeSpreadsheetSavedBox(
                       nullptr, AppFilePath(QStringLiteral("Excel/仪器设备查询_20240603_101500.xlsx")));
                   box->adjustSize(); // its own size, not the catalog's
                   return box;
               }});
}

} // namespace tarvex
