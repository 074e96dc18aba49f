/*
 * Edits one user, new or stored, on two pages: the fields and a tree of rights. The constructor
 * builds the widgets, loads the row and starts a worker that reads the rights, so the form can be
 * used before the tree is filled. Ticks are set when the rights page is first shown, and only then
 * does saving touch the rights. save checks the input, stores the row through UserStore, then the
 * rights under the UserID it got back, and closes the dialog. m_ticking marks changes the program
 * makes to the tree, so that they do not count as the user's edits.
 */
#include "shell/ui/TAdd_User_Form.h"

#include "foundation/base/Log.h"
#include "foundation/records/InputRules.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/fields/LengthLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarvex {

namespace {
const QString accountLabel = QStringLiteral("登 录 名:");
// Item data slot that holds the right's id, by which ticks are matched on loading and saving.
constexpr int RightRole = Qt::UserRole;
} // namespace

// buildForm must run first, since the later steps write to its widgets. When the row cannot be
// loaded the form is still completed on default values, but isValid is false and OpenUserDialog
// does not show it.
TAdd_User_Form::TAdd_User_Form(UserDialogMode mode, int userId, QWidget* parent)
    : TBase_Dialog(parent), m_mode(mode), m_store(MainDatabase())
{
    setObjectName(QStringLiteral("TAdd_User_Form"));
    setWindowTitle(mode == UserDialogMode::Add ? QStringLiteral("\"添加\"用户") : QStringLiteral("\"修改\"用户"));
    buildForm();
    if (mode == UserDialogMode::Edit) {
        const std::optional<UserRecord> user = m_store.load(userId, &m_loadError);
        if (user) {
            // Two copies: m_loaded stays as read, for the comparison and the saveUser call in
            // save, while m_copy takes the edits.
            m_loaded = *user;
            m_copy = *user;
        } else {
            m_valid = false;
            // load can come back empty without an error text when the row is gone; the log line
            // then needs one of its own.
            if (m_loadError.isEmpty())
                m_loadError = QStringLiteral("user %1 not found").arg(userId);
        }
    }
    fillFields();
    startRightsWorker();
}

TAdd_User_Form::~TAdd_User_Form()
{
    // Its connection must be closed before the database may go away.
    if (m_worker)
        m_worker->wait();
}

