#pragma once

#include "foundation/database/Database.h"
#include "foundation/ui/dialogs/TBase_Dialog.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace tarvex {

// "配置参数", the set-up wizard for a PostgreSQL server: the page "请选择服务器"
// (server, login, password; "刷新" lists the servers that can be found), then
// "请选择数据库" (the server's databases; a missing one is made with this
// program's tables). It stores the settings with DatabaseType 1 only after the
// database was reached; it never touches the main connection.
class TSys_Config_Form : public TBase_Dialog
{
    Q_OBJECT
public:
    explicit TSys_Config_Form(QWidget* parent = nullptr);

    // Replaces how "刷新" finds servers (tests, the screenshots).
    void setServerFinder(std::function<QStringList()> finder) { m_finder = std::move(finder); }
    int currentPage() const;

public slots:
    void refresh();  // "刷新"
    void next();     // "下一步"
    void previous(); // "上一步"
    void confirm();  // "确　定"

private:
    bool serverParams(ConnectionParams* out);

    QStackedWidget* m_pages;
    QComboBox* m_server;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QComboBox* m_database;
    QPushButton* m_refresh;
    std::function<QStringList()> m_finder;
};

// Shows the wizard; true when it stored new settings (ConfigParam.ini and the
// run-time settings) for a database it reached.
bool RunSetupWizard(QWidget* parent);

} // namespace tarvex
