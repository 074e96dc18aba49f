#pragma once

#include "foundation/ui/dialogs/TBase_Dialog.h"
#include "shell/UserListModel.h"

class QAction;
class QMenu;
class QPushButton;
class QTableView;

namespace tarvex {

// "用户管理": the list of users, the add/edit dialog, deleting, and the state
// buttons "授权", "暂停", "恢复".
class TSys_UserManager_Form : public TBase_Dialog
{
    Q_OBJECT
public:
    explicit TSys_UserManager_Form(QWidget* parent = nullptr);

    // Rereads the list and makes the user's row current (the first row when
    // the user is not listed). False (logged) when the list cannot be read.
    bool reload(int selectUserId = 0);
    // Null when the list is empty.
    const UserRecord* currentUser() const;
    void setCurrentRow(int row);
    UserListModel* model() const { return m_model; }

public slots:
    void addUser();
    void editUser();
    void deleteUser();
    void authorise();
    void suspend();
    void resume();

private:
    void updateButtons();
    void changeState(int state);

    UserStore m_store;
    UserListModel* m_model;
    QTableView* m_list;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_delete;
    QPushButton* m_authorise;
    QPushButton* m_suspend;
    QPushButton* m_resume;
    QPushButton* m_close;
    QMenu* m_menu;
    QAction* m_menuAdd;
    QAction* m_menuEdit;
    QAction* m_menuDelete;
};

// The user manager, modal.
void OpenUserManager(QWidget* parent);

} // namespace tarvex
