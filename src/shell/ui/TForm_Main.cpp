/*
 * Runs the main window: an MDI area over a picture, menus and a tool bar built from tables, a
 * status line and the login. Commands start as table rows; registerCommand() gives them an opener
 * by caption, and ApplyCommandGating() enables those the account may use. runCommand() checks the
 * right again before it calls the opener. The first show starts a one-shot timer that leads to
 * loginAtStartup(), which applies the rights and runs the login checks, or closes the window when
 * nobody logs in.
 */
#include "shell/ui/TForm_Main.h"

#include "access/Rights.h"
#include "access/Session.h"
#include "foundation/database/Database.h"
#include "foundation/database/Reconnect.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/dialogs/TForm_MessageBox.h"
#include "foundation/ui/windows/TBase_Form.h"
#include "shell/CommandTable.h"
#include "shell/UiConfigStore.h"
#include "shell/ui/MainArt.h"
#include "shell/ui/MainBackdrop.h"
#include "shell/ui/ShellCommands.h"
#include "shell/ui/TLogin_Form.h"
#include "shell/ui/WindowMenu.h"

#include <QAction>
#include <QCloseEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace tarvex {

namespace {

const QString kSoftNameDefault = QStringLiteral("Tarvex V6.0");
const QString kCompanyNameDefault = QStringLiteral("发布版");
constexpr int kPanelCount = 5;
constexpr int kAccountPanel = 1;
constexpr int kNotePanel = 2;
constexpr int kNoteMilliseconds = 4000;
constexpr int kClockPanel = 4;

// Makes a backdrop title. It belongs to no layout, so it is sized here to its text, and
// LayoutTitles() places it by its size. Mouse events pass through to what lies beneath.
QLabel* makeTitle(QWidget* parent, const QString& name, const QString& text, int pointSize)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = CjkFont(label->font());
    font.setPointSize(pointSize);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    // Readable over any picture.
    auto* shadow = new QGraphicsDropShadowEffect(label);
    shadow->setBlurRadius(12);
    shadow->setOffset(2, 2);
    shadow->setColor(QColor(0, 0, 0, 170));
    label->setGraphicsEffect(shadow);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->adjustSize();
    return label;
}

} // namespace

TForm_Main::TForm_Main(QWidget* parent)
    : QMainWindow(parent), m_mdi(new QMdiArea(this)), m_login([](QWidget* w) { return RunLoginDialog(w); })
{
    setObjectName(QStringLiteral("TForm_Main"));
    setWindowTitle(QStringLiteral("Tarvex"));
    setWindowIcon(AppIcon());
    setMinimumSize(800, 600);
    setFont(CjkFont(font()));
    m_mdi->setObjectName(QStringLiteral("MdiArea_Main"));
    // Without scroll bars the area is as large as its largest window's minimum, and tiling a few wide
    // windows would grow the main window past the screen; a window larger than the area scrolls instead.
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);

    buildBackdrop();
    buildBars();
    buildStatusBar();

    m_timerLogin = new QTimer(this);
    m_timerLogin->setObjectName(QStringLiteral("Timer_Login"));
    // Fires once, from the event loop, so the login dialog opens after showEvent() has returned
    // and not inside it.
    m_timerLogin->setInterval(1);
    m_timerLogin->setSingleShot(true);
    connect(m_timerLogin, &QTimer::timeout, this, &TForm_Main::loginAtStartup);

    // Has to come after buildBars(), because registerCommand() searches the list filled there.
    RegisterShellCommands(*this);
    ApplyCommandGating();
}

TForm_Main::~TForm_Main() = default;

// The picture and the sub windows share the viewport as parent, so the picture is lowered beneath
// them. No layout sizes it; the event filter makes it follow the viewport.
void TForm_Main::buildBackdrop()
{
    m_mdi->setBackground(QColor(0x14, 0x38, 0x62));
    m_imageMain = new MainBackdrop(m_mdi->viewport());
    m_imageMain->setObjectName(QStringLiteral("ImageMain"));
    m_imageMain->setGeometry(m_mdi->viewport()->rect());
    m_imageMain->lower();
    m_labCompanyName = makeTitle(m_imageMain, QStringLiteral("LabCompanyName"), kCompanyNameDefault, 26);
    m_labCompanyName->hide();
    m_labSoftName = makeTitle(m_imageMain, QStringLiteral("LabSoftName"), kSoftNameDefault, 40);
    m_mdi->viewport()->installEventFilter(this);
}

