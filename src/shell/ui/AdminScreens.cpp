/*
 * Fills the screenshot catalog with the connection dialogs, each entry a name, a make function
 * that builds the widget and, for three of the four, a prepare function that puts it in the state
 * to be shown. Server, domain and database names are fixed texts, so the pictures do not depend on
 * what the network holds. The prepare functions rely on the widget type and child names that their
 * own make gives, so the two must be changed together.
 */
#include "shell/ui/AdminScreens.h"

#include "foundation/ui/windows/ScreenCatalog.h"
#include "shell/ui/TConfigParam_Form.h"
#include "shell/ui/TNet_Form.h"
#include "shell/ui/TSys_Config_Form.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTreeWidget>

namespace tarvex {

void RegisterAdminScreens()
{
    Screen parameters;
    parameters.name = QStringLiteral("connection-parameters");
    // On the built-in file the tool uses, as a new installation shows it.
    parameters.make = [] { return new TConfigParam_Form; };
    AddScreen(parameters);

    // Both wizard entries share this factory; each call builds a new dialog, so what one screen
    // prepares does not reach the other.
    const auto wizard = [] {
        auto* w = new TSys_Config_Form;
        w->setServerFinder([] {
            return QStringList{QStringLiteral("/run/postgresql"), QStringLiteral("localhost"),
                               QStringLiteral("db.lab.example:5433"), QStringLiteral("lab-server.local")};
        });
        return w;
    };
    Screen server;
    server.name = QStringLiteral("setup-wizard-server");
    server.make = wizard;
    server.prepare = [](QWidget* w) {
        static_cast<TSys_Config_Form*>(w)->refresh();
        // findChild gives null when no child has that object name and the step is skipped, so a
        // renamed field changes the picture without an error.
        if (auto* user = w->findChild<QLineEdit*>(QStringLiteral("RzEd_UserName")))
            user->setText(QStringLiteral("tarvex"));
        if (auto* box = w->findChild<QComboBox*>(QStringLiteral("RzCB_Server")))
            box->setEditText(QStringLiteral("db.lab.example:5433"));
    };
    AddScreen(server);

    Screen database;
    database.name = QStringLiteral("setup-wizard-database");
    database.make = wizard;
    database.prepare = [](QWidget* w) {
        // Goes to the second page by its index, then fills the list with fixed names instead of
        // reading a server.
        if (auto* pages = w->findChild<QStackedWidget*>())
            pages->setCurrentIndex(1);
        if (auto* box = w->findChild<QComboBox*>(QStringLiteral("RzCB_Database"))) {
            box->addItems({QStringLiteral("instruments_2023"), QStringLiteral("tarvex")});
            box->setEditText(QStringLiteral("tarvex"));
        }
    };
    AddScreen(database);

    Screen browser;
    browser.name = QStringLiteral("server-browser");
    browser.make = [] {
        auto* w = new TNet_Form;
        w->setListers(
            [] {
                return QStringList{QStringLiteral("local"), QStringLiteral("lab.example")};
            },
            [](const QString& domain) {
                return domain == QLatin1String("local")
                           ? QStringList{QStringLiteral("lab-server.local"), QStringLiteral("metrology-pc.local")}
                           : QStringList{QStringLiteral("db.lab.example")};
            });
        return w;
    };
    browser.prepare = [](QWidget* w) {
        auto* tree = static_cast<TNet_Form*>(w)->tree();
        QTreeWidgetItem* root = tree->topLevelItem(0);
        // The order counts: the root's click comes first because the next line takes the root's
        // first child, and the last one that child's own first child; both must exist by then.
        emit tree->itemClicked(root, 0);
        emit tree->itemClicked(root->child(0), 0);
        tree->setCurrentItem(root->child(0)->child(0));
    };
    AddScreen(browser);
}

} // namespace tarvex
