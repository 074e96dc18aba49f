/*
 * A wizard of two pages that finds a PostgreSQL server, chooses or creates a database on it and
 * stores the connection settings. next() opens the second page only after the login works and the
 * server's databases have been listed. confirm() checks the fields again, offers to create a
 * missing database, then opens it on a trial connection and prepares its tables; only after that
 * does it save the settings and read them back. The server calls run in the GUI thread under a
 * wait cursor.
 */
#include "shell/ui/TSys_Config_Form.h"

#include "foundation/base/ConnectionSettings.h"
#include "foundation/base/Log.h"
#include "foundation/database/ServerDiscovery.h"
#include "foundation/database/ServerSetup.h"
#include "foundation/schema/Schema.h"
#include "foundation/ui/dialogs/MessageBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tarvex {

namespace {
// Shows the wait cursor for the length of a scope. Qt stacks override cursors, so each one set
// needs exactly one restore; a copy would restore twice and is therefore forbidden. The scopes
// below end before a message box opens, so the box has the normal cursor.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

QPushButton* button(QWidget* parent, const QString& caption, const char* name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a QDialog push buttons are auto-default, and Enter in a text field could press one of
    // them.
    b->setAutoDefault(false);
    b->setMinimumWidth(80);
    return b;
}

QComboBox* editableCombo(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    // Keeps typed names out of the list, which then holds only what the server or the search
    // returned.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(240);
    return c;
}

// A page: its title, its group and, below them, its buttons at the right.
QWidget* page(QWidget* parent, const char* name, const QString& title, QGroupBox* group,
              const QList<QPushButton*>& buttons)
{
    // The group and the buttons arrive as children of the dialog. The layouts of this widget make
    // them its children, so they are shown and hidden with the page.
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    auto* heading = new QLabel(title, w);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(heading);
    layout->addWidget(group);
    layout->addStretch();
    layout->addLayout(row);
    return w;
}
} // namespace

TSys_Config_Form::TSys_Config_Form(QWidget* parent) : TBase_Dialog(parent), m_finder([] { return DiscoverServers(); })
{
    setObjectName(QStringLiteral("TSys_Config_Form"));
    setWindowTitle(QStringLiteral("配置参数"));

    m_server = editableCombo(this, "RzCB_Server");
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("RzEd_UserName"));
    m_user->setMaxLength(50);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("RzEdi_PassWord"));
    m_password->setMaxLength(50);
    m_password->setEchoMode(QLineEdit::Password);
    m_database = editableCombo(this, "RzCB_Database");

    auto* serverGroup = new QGroupBox(QStringLiteral("PostgreSQL数据库连接"), this);
    auto* serverForm = new QFormLayout(serverGroup);
    serverForm->setLabelAlignment(Qt::AlignRight);
    serverForm->setVerticalSpacing(10);
    serverForm->addRow(QStringLiteral("服务器:"), m_server);
    serverForm->addRow(QStringLiteral("用户名:"), m_user);
    serverForm->addRow(QStringLiteral("密　码:"), m_password);
    auto* note = new QLabel(QStringLiteral("服务器: 主机名或 主机名:端口, 本机的套接字文件夹也可以"), serverGroup);
    note->setStyleSheet(QStringLiteral("color: gray;"));
    serverForm->addRow(QString(), note);

    auto* databaseGroup = new QGroupBox(QStringLiteral("PostgreSQL数据库"), this);
    auto* databaseForm = new QFormLayout(databaseGroup);
    databaseForm->setLabelAlignment(Qt::AlignRight);
    databaseForm->addRow(QStringLiteral("数据库:"), m_database);
    auto* dbNote = new QLabel(QStringLiteral("不存在的数据库可以新建, 并建立本程序的数据表"), databaseGroup);
    dbNote->setStyleSheet(QStringLiteral("color: gray;"));
    databaseForm->addRow(QString(), dbNote);

    // A member, unlike the other buttons, because refresh() disables it during the search.
    m_refresh = button(this, QStringLiteral("刷新"), "RzBt_Refresh");
    QPushButton* next = button(this, QStringLiteral("下一步"), "RzBt_Next");
    QPushButton* cancel1 = button(this, QStringLiteral("取　消"), "RzBt_Cancel1");
    QPushButton* previous = button(this, QStringLiteral("上一步"), "RzBt_Previous");
    QPushButton* ok = button(this, QStringLiteral("确　定"), "RzBt_Ok");
    QPushButton* cancel2 = button(this, QStringLiteral("取　消"), "RzBt_Cancel2");

    // The order of adding fixes the page numbers that next() and previous() use: 0 for the server,
    // 1 for the database.
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(
        page(m_pages, "Page_Server", QStringLiteral("请选择服务器"), serverGroup, {m_refresh, next, cancel1}));
    m_pages->addWidget(
        page(m_pages, "Page_Database", QStringLiteral("请选择数据库"), databaseGroup, {previous, ok, cancel2}));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->addWidget(m_pages);
    // The stacked widget asks for room for its largest page, so the dialog keeps its size when the
    // page changes.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_refresh, &QPushButton::clicked, this, &TSys_Config_Form::refresh);
    connect(next, &QPushButton::clicked, this, &TSys_Config_Form::next);
    connect(previous, &QPushButton::clicked, this, &TSys_Config_Form::previous);
    connect(ok, &QPushButton::clicked, this, &TSys_Config_Form::confirm);
    connect(cancel1, &QPushButton::clicked, this, &TSys_Config_Form::reject);
    connect(cancel2, &QPushButton::clicked, this, &TSys_Config_Form::reject);

    // Prefilled from the stored settings when a type is configured, else the
    // usual local server.
    if (ReadConnectionSettings()) {
        // Without a configuration file nothing is filled in: the password then
        // is the built-in one of the embedded file, which no server knows.
        const RuntimeSettings& s = Settings();
        const bool found = s.ConfigFileFound;
        m_server->setEditText(found ? s.ServerName : QString());
        m_database->setEditText(found ? s.DatabaseName : QString());
        m_user->setText(found ? s.UserName : QString());
        m_password->setText(found ? s.PassWord : QString());
    } else {
        m_server->setEditText(QStringLiteral("localhost"));
        m_database->setEditText(QStringLiteral("tarvex"));
        m_user->setText(QStringLiteral("postgres"));
        m_password->clear();
    }
    m_pages->setCurrentIndex(0);
    m_server->setFocus();
}