void TAdd_User_Form::buildForm()
{
    auto lineEdit = [this](const char* name, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        LengthLimit::attach(e, maxLength); // a paste that does not fit says so
        // textEdited, like activated and clicked below, fires for the user's input only, so the
        // values fillFields sets do not mark the form as modified.
        connect(e, &QLineEdit::textEdited, this, &TAdd_User_Form::markModified);
        return e;
    };
    m_account = lineEdit("Edit_Account", 20);
    m_password = lineEdit("Edit_Password", 30);
    m_password->setEchoMode(QLineEdit::Password);
    m_confirm = lineEdit("Edit_Confirm", 30);
    m_confirm->setEchoMode(QLineEdit::Password);
    m_name = lineEdit("Edit_Name", 20);
    m_sex = new QComboBox(this);
    m_sex->setObjectName(QStringLiteral("Combo_Sex"));
    m_sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    m_dept = lineEdit("Edit_Dept", 50);
    m_duty = lineEdit("Edit_Duty", 50);
    m_email = lineEdit("Edit_Email", 200);
    m_state = new QComboBox(this);
    m_state->setObjectName(QStringLiteral("Combo_State"));
    m_state->addItems({QStringLiteral("使用中"), QStringLiteral("未授权"), QStringLiteral("暂停使用")});
    m_changPass = new QCheckBox(QStringLiteral("用户不能更改密码"), this);
    m_changPass->setObjectName(QStringLiteral("Check_ChangPass"));
    connect(m_sex, &QComboBox::activated, this, &TAdd_User_Form::markModified);
    connect(m_state, &QComboBox::activated, this, &TAdd_User_Form::markModified);
    connect(m_changPass, &QCheckBox::clicked, this, &TAdd_User_Form::markModified);

    auto* info = new QWidget(this);
    info->setObjectName(QStringLiteral("Page_Info"));
    auto* form = new QFormLayout(info);
    form->setContentsMargins(24, 18, 24, 18);
    form->setVerticalSpacing(9);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(accountLabel, m_account);
    form->addRow(QStringLiteral("密　　码:"), m_password);
    form->addRow(QStringLiteral("确认密码:"), m_confirm);
    form->addRow(QStringLiteral("真实姓名:"), m_name);
    form->addRow(QStringLiteral("性　　别:"), m_sex);
    form->addRow(QStringLiteral("部　　门:"), m_dept);
    form->addRow(QStringLiteral("职　　务:"), m_duty);
    form->addRow(QStringLiteral("电子信箱:"), m_email);
    form->addRow(QStringLiteral("使用状态:"), m_state);
    form->addRow(QString(), m_changPass);

    auto* rights = new QWidget(this);
    rights->setObjectName(QStringLiteral("Page_Rights"));
    auto* rightsLayout = new QVBoxLayout(rights);
    m_treeNote = new QLabel(QStringLiteral("正在读取权限……"), rights);
    m_treeNote->setObjectName(QStringLiteral("Label_RightsLoading"));
    m_tree = new QTreeWidget(rights);
    m_tree->setObjectName(QStringLiteral("Tree_Rights"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    // Stays disabled until the worker's answer arrives, so no tick can be made on a tree that is
    // about to be rebuilt.
    m_tree->setEnabled(false);
    rightsLayout->addWidget(m_treeNote);
    rightsLayout->addWidget(m_tree);
    // itemChanged also fires when the program itself sets a tick, hence the test of m_ticking.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this] {
        if (!m_ticking)
            markModified();
    });

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("Tabs"));
    m_tabs->addTab(info, QStringLiteral("用户信息"));
    m_tabs->addTab(rights, QStringLiteral("用户权限"));
    connect(m_tabs, &QTabWidget::currentChanged, this, &TAdd_User_Form::pageChanged);

    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("Btn_Ok"));
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    for (QPushButton* b : {m_ok, m_cancel}) {
        // In a QDialog an auto-default button is pressed by Enter in a field; here Enter belongs
        // to eventFilter.
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
    }
    connect(m_ok, &QPushButton::clicked, this, &TAdd_User_Form::save);
    connect(m_cancel, &QPushButton::clicked, this, &TAdd_User_Form::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
    resize(420, 470);

    // Enter walks these and, on the last, saves.
    m_enterChain = {m_account, m_password, m_confirm, m_name, m_sex, m_dept, m_duty, m_email, m_changPass};
    for (QWidget* w : m_enterChain)
        w->installEventFilter(this);
}

void TAdd_User_Form::fillFields()
{
    m_account->setText(m_copy.account);
    m_name->setText(m_copy.name);
    // findText gives -1 for a text not in the list, and the box stays blank; save then leaves the
    // stored text alone.
    m_sex->setCurrentIndex(m_sex->findText(m_copy.sex));
    m_dept->setText(m_copy.dept);
    m_duty->setText(m_copy.duty);
    m_email->setText(m_copy.email);
    const QVariant state = m_copy.userState;
    // The list positions are the state values, so 2 selects the third entry. Null or a value such
    // as 5 shows a blank box, and save keeps it unless the user picks an entry.
    m_state->setCurrentIndex(state.isNull() || state.toInt() < 0 || state.toInt() > 2 ? -1 : state.toInt());
    m_changPass->setChecked(m_copy.changPass);
    if (m_mode == UserDialogMode::Edit) {
        // A stored hash cannot be shown; an empty pair keeps it.
        for (QLineEdit* e : {m_password, m_confirm})
            e->setPlaceholderText(QStringLiteral("不修改请留空"));
        // The stored account decides, not the typed one. The disabled fields still hold the loaded
        // values, which save reads and writes back unchanged.
        const bool admin = IsAdminAnyCase(m_loaded.account);
        m_account->setEnabled(!admin);
        m_state->setEnabled(!admin);
    }
}

void TAdd_User_Form::startRightsWorker()
{
    // A new user has no row yet, so the worker gets 0 instead of a UserID.
    const int userId = m_mode == UserDialogMode::Edit ? m_loaded.userId : 0;
    QString error;
    m_worker = RightsTreeWorker::create(QString::fromLatin1(MainConnectionName), userId, &error);
    if (!m_worker) {
        // A worker that could not be created takes the same path as a finished one, with only an
        // error in the data: it is logged, and the note gives way to a tree with just its root.
        RightsTreeData data;
        data.error = error;
        rightsLoadedFromWorker(data);
        return;
    }
    // Connected before start() so that the answer cannot be missed, and queued so that the slot
    // runs in the dialog's thread, where widgets may be touched.
    connect(m_worker, &RightsTreeWorker::loaded, this, &TAdd_User_Form::rightsLoadedFromWorker, Qt::QueuedConnection);
    m_worker->start();
}

