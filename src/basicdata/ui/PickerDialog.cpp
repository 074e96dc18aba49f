/*
 * Shows a dictionary as a searchable list from which one entry is picked, and lets entries be
 * added or deleted where descriptor and rights allow. m_list holds the rows and runs the searches,
 * the grid displays its record set, and every change in a search box passes through narrow().
 * choose() stores the name and key and then accepts, so the result is there once the dialog has
 * closed. New entries come from the form made by CreateAddForm() and return through showAdded(),
 * which widens the search if it would hide them.
 */
#include "basicdata/ui/PickerDialog.h"

#include "access/Rights.h"
#include "basicdata/ui/AddForms.h"
#include "foundation/base/Log.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/grids/DataGrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvex {

PickerDialog::PickerDialog(PickerKind kind, QWidget* parent) : TBase_Dialog(parent), m_list(kind, MainDatabase())
{
    setObjectName(descriptor().className);
    setWindowTitle(descriptor().caption);
    // The right is looked at once, when the picker opens.
    m_canEdit = descriptor().right != 0 && HasRight(descriptor().right);
    // Follows m_canEdit, which decides the state of the add and delete controls, and precedes
    // openInitial(), so the grid is already attached when the rows arrive.
    buildForm();
    if (!m_list.openInitial())
        listFailed();
    offerAddWhenEmpty();
    m_grid->fitColumns();
    if (descriptor().columns.size() > 1) {
        // The name takes the room; the code keeps its fitted width.
        m_grid->horizontalHeader()->setStretchLastSection(false);
        m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        // The remaining columns get at least 120 pixels: a fitted width of 80 becomes 120, one of
        // 150 stays.
        for (int c = 1; c < descriptor().columns.size(); ++c)
            m_grid->setColumnWidth(c, std::max(m_grid->columnWidth(c), 120));
    }
}

// Creates only the boxes its shape needs: m_search for Search and ToolName, m_nameBox and
// m_codeBox for TwoBox. Code shared by the shapes must therefore test these pointers, as the focus
// line below and showAdded() do.
void PickerDialog::buildForm()
{
    const PickerDescriptor& picker = descriptor();
    const auto box = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setClearButtonEnabled(true);
        e->installEventFilter(this);
        // textChanged also fires when code alters the text, which is why showAdded() blocks
        // signals while clearing.
        connect(e, &QLineEdit::textChanged, this, &PickerDialog::narrow);
        return e;
    };
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    switch (picker.shape) {
    case PickerShape::Search:
    case PickerShape::ToolName:
        m_search = box("Edit_Search");
        m_search->setMaxLength(picker.shape == PickerShape::ToolName ? 50 : 100);
        top->addWidget(new QLabel(
            picker.shape == PickerShape::Search ? QStringLiteral("查询：") : QStringLiteral("按名称查找："), this));
        top->addWidget(m_search, 1);
        break;
    case PickerShape::TwoBox:
        m_nameBox = box("Edit_Name");
        m_nameBox->setMaxLength(50);
        m_codeBox = box("Edit_JianMa");
        m_codeBox->setMaxLength(50);
        top->addWidget(new QLabel(QStringLiteral("名称："), this));
        top->addWidget(m_nameBox, 3);
        top->addSpacing(10);
        top->addWidget(new QLabel(QStringLiteral("简码："), this));
        top->addWidget(m_codeBox, 2);
        break;
    }

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBG_List"));
    // A double click chooses the row, so it must not open a cell editor.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setRecordSet(m_list.records());
    m_grid->horizontalHeader()->setSectionsClickable(false);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &PickerDialog::choose);

    auto* ok = new QPushButton(QStringLiteral("确 定"), this);
    ok->setObjectName(QStringLiteral("Bt_OK"));
    // Enter in a search box presses this button. The others have autoDefault off, so they do not
    // become the default when they get the focus.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取 消"), this);
    cancel->setObjectName(QStringLiteral("Bt_Cancel"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &PickerDialog::choose);
    connect(cancel, &QPushButton::clicked, this, &PickerDialog::reject);
    auto* buttons = new QHBoxLayout;
    // Kept so that offerAddWhenEmpty() can put its widgets in this row later.
    m_buttons = buttons;
    if (picker.hasAddDialog) {
        m_add = new QPushButton(QStringLiteral("增 加"), this);
        m_add->setObjectName(QStringLiteral("Bt_Add"));
        m_add->setAutoDefault(false);
        m_add->setEnabled(m_canEdit);
        connect(m_add, &QPushButton::clicked, this, &PickerDialog::addEntries);
        buttons->addWidget(m_add);

        m_menu = new QMenu(this);
        m_menu->setObjectName(QStringLiteral("PopupMenu_List"));
        QAction* pick = m_menu->addAction(QStringLiteral("选　定"), this, &PickerDialog::choose);
        pick->setObjectName(QStringLiteral("N_Choose"));
        m_menuAdd = m_menu->addAction(QStringLiteral("新　增"), this, &PickerDialog::addEntries);
        m_menuAdd->setObjectName(QStringLiteral("N_Add"));
        m_menuAdd->setEnabled(m_canEdit);
        m_menu->addSeparator();
        m_menuDelete = m_menu->addAction(QStringLiteral("删　除"), this, &PickerDialog::deleteCurrent);
        m_menuDelete->setObjectName(QStringLiteral("N_Delete"));
        m_menuDelete->setEnabled(m_canEdit);
        m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
            // Set again at each opening, since searches, additions and deletions change the count
            // after the form is built.
            m_menuDelete->setEnabled(m_canEdit && m_list.count() > 0);
            m_menu->popup(m_grid->viewport()->mapToGlobal(pos));
        });
    }
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    const bool wide = picker.columns.size() > 1 || picker.shape == PickerShape::TwoBox;
    setMinimumSize(340, 320);
    resize(wide ? 500 : 420, 460);
    (m_search ? m_search : m_nameBox)->setFocus();
}