// Walks the command table in order, so the row of a menu must come before the rows that name it as
// parent. A menu whose parent is not found goes to the menu bar; a command in that case gets no
// menu entry. The tool bar comes last, as it looks up the command actions by object name.
void TForm_Main::buildBars()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    bar->setNativeMenuBar(false);

    const std::vector<CommandDef>& table = CommandTable();
    m_commands.reserve(table.size());
    for (const CommandDef& def : table) {
        QMenu* parentMenu = def.parent.isEmpty() ? nullptr : m_menus.value(def.parent);
        if (parentMenu && def.beginsGroup)
            parentMenu->addSeparator();
        if (def.isMenu) {
            auto* menu = new QMenu(def.caption, this);
            menu->setObjectName(def.objectName);
            if (parentMenu)
                parentMenu->addMenu(menu);
            else
                bar->addMenu(menu);
            m_menus.insert(def.objectName, menu);
            // Keeps a pointer to the table row, so the table must outlive the window. The menu is
            // represented by its menuAction, which lets the gating grey it like a command.
            m_commands.push_back({&def, menu->menuAction(), {}});
            continue;
        }
        auto* action = new QAction(CommandIcon(def.objectName), def.caption, this);
        action->setObjectName(def.objectName);
        if (parentMenu)
            parentMenu->addAction(action);
        connect(action, &QAction::triggered, this, [this, caption = def.caption] { runCommand(caption); });
        m_commands.push_back({&def, action, {}});
    }
    buildWindowMenu();

    m_toolBar = addToolBar(QStringLiteral("工具栏"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar_Main"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(32, 32));
    for (const ToolButtonDef& def : ToolBarTable()) {
        if (def.beginsGroup)
            m_toolBar->addSeparator();
        QAction* source = def.command.isEmpty() ? nullptr : findChild<QAction*>(def.command);
        auto* action = new QAction(source ? source->icon() : QIcon(), def.caption, this);
        action->setObjectName(def.objectName);
        m_toolBar->addAction(action);
        if (QWidget* button = m_toolBar->widgetForAction(action)) {
            button->setObjectName(def.objectName);
            button->setMinimumWidth(72);
        }
        if (!source) {
            action->setEnabled(false);
            continue;
        }
        // A mirror of its menu command: same state, same effect.
        action->setEnabled(source->isEnabled());
        connect(source, &QAction::changed, action, [action, source] { action->setEnabled(source->isEnabled()); });
        connect(action, &QAction::triggered, source, &QAction::trigger);
    }
}

void TForm_Main::buildWindowMenu()
{
    // Not a command of the table: it needs no right and opens nothing, so it stays enabled.
    auto* menu = new QMenu(QStringLiteral("窗口"), this);
    menu->setObjectName(QStringLiteral("Menu_ChuangKou"));
    QMenu* help = m_menus.value(QStringLiteral("Menu_BangZhu"));
    // Goes before the help menu, which the table loop must have created by now; with a null action
    // Qt appends the menu at the end.
    menuBar()->insertMenu(help ? help->menuAction() : nullptr, menu);
    m_windowMenu = new WindowMenu(m_mdi, menu);
}

void TForm_Main::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar_Main"));
    // Least widths in pixels; 0 marks the panel that takes the remaining space, here the note
    // panel at index 2.
    const int widths[kPanelCount] = {120, 220, 0, 160, 200};
    for (int i = 0; i < kPanelCount; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // One thin line between neighbouring panels.
        if (i > 0)
            panel->setStyleSheet(QStringLiteral("QLabel { border: none; border-left: 1px solid %1; padding: 0 6px; }")
                                     .arg(bar->palette().color(QPalette::Mid).name()));
        else
            panel->setContentsMargins(6, 0, 6, 0);
        if (widths[i])
            panel->setMinimumWidth(widths[i]);
        bar->addPermanentWidget(panel, widths[i] ? 0 : 1);
        m_panels.push_back(panel);
    }
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &TForm_Main::updateClock);
    m_clockTimer->start();
    updateClock();
    m_noteTimer = new QTimer(this);
    m_noteTimer->setSingleShot(true);
    // A note that runs out while the connection is down gives way to the connection state, not to
    // an empty panel.
    connect(m_noteTimer, &QTimer::timeout, this,
            [this] { m_panels[kNotePanel]->setText(m_connectionDown ? ReconnectingText() : QString()); });
    m_noteStyle = m_panels[kNotePanel]->styleSheet();
    connect(&ConnectionWatch::instance(), &ConnectionWatch::stateChanged, this, &TForm_Main::showConnectionState);
    // The signal tells only of changes, so the present state is fetched once; the connection may
    // already be down when the window is built.
    showConnectionState(ConnectionWatch::instance().state());
}

