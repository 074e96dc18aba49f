/*
 * Edits the stored database connection and the reminder horizon, and moves the program to the new
 * settings on confirmation. The constructor builds the widgets, load() fills them, and applyType()
 * enables those that fit the database type. confirm() checks the required fields and hands the
 * input to ApplyConnectionConfig, with a callback that closes the record windows. The horizon goes
 * its own way: it lives in the database in use, so saveWakeDays() runs only after the new settings
 * have been applied.
 */
#include "shell/ui/TConfigParam_Form.h"

#include "foundation/base/AppPaths.h"
#include "foundation/base/Log.h"
#include "foundation/ui/dialogs/FileDialogs.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "reminders/ReminderQueries.h"
#include "shell/ui/TNet_Form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvex {

namespace {
QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMinimumWidth(240);
    return e;
}

QToolButton* browseButton(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    return b;
}
// Shared by load() and saveWakeDays(), so that the horizon is read from and written to the same
// table.
const QString& instrumentWakeTable()
{
    return ReminderWindowOf(ReminderWindowKind::Instruments).wakeTable;
}
} // namespace

// Ends with load() and applyType(), in that order: applyType() reads the type that load() selects,
// and its fixed account name has to come after the stored one.
TConfigParam_Form::TConfigParam_Form(QWidget* parent, QMdiArea* windows) : TBase_Dialog(parent), m_windows(windows)
{
    setObjectName(QStringLiteral("TConfigParam_Form"));
    setWindowTitle(QStringLiteral("配置参数"));

    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("DatabaseType"));
    m_type->addItems({QStringLiteral("SQLite数据库文件"), QStringLiteral("PostgreSQL数据库")});
    m_type->setEnabled(false);
    m_path = lineEdit(this, "DatabasePath");
    m_pathButton = browseButton(this, "Btn_BrowsePath");
    m_server = lineEdit(this, "ServerName");
    m_serverButton = browseButton(this, "Btn_BrowseServer");
    m_database = new QComboBox(this);
    m_database->setObjectName(QStringLiteral("DatabaseName"));
    m_database->setEditable(true);
    m_database->setInsertPolicy(QComboBox::NoInsert);
    m_user = lineEdit(this, "UserName");
    m_password = lineEdit(this, "PassWord");
    m_password->setEchoMode(QLineEdit::Password);

    auto* connection = new QGroupBox(QStringLiteral("数据库连接"), this);
    auto* grid = new QGridLayout(connection);
    grid->setVerticalSpacing(8);
    int row = 0;
    // A field without a button spans columns 1 and 2, so the right edges line up. row is captured
    // by reference, so the order of the calls is the order on screen.
    const auto addRow = [&](const QString& label, QWidget* field, QWidget* button = nullptr) {
        auto* l = new QLabel(label, connection);
        l->setBuddy(field);
        grid->addWidget(l, row, 0, Qt::AlignRight);
        grid->addWidget(field, row, 1, 1, button ? 1 : 2);
        if (button)
            grid->addWidget(button, row, 2);
        ++row;
    };
    addRow(QStringLiteral("数据库类型:"), m_type);
    addRow(QStringLiteral("数据库路径:"), m_path, m_pathButton);
    addRow(QStringLiteral("服务器名:"), m_server, m_serverButton);
    addRow(QStringLiteral("数据库名:"), m_database);
    addRow(QStringLiteral("数据库帐号:"), m_user);
    addRow(QStringLiteral("数据库密码:"), m_password);
    grid->setColumnStretch(1, 1);

    m_wakeDays = new QSpinBox(this);
    m_wakeDays->setObjectName(QStringLiteral("WakeDays"));
    m_wakeDays->setRange(0, 32767); // as "提醒配置" holds it
    m_wakeNums = new QSpinBox(this);
    m_wakeNums->setObjectName(QStringLiteral("WakeNums"));
    m_wakeNums->setRange(0, 100000);
    // Stays at 1 when load() finds nothing stored, and confirm() then passes on that 1.
    m_wakeNums->setValue(1);
    m_autoStart = new QCheckBox(QStringLiteral("自动启动服务"), this);
    m_autoStart->setObjectName(QStringLiteral("RzCB_AutoStartService"));

    auto* other = new QGroupBox(QStringLiteral("其它选项"), this);
    auto* otherRow = new QHBoxLayout(other);
    auto* wakeLabel = new QLabel(QStringLiteral("提醒周期:"), other);
    wakeLabel->setBuddy(m_wakeDays);
    otherRow->addWidget(wakeLabel);
    otherRow->addWidget(m_wakeDays);
    otherRow->addWidget(new QLabel(QStringLiteral("天"), other));
    otherRow->addStretch();
    // Kept and saved, never shown.
    auto* numsLabel = new QLabel(QStringLiteral("提醒频率:"), other);
    auto* numsUnit = new QLabel(QStringLiteral("分"), other);
    for (QWidget* hidden : {static_cast<QWidget*>(numsLabel), static_cast<QWidget*>(m_wakeNums),
                            static_cast<QWidget*>(numsUnit), static_cast<QWidget*>(m_autoStart)}) {
        // These widgets are in no layout, so they need an explicit hide(): Qt would otherwise show
        // them together with the group box that owns them.
        hidden->setParent(other);
        hidden->hide();
    }

    m_ok = new QPushButton(QStringLiteral("确  定"), this);
    m_ok->setObjectName(QStringLiteral("RzBt_Ok"));
    m_cancel = new QPushButton(QStringLiteral("取  消"), this);
    m_cancel->setObjectName(QStringLiteral("RzBt_Cancel"));
    for (QPushButton* b : {m_ok, m_cancel}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(12);
    layout->addWidget(connection);
    layout->addWidget(other);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_ok, &QPushButton::clicked, this, &TConfigParam_Form::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &TConfigParam_Form::reject);
    connect(m_pathButton, &QToolButton::clicked, this, &TConfigParam_Form::browsePath);
    connect(m_serverButton, &QToolButton::clicked, this, &TConfigParam_Form::browseServer);

    load();
    applyType();
}

