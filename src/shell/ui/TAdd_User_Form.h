#pragma once

#include "foundation/ui/dialogs/TBase_Dialog.h"
#include "shell/RightsTree.h"
#include "shell/UserStore.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarvex {

enum class UserDialogMode { Add, Edit };

// The add and edit dialog of a user: "用户信息" edits a copy of the user,
// "用户权限" the rights, read by a background worker while the dialog shows.
class TAdd_User_Form : public TBase_Dialog
{
    Q_OBJECT
public:
    // userId names the user to edit; ignored when adding.
    TAdd_User_Form(UserDialogMode mode, int userId = 0, QWidget* parent = nullptr);
    ~TAdd_User_Form() override;

    // False when the user to edit could not be read (error tells why).
    bool isValid() const { return m_valid; }
    QString loadError() const { return m_loadError; }
    // Whether the worker's rights have arrived, and whether the rights page
    // has been shown with them (only then are rights saved).
    bool rightsLoaded() const { return m_rightsLoaded; }
    bool rightsShown() const { return m_rightsShown; }
    bool isModified() const { return m_modified; }
    // The UserID written by the last successful save, 0 before.
    int savedUserId() const { return m_savedUserId; }

    static constexpr int InfoPage = 0;
    static constexpr int RightsPage = 1;

public slots:
    // "确定": checks, saves the user and the rights, closes with success.
    bool save();

protected:
    bool canClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void rightsLoadedFromWorker(const tarvex::RightsTreeData& data);
    void pageChanged(int index);

private:
    void buildForm();
    void fillFields();
    void startRightsWorker();
    void buildRightsTree();
    void tickHeldRights();
    std::vector<RightTick> collectTicks() const;
    void markModified() { m_modified = true; }
    void showInfoPage(QWidget* focus);

    UserDialogMode m_mode;
    UserStore m_store;
    UserRecord m_copy;
    UserRecord m_loaded;
    bool m_valid = true;
    QString m_loadError;

    QPointer<RightsTreeWorker> m_worker;
    RightsTreeData m_rights;
    bool m_rightsLoaded = false;
    bool m_rightsShown = false;
    bool m_ticking = false;
    bool m_modified = false;
    int m_savedUserId = 0;

    QTabWidget* m_tabs = nullptr;
    QLineEdit* m_account = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_confirm = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_sex = nullptr;
    QLineEdit* m_dept = nullptr;
    QLineEdit* m_duty = nullptr;
    QLineEdit* m_email = nullptr;
    QComboBox* m_state = nullptr;
    QCheckBox* m_changPass = nullptr;
    QTreeWidget* m_tree = nullptr;
    QLabel* m_treeNote = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QList<QWidget*> m_enterChain;
};

// Shows the dialog modally; true when it saved (savedUserId then holds the UserID).
bool OpenUserDialog(QWidget* parent, UserDialogMode mode, int userId = 0, int* savedUserId = nullptr);

} // namespace tarvex
