/*
 * Shows the users in a table and runs the actions on them. The current row of m_list decides which
 * user an action applies to, and updateButtons() enables the actions that fit that user. Changes
 * go through m_store or the user dialog; afterwards reload() reads the whole list again instead of
 * patching the model, and then picks a row to make current.
 */
#include "shell/ui/TSys_UserManager_Form.h"

#include "foundation/base/Log.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "shell/ui/TAdd_User_Form.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tarvex {

TSys_UserManager_Form::TSys_UserManager_Form(QWidget* parent)
    : TBase_Dialog(parent), m_store(MainDatabase()), m_model(new UserListModel(this))
{
    setObjectName(QStringLiteral("TSys_UserManager_Form"));
    setWindowTitle(QStringLiteral("用户管理"));

    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("DBG_List"));
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setAlternatingRowColors(true);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 8);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // One width per model column, in the model's column order. A column added to the model without
    // a width here would start at 0. The last column also stretches to fill the table.
    const int widths[UserListModel::ColumnCount] = {100, 80, 90, 50, 110, 90, 150};
    for (int c = 0; c < UserListModel::ColumnCount; ++c)
        m_list->setColumnWidth(c, widths[c]);

    auto button = [this](const char* text, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog are auto-default unless told otherwise; without this, Enter
        // could trigger one of them, such as "删除".
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
        return b;
    };
    m_add = button("新增", "Btn_Add");
    m_edit = button("修改", "Btn_Edit");
    m_delete = button("删除", "Btn_Delete");
    m_authorise = button("授权", "Btn_Authorise");
    m_suspend = button("暂停", "Btn_Suspend");
    m_resume = button("恢复", "Btn_Resume");
    m_close = button("关闭", "Btn_Close");
    connect(m_add, &QPushButton::clicked, this, &TSys_UserManager_Form::addUser);
    connect(m_edit, &QPushButton::clicked, this, &TSys_UserManager_Form::editUser);
    connect(m_delete, &QPushButton::clicked, this, &TSys_UserManager_Form::deleteUser);
    connect(m_authorise, &QPushButton::clicked, this, &TSys_UserManager_Form::authorise);
    connect(m_suspend, &QPushButton::clicked, this, &TSys_UserManager_Form::suspend);
    connect(m_resume, &QPushButton::clicked, this, &TSys_UserManager_Form::resume);
    connect(m_close, &QPushButton::clicked, this, &TSys_UserManager_Form::reject);
    connect(m_list, &QTableView::doubleClicked, this, &TSys_UserManager_Form::editUser);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu_Users"));
    m_menuAdd = m_menu->addAction(QStringLiteral("新增用户"), this, &TSys_UserManager_Form::addUser);
    m_menuEdit = m_menu->addAction(QStringLiteral("修改用户"), this, &TSys_UserManager_Form::editUser);
    m_menuDelete = m_menu->addAction(QStringLiteral("删除用户"), this, &TSys_UserManager_Form::deleteUser);
    m_menuAdd->setObjectName(QStringLiteral("Act_AddUser"));
    m_menuEdit->setObjectName(QStringLiteral("Act_EditUser"));
    m_menuDelete->setObjectName(QStringLiteral("Act_DeleteUser"));
    // A scroll area reports the position in viewport coordinates. Mapping it from the table itself
    // would open the menu too high by the height of the column header.
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_menu->popup(m_list->viewport()->mapToGlobal(at)); });

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {m_add, m_edit, m_delete})
        side->addWidget(b);
    side->addSpacing(12);
    for (QPushButton* b : {m_authorise, m_suspend, m_resume})
        side->addWidget(b);
    side->addStretch();
    side->addWidget(m_close);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(side);
    resize(820, 440);

    // Needs the buttons and menu actions created above, because it ends in updateButtons(). The
    // selection model connected next belongs to the model set on the table earlier; setting
    // another model would require a new connection.
    reload();
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TSys_UserManager_Form::updateButtons);
    updateButtons();
}