// The combo index doubles as the stored type number, 0 for the file and 1 for the server, so the
// order of the entries in the constructor must not change.
int TConfigParam_Form::databaseType() const
{
    return m_type->currentIndex();
}

void TConfigParam_Form::load()
{
    // The horizon the reminders use is the database's, as "提醒配置" shows it; the file's WakeDays is not read.
    m_wakeDays->setValue(ReadWakeDays(MainDatabase(), instrumentWakeTable()).value_or(kDefaultWakeDays));
    // Taken back from the spin box, not from the value read, because the box clamps to 0..32767. A
    // stored 40000 would show as 32767; compared with 40000 it would look like an edit in
    // saveWakeDays().
    m_shownWakeDays = m_wakeDays->value();
    ConnectionConfig c;
    SystemConfig s;
    if (!LoadConnectionConfig(&c, &s)) {
        m_type->setCurrentIndex(0);
        // Nothing stored: the built-in file is in use, and 确定 keeps it without a new pick.
        ConnectionParams main;
        const bool file = ConnectionParamsOf(QString::fromLatin1(MainConnectionName), &main) &&
                          main.engine == Engine::SQLite && !main.sqlitePath.isEmpty();
        m_path->setText(QDir::toNativeSeparators(file ? main.sqlitePath : DefaultDatabasePath()));
        return;
    }
    // A type this dialog does not know shows as the file type; its fields stay as stored.
    m_type->setCurrentIndex(c.databaseType == 1 ? 1 : 0);
    m_path->setText(c.databasePath);
    m_server->setText(c.serverName);
    m_database->setEditText(c.databaseName);
    m_user->setText(c.userName);
    m_password->setText(c.password.value_or(QString()));
    m_autoStart->setChecked(s.autoStartService);
    m_wakeNums->setValue(s.wakeNums);
}

// Disabled fields keep their text and confirm() still gathers it, so a save for one type passes on
// the path or server name of the other.
void TConfigParam_Form::applyType()
{
    const bool file = databaseType() == 0;
    m_path->setEnabled(file);
    m_pathButton->setEnabled(file);
    m_server->setEnabled(!file);
    m_serverButton->setEnabled(!file);
    m_database->setEnabled(!file);
    m_user->setEnabled(!file);
    // Replaces the account that load() has just filled in; the field is disabled for a file, so
    // confirm() passes on this name.
    if (file)
        m_user->setText(QStringLiteral("Admin"));
    m_password->setEnabled(true);
    (file ? static_cast<QWidget*>(m_path) : static_cast<QWidget*>(m_server))->setFocus();
}