void TForm_Main::showConnectionState(ConnectionWatch::State state)
{
    QLabel* panel = m_panels[kNotePanel];
    const bool down = state != ConnectionWatch::State::Connected;
    if (down == m_connectionDown)
        return;
    m_connectionDown = down;
    // The state stays in view while the connection is down; no message box for it.
    QString style = m_noteStyle;
    // Depends on the stylesheet text set in buildStatusBar(): if its opening no longer reads
    // exactly like this, replace() finds nothing and the state loses its colour. m_noteStyle stays
    // unchanged for the way back.
    if (down)
        style.replace(QStringLiteral("QLabel { "), QStringLiteral("QLabel { color: #b00000; font-weight: bold; "));
    panel->setStyleSheet(style);
    // Wide enough for the whole state, in a narrow window too.
    panel->setMinimumWidth(down ? panel->fontMetrics().horizontalAdvance(ReconnectingText()) + 24 : 0);
    if (down) {
        m_noteTimer->stop();
        panel->setText(ReconnectingText());
        panel->setToolTip(QStringLiteral("程序会自动重试；未保存的内容仍在窗口中。"));
    } else {
        panel->setToolTip(QString());
        showNote(QStringLiteral("已重新连接数据库服务器"));
    }
}

// Starting a running timer restarts it: a second note shown 3 seconds after the first stays until
// second 7. While the connection is down, a note covers the state only until the timer brings it
// back.
void TForm_Main::showNote(const QString& text)
{
    m_panels[kNotePanel]->setText(text);
    m_noteTimer->start(kNoteMilliseconds);
}

QString TForm_Main::ClockText(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy年M月d日 hh:mm:ss"));
}

void TForm_Main::updateClock()
{
    m_panels[kClockPanel]->setText(ClockText(QDateTime::currentDateTime()));
}

void TForm_Main::showAccount()
{
    m_panels[kAccountPanel]->setText(QStringLiteral("用户名：") + CurrentSession().CurrentAccount);
}

// Replaces an earlier opener and refreshes the menu entry at once. False when the table has no
// such command; menus are passed over, even with the same caption.
bool TForm_Main::registerCommand(const QString& caption, CommandOpener opener)
{
    for (Command& command : m_commands) {
        if (command.def->isMenu || command.def->caption != caption)
            continue;
        command.opener = std::move(opener);
        updateCommandState(command);
        return true;
    }
    return false;
}

// Empty checks are dropped here, because loginAtStartup() calls what it finds without testing. A
// check added after the startup login is not run, since relogin() leaves the checks out.
void TForm_Main::registerLoginCheck(LoginCheck check)
{
    if (check)
        m_loginChecks.push_back(std::move(check));
}

QAction* TForm_Main::commandAction(const QString& caption) const
{
    const Command* command = findCommand(caption);
    return command ? command->action : nullptr;
}

// The caption is the key, and the first match wins, so a second command with the same caption
// would not be reached.
const TForm_Main::Command* TForm_Main::findCommand(const QString& caption) const
{
    for (const Command& command : m_commands)
        if (!command.def->isMenu && command.def->caption == caption)
            return &command;
    return nullptr;
}

bool TForm_Main::mayRunCommand(const QString& caption) const
{
    const Command* command = findCommand(caption);
    // Asked afresh: rights changed since the login, or a command reached past its
    // greyed menu entry, must not open a window.
    return command && IsPermitted(*command->def, AccountGateFacts(MainDatabase(), CurrentSession().CurrentAccount));
}

// True means the opener was called, not that it succeeded. An unknown caption or a command without
// an opener gives false silently; a missing right also brings a warning, once somebody is logged
// in.
bool TForm_Main::runCommand(const QString& caption, const TParaPack& request)
{
    const Command* command = findCommand(caption);
    if (!command || !command->opener)
        return false;
    if (!mayRunCommand(caption)) {
        // Before anyone logged in there is nobody to tell.
        if (!CurrentSession().CurrentAccount.isEmpty())
            ShowWarning(NoRightMessage());
        return false;
    }
    // Copied: the opener may replace itself.
    const CommandOpener opener = command->opener;
    opener(*this, request);
    return true;
}