// On failure the error is logged and the model still receives whatever the list holds, so old rows
// do not stay on display as if they were current.
bool TSys_UserManager_Form::reload(int selectUserId)
{
    QList<UserRecord> users;
    QString error;
    const bool ok = m_store.list(&users, &error);
    if (!ok)
        WriteLog(error);
    m_model->setUsers(std::move(users));
    const int row = m_model->rowOfUser(selectUserId);
    // The default id 0, or a user who is no longer listed, falls back to the first row; with an
    // empty list setCurrentRow() ignores the 0.
    setCurrentRow(row >= 0 ? row : 0);
    // Called directly because currentRowChanged may not fire, for instance when the list is empty
    // or during construction, before the signal is connected.
    updateButtons();
    return ok;
}

// Without a current row the index is invalid and its row is -1. Callers must check for null, and
// must not keep the pointer across reload(), which replaces the model's users.
const UserRecord* TSys_UserManager_Form::currentUser() const
{
    return m_model->user(m_list->currentIndex().row());
}

void TSys_UserManager_Form::setCurrentRow(int row)
{
    // Rows out of range are ignored, which deleteUser() relies on when it passes -1 for a list
    // that has become empty.
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_list->setCurrentIndex(m_model->index(row, UserListModel::Account));
}

// "修改" needs only a current user. The four state and delete buttons follow ButtonStatesFor(), and
// the menu's delete action is refused for the administrator account in any letter case.
void TSys_UserManager_Form::updateButtons()
{
    const UserRecord* user = currentUser();
    const UserButtons b = user ? ButtonStatesFor(user->account, user->userState) : UserButtons{};
    m_delete->setEnabled(b.remove);
    m_authorise->setEnabled(b.authorise);
    m_suspend->setEnabled(b.suspend);
    m_resume->setEnabled(b.resume);
    m_edit->setEnabled(user != nullptr);
    m_menuEdit->setEnabled(user != nullptr);
    m_menuDelete->setEnabled(user && !IsAdminAnyCase(user->account));
}

void TSys_UserManager_Form::addUser()
{
    // The dialog can hand back the id of the saved user here, so that reload() makes that user
    // current.
    int saved = 0;
    if (OpenUserDialog(this, UserDialogMode::Add, 0, &saved))
        reload(saved);
}

void TSys_UserManager_Form::editUser()
{
    const UserRecord* user = currentUser();
    if (!user)
        return;
    // The id is copied before the dialog opens, since the record pointer should not be used once
    // the list may have been reloaded.
    const int userId = user->userId;
    if (OpenUserDialog(this, UserDialogMode::Edit, userId))
        reload(userId);
}

void TSys_UserManager_Form::deleteUser()
{
    const UserRecord* user = currentUser();
    // Checked here as well, so the administrator account stays protected whichever button, menu
    // action or slot call leads here.
    if (!user || IsAdminAnyCase(user->account))
        return;
    const int userId = user->userId;
    if (!ConfirmDelete(user->account))
        return;
    QString error;
    if (!m_store.deleteUser(userId, &error)) {
        WriteLog(error);
        ShowDeleteError();
        return;
    }
    // Taken before reload(), which moves to the first row. The user who follows the deleted one
    // then becomes current: with 5 users, deleting row 1 stays on row 1, and deleting row 4 gives
    // min(4, 3) = 3. Deleting the only user gives -1, which is ignored.
    const int row = m_list->currentIndex().row();
    reload();
    setCurrentRow(std::min(row, m_model->rowCount() - 1));
    updateButtons();
}

// Stores a new state for the current user, except for the administrator account. The list is
// reread after a failure too, so it shows the state that is really stored.
void TSys_UserManager_Form::changeState(int state)
{
    const UserRecord* user = currentUser();
    if (!user || IsAdminAnyCase(user->account))
        return;
    const int userId = user->userId;
    QString error;
    if (!m_store.setState(userId, state, &error)) {
        WriteLog(error);
        ShowSaveError();
    }
    reload(userId);
}

void TSys_UserManager_Form::authorise()
{
    changeState(UserState::InUse);
}

void TSys_UserManager_Form::suspend()
{
    changeState(UserState::Suspended);
}

// Sets the same state as authorise(); the two differ only in when ButtonStatesFor() enables their
// buttons.
void TSys_UserManager_Form::resume()
{
    changeState(UserState::InUse);
}

void OpenUserManager(QWidget* parent)
{
    TSys_UserManager_Form manager(parent);
    manager.exec();
}

} // namespace tarvex