void TConfigParam_Form::browsePath()
{
    const QString data = AppFilePath(QStringLiteral("Data"));
    const QString path =
        GetDatabaseFileName(this, QStringLiteral("选择数据库文件"), QFileInfo(data).isDir() ? data : QString(),
                            QStringLiteral("数据库文件 (*.db *.sqlite *.sqlite3);;所有文件 (*)"));
    if (!path.isEmpty())
        m_path->setText(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

void TConfigParam_Form::browseServer()
{
    const QString server = BrowseServer(this);
    if (!server.isEmpty())
        m_server->setText(server);
}

// The dialog closes only on Done; after the other results it stays open with the input intact.
void TConfigParam_Form::confirm()
{
    // Blanks alone count as empty. The calls below are chained with ||, which stops at the first
    // failure, so the user gets one message at a time and the focus lands in the field it names.
    const auto required = [](QWidget* field, const QString& text, const QString& message) {
        if (!text.trimmed().isEmpty())
            return true;
        ShowInfo(message);
        field->setFocus();
        return false;
    };
    const int type = databaseType();
    if (type == 0) {
        if (!required(m_path, m_path->text(), QStringLiteral("数据库路径不能为空，请重新选择！")))
            return;
    } else if (!required(m_server, m_server->text(), QStringLiteral("服务器名不能为空，请重新选择！")) ||
               !required(m_database, m_database->currentText(), QStringLiteral("数据库名不能为空，请重新输入！")) ||
               !required(m_user, m_user->text(), QStringLiteral("用户帐号不能为空，请重新输入！"))) {
        return;
    }
    ConnectionConfig c;
    c.databaseType = type;
    c.databasePath = m_path->text();
    c.serverName = m_server->text();
    c.databaseName = m_database->currentText();
    c.userName = m_user->text();
    c.password = m_password->text();
    SystemConfig s;
    s.autoStartService = m_autoStart->isChecked();
    s.wakeDays = m_wakeDays->value();
    s.wakeNums = m_wakeNums->value();

    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors stack, so each set needs its restore. The callback lifts the wait cursor
    // while the user answers questions about open windows and then puts it back, which keeps the
    // restore after the call balanced whether or not the callback ran.
    const ApplyStage stage = ApplyConnectionConfig(c, s, &error, [this] {
        QApplication::restoreOverrideCursor();
        const bool closed = closeRecordWindows();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return closed;
    });
    QApplication::restoreOverrideCursor();
    switch (stage) {
    case ApplyStage::Stopped:
        return;
    case ApplyStage::Done:
        // Has to follow the switch, as MainDatabase() now gives the new connection. A failure here
        // is reported but does not keep the dialog open, since the connection settings are already
        // in force.
        saveWakeDays();
        WriteLog(QStringLiteral("成功配置参数！"));
        ShowInfo(QStringLiteral("成功配置参数！"));
        accept();
        return;
    case ApplyStage::Connect:
    case ApplyStage::Switch: {
        const QString text = QStringLiteral("连接新配置的数据库失败，原来的配置和数据库连接保持不变！");
        WriteLog(error);
        WriteLog(text);
        ShowInfo(text + QLatin1Char('\n') + error);
        return;
    }
    case ApplyStage::Store: {
        const QString text = QStringLiteral("系统异常：写入数据库登录参数失败！");
        WriteLog(error);
        WriteLog(text);
        ShowInfo(text + QLatin1Char('\n') + error);
        return;
    }
    }
}

// True when no window area was given, it holds no windows, or they have closed; false after a No
// or when a window stayed open.
bool TConfigParam_Form::closeRecordWindows()
{
    if (!m_windows)
        return true;
    const QList<QMdiSubWindow*> open = m_windows->subWindowList();
    if (open.isEmpty())
        return true;
    if (!AskYesNo(QStringLiteral("新的参数生效前要关闭所有打开的窗口，是否继续？")))
        return false;
    // Each window asks about its unsaved changes; one that stays open keeps the old settings.
    m_windows->closeAllSubWindows();
    // A closed sub window may still be in the list, hidden, until Qt deletes it, so visibility
    // decides and not the length of the list.
    for (QMdiSubWindow* sub : m_windows->subWindowList())
        if (sub->isVisible())
            return false;
    return true;
}

void TConfigParam_Form::saveWakeDays()
{
    // Written to the database now in use only when typed here: another database keeps its own.
    const QSqlDatabase db = MainDatabase();
    QString error;
    // With 30 shown and still 30 here nothing is written, and a new database that holds 15 keeps
    // its 15; typing 20 writes 20.
    if (m_wakeDays->value() != m_shownWakeDays &&
        !SaveWakeDays(db, instrumentWakeTable(), m_wakeDays->value(), &error)) {
        WriteLog(error);
        ShowError(QStringLiteral("保存提醒周期失败！") + QLatin1Char('\n') + error);
    }
    // Read back instead of taken from the spin box, so the running program follows what the
    // database holds, also when nothing was written or the write failed.
    Settings().InstrumentWakeDays = ReadWakeDays(db, instrumentWakeTable()).value_or(kDefaultWakeDays);
}

bool RunParameterDialog(QWidget* parent, QMdiArea* windows)
{
    TConfigParam_Form dialog(parent, windows);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tarvex