void TForm_Main::updateCommandState(Command& command)
{
    // Kept so that a command that gets its window later follows the rights at once.
    command.action->setProperty("permitted", command.permitted);
    // A permitted command without an opener stays grey, as there is nothing to open; a menu needs
    // only the right.
    command.action->setEnabled(command.permitted && (command.def->isMenu || command.opener));
}

// Reads the account's rights once for the whole pass. It must run after each change of account, or
// the entries show the rights of the previous one.
void TForm_Main::ApplyCommandGating()
{
    const GateFacts facts = AccountGateFacts(MainDatabase(), CurrentSession().CurrentAccount);
    for (Command& command : m_commands) {
        command.permitted = IsPermitted(*command.def, facts);
        updateCommandState(command);
    }
}

// If the configuration cannot be loaded, texts and picture stay as they are. The titles are laid
// out afterwards because new texts change their size.
void TForm_Main::ApplyInterfaceConfiguration()
{
    UiConfig config;
    if (LoadUiConfig(MainDatabase(), &config)) {
        const bool hasCompany = !config.companyName.isEmpty();
        m_labCompanyName->setText(hasCompany ? config.companyName : kCompanyNameDefault);
        m_labCompanyName->setVisible(hasCompany);
        m_labSoftName->setText(config.softName.isEmpty() ? kSoftNameDefault : config.softName);
        m_imageMain->setPicture(QImage::fromData(config.backgroundPicture));
    }
    LayoutTitles();
}

void TForm_Main::LayoutTitles()
{
    m_labCompanyName->adjustSize();
    m_labSoftName->adjustSize();
    const int w = m_imageMain->width();
    const int h = m_imageMain->height();
    // In an area 600 high, a company title 40 high gets top (600 - 40) / 2 - 50 = 230, and the
    // software title sits at 330. The company title is reckoned in even while hidden, so the
    // software title keeps its place.
    const int companyTop = (h - m_labCompanyName->height()) / 2 - 50;
    m_labCompanyName->move((w - m_labCompanyName->width()) / 2, companyTop);
    m_labSoftName->move((w - m_labSoftName->width()) / 2, companyTop + 100);
}

void TForm_Main::setLoginRunner(LoginRunner runner)
{
    m_login = std::move(runner);
}

// If the login fails, nothing here changes. Otherwise the commands are gated before the open
// windows are told; sub windows that hold no TBase_Form are skipped.
bool TForm_Main::relogin()
{
    if (!m_login(this))
        return false;
    showAccount();
    ApplyCommandGating();
    // Open windows follow the new account's rights too.
    const QList<QMdiSubWindow*> subs = m_mdi->subWindowList();
    for (QMdiSubWindow* sub : subs)
        if (auto* form = qobject_cast<TBase_Form*>(sub->widget()))
            form->sessionChanged();
    return true;
}

void TForm_Main::loginAtStartup()
{
    m_timerLogin->stop();
    if (!m_login(this)) {
        // Nobody logged in: the program ends without a question.
        CurrentSession().ConfirmExit = false;
        close();
        return;
    }
    showAccount();
    ApplyCommandGating();
    // Copied: a check may register another.
    const std::vector<LoginCheck> checks = m_loginChecks;
    for (const LoginCheck& check : checks)
        check(*this);
}

void TForm_Main::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    LayoutTitles();
    // A window can be shown again after being hidden; only the first show may start the login, and
    // only with m_autoLogin set.
    if (m_shown)
        return;
    m_shown = true;
    if (m_autoLogin)
        m_timerLogin->start();
}

void TForm_Main::closeEvent(QCloseEvent* event)
{
    if (CurrentSession().ConfirmExit && !ConfirmBox(QStringLiteral("确认退出系统？"))) {
        event->ignore();
        return;
    }
    // Comes after the question, so a No leaves the sub windows untouched. If one refuses, those
    // that did close stay closed.
    m_mdi->closeAllSubWindows();
    const QList<QMdiSubWindow*> subs = m_mdi->subWindowList();
    for (QMdiSubWindow* sub : subs) {
        // A child window that refused to close keeps the program running.
        if (sub->isVisible()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

// Only observes the resize, so that the picture and titles follow the viewport; the event itself
// is left to the base class.
bool TForm_Main::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_mdi->viewport() && event->type() == QEvent::Resize) {
        m_imageMain->setGeometry(m_mdi->viewport()->rect());
        LayoutTitles();
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace tarvex
