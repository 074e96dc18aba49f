/*
 * Fills the screenshot catalog with one entry per dictionary descriptor, plus one that shows an
 * editor in the middle of adding a row.
 */
#include "basicdata/ui/BasicDataScreens.h"

#include "basicdata/ui/DictionaryForms.h"
#include "foundation/ui/windows/ScreenCatalog.h"

#include <QPushButton>

namespace tarvex {

void RegisterBasicDataScreens()
{
    for (const DictionaryDescriptor& d : DictionaryDescriptors()) {
        // Captured by value, so the factory does not depend on the loop variable when it runs
        // later.
        const QString windowClass = d.windowClass;
        AddScreen({QStringLiteral("dict_") + d.id,
                   [windowClass] { return CreateDictionaryEditor(windowClass); },
                   QSize(1024, 560),
                   {}});
    }
    // A new row being typed, before it is saved.
    AddScreen({QStringLiteral("dict_shebeizhuangtai_adding"),
               [] { return CreateDictionaryEditor(QStringLiteral("TSheBeiZhuangTai_Form")); }, QSize(1024, 560),
               [](QWidget* w) {
                   auto* form = static_cast<TDictionary_Form*>(w);
                   // The click comes first, so that the value goes into the row it starts.
                   form->button(QStringLiteral("Add"))->click();
                   form->recordSet()->setValue(QStringLiteral("SheBeiZhuangTai"), QStringLiteral("封存"));
               }});
}

} // namespace tarvex
