/*
 * Adds the ledger and query windows to the screen catalog, each with a name, a factory, a size and
 * an optional step that prepares the window. The ledgers are created through loggedIn(), the query
 * windows directly. The preparing steps cast the widget back to the class its factory made, so
 * factory and step must be changed together.
 */
#include "tools/ui/ToolScreens.h"

#include "access/Session.h"
#include "foundation/ui/windows/ScreenCatalog.h"
#include "tools/ui/TBiaoZhunWuZhi_Query_Form.h"
#include "tools/ui/TForm_StandardGoodsCurtain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>

namespace tarvex {

namespace {

// The ledgers are read-only until someone has logged in.
template <class T> QWidget* loggedIn()
{
    // The session has to be set before the window is created, since the ledger's constructor reads
    // LoggedIn. The session is shared, so the login also remains for screens made later.
    CurrentSession().CurrentAccount = QStringLiteral("Admin");
    CurrentSession().LoggedIn = true;
    return new T;
}

} // namespace

void RegisterToolScreens()
{
    const QSize size(1280, 720);
    const QSize small(1366, 768);
    AddScreen({QStringLiteral("tools_ledger"), loggedIn<TForm_StandardGoodsCurtain>, size, {}});
    AddScreen({QStringLiteral("tools_ledger_1366"), loggedIn<TForm_StandardGoodsCurtain>, small, {}});
    AddScreen({QStringLiteral("tools_ledger_list"), loggedIn<TForm_StandardGoodsCurtain>, size, [](QWidget* w) {
                   auto* form = static_cast<TForm_StandardGoodsCurtain*>(w);
                   // Page 1 is the list, because the ledger adds it after the edit page.
                   form->pages()->setCurrentIndex(1);
                   form->sortBy(QStringLiteral("JianDingRiQi"));
               }});
    // The cast to the base class is enough, as the fixtures form derives from it.
    AddScreen({QStringLiteral("fixtures_ledger"), loggedIn<TTaiZhang_JiaJu_Form>, size,
               [](QWidget* w) { static_cast<TForm_StandardGoodsCurtain*>(w)->pages()->setCurrentIndex(1); }});
    AddScreen({QStringLiteral("tools_query"), [] { return new TBiaoZhunWuZhi_Query_Form; }, size, {}});
    // Lent tools only.
    AddScreen({QStringLiteral("tools_query_state"), [] { return new TBiaoZhunWuZhi_Query_Form; }, small,
               [](QWidget* w) {
                   auto* form = static_cast<TBiaoZhunWuZhi_Query_Form*>(w);
                   // The criterion is ticked and its value chosen before the query runs, and both
                   // widgets are found by object name, so renaming them in the form breaks this
                   // step.
                   form->findChild<QCheckBox*>(QStringLiteral("Check_ZhuangTai"))->setChecked(true);
                   auto* state = form->findChild<QComboBox*>(QStringLiteral("Combo_ZhuangTai"));
                   state->setCurrentIndex(state->findText(QStringLiteral("借出")));
                   form->runQuery();
               }});
    AddScreen({QStringLiteral("fixtures_query"), [] { return new TQuery_JiaJu_Form; }, size, {}});
}

} // namespace tarvex