int TSys_Config_Form::currentPage() const
{
    return m_pages->currentIndex();
}

void TSys_Config_Form::refresh()
{
    // Remembered because clear() and addItems() below replace the text of the box with the first
    // server found.
    const QString typed = m_server->currentText();
    // Box and button stay disabled during the search, so it cannot be started a second time should
    // the finder process events.
    m_server->setEnabled(false);
    m_refresh->setEnabled(false);
    QStringList found;
    {
        WaitCursor wait;
        found = m_finder ? m_finder() : QStringList();
    }
    // When nothing was found, the earlier list stays.
    if (!found.isEmpty()) {
        m_server->clear();
        m_server->addItems(found);
    }
    m_server->setEditText(typed);
    m_server->setEnabled(true);
    m_refresh->setEnabled(true);
}

// Turns the server, user and password fields into connection parameters. It reads the boxes on
// each call, so next() and confirm() both use what they hold at that moment. On false the user has
// already seen the reason, and the caller just returns.
bool TSys_Config_Form::serverParams(ConnectionParams* out)
{
    QString error;
    if (!ServerParams(m_server->currentText(), m_user->text(), m_password->text(), out, &error)) {
        ShowInfo(error);
        m_server->setFocus();
        return false;
    }
    return true;
}

void TSys_Config_Form::next()
{
    // Trimming serves only this test, so that blanks count as empty; the text itself is passed on
    // as typed.
    if (m_server->currentText().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("服务器不能为空！"));
        m_server->setFocus();
        return;
    }
    if (m_user->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("用户名不能为空！"));
        m_user->setFocus();
        return;
    }
    ConnectionParams server;
    if (!serverParams(&server))
        return;
    QString error;
    QStringList names;
    bool loggedIn = false;
    bool listed = false;
    {
        WaitCursor wait;
        loggedIn = CanLogIn(server, &error);
        // Listing is tried only after a successful login, so a failed login keeps its own error
        // text and the two failures get different messages.
        listed = loggedIn && ListServerDatabases(server, &names, &error);
    }
    if (!loggedIn) {
        const QString text = QStringLiteral("PostgreSQL用户 ") + m_user->text() + QStringLiteral(" 登录数据库失败！");
        WriteLog(error);
        WriteLog(text);
        ShowInfo(text);
        return;
    }
    if (!listed) {
        WriteLog(error);
        WriteLog(QStringLiteral("添加数据库列表失败！"));
        ShowInfo(QStringLiteral("添加数据库列表失败！"));
        return;
    }
    // The name in the box survives the refill: if it holds "tarvex" and the server lists a and b,
    // it still says "tarvex". A name that is not listed is allowed, since confirm() can create it.
    const QString typed = m_database->currentText();
    m_database->clear();
    m_database->addItems(names);
    m_database->setEditText(typed);
    m_pages->setCurrentIndex(1);
    m_database->setFocus();
}