// Runs once, after the first load. It does nothing for a picker with its own add button, one
// without addWhenEmpty, or one that already has rows.
void PickerDialog::offerAddWhenEmpty()
{
    if (descriptor().hasAddDialog || !descriptor().addWhenEmpty || m_list.count() > 0)
        return;
    // Nothing to pick from: the first names are added here. The window that opens this picker checks
    // no right for its records, and a picker with a right says so itself.
    m_canEdit = descriptor().right == 0 || HasRight(descriptor().right);
    if (!m_canEdit)
        return;
    m_add = new QPushButton(QStringLiteral("增 加"), this);
    m_add->setObjectName(QStringLiteral("Bt_Add"));
    m_add->setAutoDefault(false);
    connect(m_add, &QPushButton::clicked, this, &PickerDialog::addEntries);
    auto* hint = new QLabel(QStringLiteral("还没有%1，请先增加。").arg(descriptor().columns.value(0).caption), this);
    hint->setObjectName(QStringLiteral("Label_Empty"));
    // Positions 0 and 1 lie before the stretch added by buildForm(), so both widgets stand at the
    // left.
    m_buttons->insertWidget(0, m_add);
    m_buttons->insertWidget(1, hint);
    // Only the hint follows the count: it disappears once there are rows and returns if a reset
    // leaves none. The button stays, so more names can be added.
    connect(m_list.records(), &QAbstractItemModel::modelReset, hint,
            [this, hint] { hint->setVisible(m_list.count() == 0); });
    connect(m_list.records(), &QAbstractItemModel::rowsInserted, hint,
            [this, hint] { hint->setVisible(m_list.count() == 0); });
}

void PickerDialog::narrow()
{
    // The choice must match buildForm(), because the boxes of the other shape do not exist. A new
    // shape needs a branch in both places.
    const bool ok = descriptor().shape == PickerShape::TwoBox
                        ? m_list.searchTwoBox(m_nameBox->text(), m_codeBox->text())
                        : m_list.search(m_search->text());
    if (!ok)
        listFailed();
}

void PickerDialog::listFailed()
{
    WriteLog(m_list.lastError());
    ShowError(m_list.lastError());
}

// Shared by the OK button, a double click and the context menu. It takes the list's current entry,
// not the clicked index, and reads both values before accept() ends the dialog.
void PickerDialog::choose()
{
    m_chosenName = m_list.currentName();
    m_chosenKey = m_list.currentKey();
    accept();
}

void PickerDialog::addEntries()
{
    if (!m_canEdit)
        return;
    // The picker is the Qt parent, but the unique_ptr destroys the form when this call ends, which
    // also takes it off the parent's child list.
    std::unique_ptr<TAdd_Base_Form> form = CreateAddForm(descriptor().kind, this);
    if (!form)
        return;
    // Connected before exec(), which blocks until the form closes, so each entry appears in the
    // list behind it as soon as it is reported.
    connect(form.get(), &TAdd_Base_Form::entryAdded, this, &PickerDialog::showAdded);
    form->exec();
    // Ends on the last stored entry with the focus in the grid. If nothing was added, the list and
    // the search stay as they were.
    if (form->addedCount() > 0)
        showAdded(form->lastAddedKey());
}

void PickerDialog::showAdded(const QVariant& key)
{
    // The first reload keeps the search in force, so it can succeed without containing the key:
    // with "abc" in the box, a new entry "xyz" is filtered out.
    if (!m_list.reload(key)) {
        listFailed();
        return;
    }
    if (!m_list.contains(key)) {
        // The search hides the new entry: list everything so that it can be seen and chosen.
        for (QLineEdit* e : {m_search, m_nameBox, m_codeBox})
            if (e) {
                // Without the block, each box that held text would run narrow() on clearing; the
                // single call after the loop serves them all.
                const QSignalBlocker block(e);
                e->clear();
            }
        narrow();
        // narrow() knows nothing of the key, so a second reload is needed to pass it to the full
        // list.
        m_list.reload(key);
    }
    m_grid->setFocus();
}

void PickerDialog::deleteCurrent()
{
    // Tested here as well as in the menu, so the rule does not rest on the state of a menu item.
    if (!m_canEdit || m_list.count() == 0)
        return;
    if (!ConfirmDelete(m_list.currentName()))
        return;
    QString error;
    if (!m_list.deleteCurrent(&error)) {
        // The database's text goes to the log, while the user sees the general delete message.
        WriteLog(error);
        ShowDeleteError();
    }
}

bool PickerDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Up, Down and the page keys in a search box move through the list.
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            // A fresh event with the same key, modifiers and text goes to the grid, while the
            // focus stays in the box so that typing can continue.
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
            QApplication::sendEvent(m_grid, &copy);
            // Stops the box from handling the key as well; all other keys fall through to the base
            // class.
            return true;
        }
        default:
            break;
        }
    }
    return TBase_Dialog::eventFilter(watched, event);
}

} // namespace tarvex
