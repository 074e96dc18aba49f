#pragma once

#include "foundation/database/Database.h"
#include "shell/ui/TForm_Main.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

// Small helpers of the tests that drive the main window.
namespace main_fixture {

using namespace tarvex;

inline QSqlDatabase db()
{
    return MainDatabase();
}

// Runs a statement on the main connection or fails the test function.
inline void run(const QString& sql, const Bindings& bindings = {})
{
    QString error;
    QVERIFY2(ExecOk(db(), sql, bindings, &error), qPrintable(sql + QStringLiteral(": ") + error));
}

// The main window's open child window of class T, or null.
template <class T> T* childWindow(TForm_Main& main)
{
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
        if (auto* w = qobject_cast<T*>(sub->widget()))
            return w;
    return nullptr;
}

} // namespace main_fixture