void TSys_Config_Form::previous()
{
    // Nothing is undone; both pages keep what was typed, and going forward again repeats the login
    // and the listing.
    m_pages->setCurrentIndex(0);
    m_server->setFocus();
}

void TSys_Config_Form::confirm()
{
    // True when the field has text; otherwise it shows the message, puts the focus there and
    // returns false.
    const auto required = [](QWidget* field, const QString& text, const QString& message) {
        if (!text.trimmed().isEmpty())
            return true;
        ShowInfo(message);
        field->setFocus();
        return false;
    };
    // The chain stops at the first empty field, so the user gets one message at a time.
    if (!required(m_server, m_server->currentText(), QStringLiteral("服务器不能为空！")) ||
        !required(m_database, m_database->currentText(), QStringLiteral("数据库不能为空！")) ||
        !required(m_user, m_user->text(), QStringLiteral("用户名不能为空！")))
        return;
    // The trimmed name is the one that is checked, created, opened and stored from here on.
    const QString name = m_database->currentText().trimmed();
    // Tested before the server is contacted, so that no system database is given this program's
    // tables.
    if (IsSystemDatabaseName(name)) {
        ShowInfo(name + QStringLiteral("是系统数据库,请重新输入！"));
        m_database->setFocus();
        return;
    }
    ConnectionParams server;
    if (!serverParams(&server))
        return;
    QString error;
    // Three outcomes: negative when the server could not be asked, 0 when the database is missing,
    // positive when it exists.
    int exists = -1;
    {
        WaitCursor wait;
        exists = ServerDatabaseExists(server, name, &error);
    }
    if (exists < 0) {
        const QString text = QStringLiteral("连接服务器失败，请检查指定的服务器实例及用户名和口令！");
        WriteLog(error);
        WriteLog(text);
        ShowInfo(text);
        return;
    }
    if (exists == 0) {
        // On "no" nothing has been changed yet, and the user can enter another name.
        if (!AskYesNo(QStringLiteral("指定的数据库不存在，是否创建一个新的数据库？"))) {
            m_database->setFocus();
            return;
        }
        bool created = false;
        {
            WaitCursor wait;
            created = CreateProgramDatabase(server, name, &error);
        }
        if (!created) {
            const QString text = QStringLiteral("系统初始化失败，请与软件提供商联系！");
            WriteLog(error);
            WriteLog(text);
            ShowInfo(text + QLatin1Char('\n') + error);
            // A failed creation ends the wizard as cancelled, while the other failures leave it
            // open for another try.
            reject();
            return;
        }
    }
    // The database is reached, and given this program's tables (or its older
    // ones upgraded), before anything is stored.
    ConnectionParams target = server;
    // The same server and login, with the database now named.
    target.database = name;
    bool reached = false;
    {
        WaitCursor wait;
        // A connection name of its own keeps the trial apart from the program's other connections.
        const QString trial = QStringLiteral("tarvex_wizard_trial");
        // The tables are prepared only if the database could be opened. The false hands over the
        // connection without trying to open it again.
        reached =
            OpenDatabase(target, trial, &error) && PrepareSchema(QSqlDatabase::database(trial, false), true, &error,
                                                                 nullptr, nullptr, NewDatabaseRights::AdminHoldsAll);
        // Runs after success and failure alike, so that the next try can use the same name again.
        CloseDatabase(trial);
    }
    // A database created above is not removed here. If the user confirms again, it is found as
    // existing and the question is skipped.
    if (!reached) {
        const QString text = QStringLiteral("连接新配置的数据库失败，请检查后重试！");
        WriteLog(error);
        WriteLog(text);
        ShowInfo(text + QLatin1Char('\n') + error);
        m_database->setFocus();
        return;
    }
    ConnectionConfig config;
    config.databaseType = 1;
    // Server and user are stored as typed, not in the form that serverParams() derived from them.
    config.serverName = m_server->currentText();
    config.databaseName = name;
    config.userName = m_user->text();
    config.password = m_password->text();
    if (!SaveConnectionConfig(config, &error)) {
        const QString text = QStringLiteral("系统异常：写入数据库登录参数失败！");
        WriteLog(error);
        WriteLog(text);
        ShowInfo(text);
        return;
    }
    // Reads the stored values back into Settings() before accept(), so that whoever ran the wizard
    // finds the new ones there.
    ReadConnectionSettings();
    WriteLog(QStringLiteral("成功配置数据库登录参数！"));
    ShowInfo(QStringLiteral("成功配置数据库登录参数！"));
    accept();
}

bool RunSetupWizard(QWidget* parent)
{
    TSys_Config_Form wizard(parent);
    // True only when confirm() got through to the end; cancelling and a failed creation both give
    // false.
    return wizard.exec() == QDialog::Accepted;
}

} // namespace tarvex