void TAdd_User_Form::rightsLoadedFromWorker(const RightsTreeData& data)
{
    m_rights = data;
    m_rightsLoaded = true;
    if (!data.error.isEmpty())
        WriteLog(data.error);
    buildRightsTree();
    m_treeNote->hide();
    m_tree->setEnabled(true);
    // If the user already waits on the rights page, currentChanged will not fire again, so the
    // ticks are set from here.
    if (m_tabs->currentIndex() == RightsPage)
        pageChanged(RightsPage);
}

void TAdd_User_Form::buildRightsTree()
{
    // Set around the whole build, because giving items their check states emits itemChanged.
    m_ticking = true;
    m_tree->clear();
    // With auto-tristate a parent shows the sum of its children: all ticked gives ticked, some
    // gives partly ticked. Ticking a parent ticks all below it.
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate;
    auto* root = new QTreeWidgetItem(m_tree, {QStringLiteral("所有权限")});
    root->setData(0, RightRole, RightsRoot);
    root->setFlags(flags);
    root->setCheckState(0, Qt::Unchecked);
    QHash<int, QTreeWidgetItem*> items;
    items.insert(RightsRoot, root);
    // Nodes come depth first, so a parent is always made before its children.
    for (const RightNode& node : m_rights.nodes) {
        // A node whose parent id is not in the tree yet is hung under the root instead of being
        // lost.
        QTreeWidgetItem* parent = items.value(node.parent, root);
        auto* item = new QTreeWidgetItem(parent, {node.name});
        item->setData(0, RightRole, node.id);
        item->setFlags(flags);
        item->setCheckState(0, Qt::Unchecked);
        items.insert(node.id, item);
    }
    m_tree->expandAll();
    m_ticking = false;
}

// Ticks the stored rights once, at the first showing after they have arrived. Doing it again on a
// later visit would wipe out the user's own changes. m_rightsShown also tells save that the tree
// holds real ticks.
void TAdd_User_Form::pageChanged(int index)
{
    if (index == RightsPage && m_rightsLoaded && !m_rightsShown) {
        tickHeldRights();
        m_rightsShown = true;
    }
}

// Only rights without child rights are ticked: a parent's tick would tick all
// its children, so parents take their state from the children instead.
void TAdd_User_Form::tickHeldRights()
{
    m_ticking = true;
    QTreeWidgetItem* root = m_tree->topLevelItem(0);
    // Unticking the root unticks everything below it, so the loop starts from an empty tree.
    root->setCheckState(0, Qt::Unchecked);
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        QTreeWidgetItem* item = *it;
        if (item != root && item->childCount() == 0 && m_rights.held.contains(item->data(0, RightRole).toInt()))
            item->setCheckState(0, Qt::Checked);
    }
    m_ticking = false;
}

// A partly ticked parent counts as held: with one of two children ticked, the list has the parent
// and that child as held and the other child as not held. The root is left out, as it only groups
// the tree and is no right of its own.
std::vector<RightTick> TAdd_User_Form::collectTicks() const
{
    std::vector<RightTick> ticks;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const int id = (*it)->data(0, RightRole).toInt();
        if (id != RightsRoot)
            ticks.push_back({id, (*it)->checkState(0) != Qt::Unchecked});
    }
    return ticks;
}

void TAdd_User_Form::showInfoPage(QWidget* focus)
{
    m_tabs->setCurrentIndex(InfoPage);
    focus->setFocus();
}

// Returns true only when the row was stored and the dialog accepted. A refused input shows its
// message, turns to the first page and puts the focus on the field concerned; nothing is written
// before all checks have passed.
bool TAdd_User_Form::save()
{
    const QString account = m_account->text().trimmed();
    if (account.isEmpty()) {
        ShowRequired(accountLabel);
        showInfoPage(m_account);
        return false;
    }
    // Control characters (a paste from elsewhere) are refused alike on both engines.
    for (QLineEdit* e : {m_account, m_name, m_dept, m_duty, m_email})
        if (const auto r = CheckText(LengthLimit::LabelOf(e), e->text(), 0, false)) {
            ShowWarning(r->message);
            showInfoPage(e);
            return false;
        }
    // An unchanged account needs no query. The comparison here minds letter case while
    // accountTaken does not, so changing li to Li does query, and the user's own UserID is passed
    // so that their row does not count as a duplicate.
    if (m_mode == UserDialogMode::Add || account != m_loaded.account) {
        bool taken = false;
        QString error;
        if (!m_store.accountTaken(account, m_mode == UserDialogMode::Edit ? m_loaded.userId : 0, &taken, &error)) {
            WriteLog(error);
            ShowSaveError();
            return false;
        }
        if (taken) {
            ShowDuplicate(accountLabel);
            showInfoPage(m_account);
            return false;
        }
    }
    // Compared as typed, without trimming, so spaces are part of a password.
    if (m_password->text() != m_confirm->text()) {
        ShowWarning(QStringLiteral("确认密码错误，请重新确认或输入新密码！"));
        showInfoPage(m_confirm);
        return false;
    }

    m_copy.account = account;
    m_copy.name = m_name->text();
    // A blank box means no choice was made, and the value from the loaded row stays; the state
    // below follows the same rule.
    if (m_sex->currentIndex() >= 0)
        m_copy.sex = m_sex->currentText();
    m_copy.dept = m_dept->text();
    m_copy.duty = m_duty->text();
    m_copy.email = m_email->text();
    if (m_state->currentIndex() >= 0)
        m_copy.userState = m_state->currentIndex();
    m_copy.changPass = m_changPass->isChecked();
    std::optional<QString> password;
    // A new user always gets a password value, even an empty one. When editing, an empty field
    // leaves the optional unset, which keeps the stored password.
    if (m_mode == UserDialogMode::Add || !m_password->text().isEmpty())
        password = m_password->text();

    QString error;
    bool taken = false;
    const int userId =
        m_store.saveUser(m_copy, m_mode == UserDialogMode::Edit ? &m_loaded : nullptr, password, &error, &taken);
    if (userId == 0 && taken) { // stored by another user since the check above
        ShowDuplicate(accountLabel);
        showInfoPage(m_account);
        return false;
    }
    if (userId == 0) {
        WriteLog(error);
        ShowSaveError();
        return false;
    }
    // Kept for the caller, who cannot know a new user's UserID before this point; the rights below
    // need it as well.
    m_savedUserId = userId;
    // Rights the user never had on screen stay as stored.
    if (m_rightsShown && !m_store.saveRights(userId, collectTicks(), &error)) {
        // The row is already stored in its own transaction, so failed rights bring a warning but
        // do not keep the dialog open.
        WriteLog(error);
        WriteLog(QStringLiteral("保存出错！"));
        ShowWarning(error);
    }
    // Cleared before accept(), so that canClose has nothing left to ask about.
    m_modified = false;
    accept();
    return true;
}

// Save answers false even when saving worked, because save() has then closed the dialog itself;
// when it failed, false keeps the form open for correction.
bool TAdd_User_Form::canClose()
{
    if (!m_modified)
        return true;
    switch (AskSaveChanges(QStringLiteral("数据没有保存，保存数据？"))) {
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Save:
        save(); // closes by itself when saved
        return false;
    case SaveAnswer::Cancel:
        return false;
    }
    return false;
}

// Moves the focus along m_enterChain on a plain Enter. The keypad's Enter carries KeypadModifier,
// which is masked out, while Enter with Shift or Ctrl goes on to the base class, as do objects
// outside the chain, for which indexOf gives -1.
bool TAdd_User_Form::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            const int at = m_enterChain.indexOf(static_cast<QWidget*>(watched));
            if (at >= 0) {
                // The check box must stay the last of the chain, since Enter on it saves instead
                // of moving on.
                if (watched == m_changPass) {
                    save();
                    return true;
                }
                for (int i = at + 1; i < m_enterChain.size(); ++i) {
                    if (m_enterChain.at(i)->isEnabled()) {
                        m_enterChain.at(i)->setFocus();
                        break;
                    }
                }
                // The key is consumed even when no later field is enabled, so the dialog never
                // handles it as well.
                return true;
            }
        }
    }
    return TBase_Dialog::eventFilter(watched, event);
}

// True only when the user was saved. savedUserId may be null and is left untouched on cancel or
// when the row could not be loaded.
bool OpenUserDialog(QWidget* parent, UserDialogMode mode, int userId, int* savedUserId)
{
    TAdd_User_Form dialog(mode, userId, parent);
    if (!dialog.isValid()) {
        WriteLog(dialog.loadError());
        return false;
    }
    const bool saved = dialog.exec() == QDialog::Accepted;
    if (saved && savedUserId)
        *savedUserId = dialog.savedUserId();
    return saved;
}

} // namespace tarvex
