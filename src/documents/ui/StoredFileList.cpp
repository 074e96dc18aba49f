/*
 * Shows the files stored for one owner as icons and lets the user add, view, rename and delete
 * them. setOwner chooses the owner and reload fills the list; dialog, drop and clipboard additions
 * append single items through addItem. Each item carries its file's ID, which the database
 * functions work by. The list's itemChanged signal leads to renamed, so m_filling is raised while
 * the code itself changes items; otherwise filling the list would look like renaming. Adding and
 * deleting end in filesChanged.
 */
#include "documents/ui/StoredFileList.h"

#include "access/Session.h"
#include "documents/DocumentTypes.h"
#include "documents/ui/FileTypeIcons.h"
#include "documents/ui/TAdd_FileManage_Form.h"
#include "foundation/base/Log.h"
#include "foundation/database/Database.h"
#include "foundation/ui/dialogs/DesktopOpen.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/windows/WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvex {

namespace {

constexpr int kFileIdRole = Qt::UserRole + 1;

// Null data gives an empty list, and URLs that aren't local files are left out: a drag of one
// local file and one web link yields one path.
QStringList localFiles(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

// The icon list that takes files dropped from the desktop's file manager.
class DropList : public QListWidget
{
public:
    using QListWidget::QListWidget;
    // Stays empty unless the options accept drops; the event handlers below then leave everything
    // to QListWidget.
    std::function<void(const QStringList&)> onDrop;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (onDrop && !localFiles(event->mimeData()).isEmpty())
            event->acceptProposedAction();
        else
            QListWidget::dragEnterEvent(event);
    }
    // Accepting the enter event isn't enough: the base class would judge each move by the model's
    // own data formats and turn desktop files away.
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (onDrop && !localFiles(event->mimeData()).isEmpty())
            event->acceptProposedAction();
        else
            QListWidget::dragMoveEvent(event);
    }
    void dropEvent(QDropEvent* event) override
    {
        const QStringList paths = localFiles(event->mimeData());
        if (!onDrop || paths.isEmpty()) {
            QListWidget::dropEvent(event);
            return;
        }
        // Accepted before the files are stored, because onDrop can open message boxes and return
        // late.
        event->acceptProposedAction();
        onDrop(paths);
    }
};

} // namespace

StoredFileList::StoredFileList(const StoredFileTable& table, const Options& options, QWidget* parent)
    : QWidget(parent), m_table(table), m_options(options)
{
    // The local pointer keeps the DropList type, which is needed below to set onDrop.
    auto* list = new DropList(this);
    m_list = list;
    m_list->setObjectName(QStringLiteral("LV_File"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(48, 48));
    m_list->setGridSize(QSize(112, 92));
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setWordWrap(true);
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->setSelectionMode(options.multiSelect ? QAbstractItemView::ExtendedSelection
                                                 : QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    if (options.acceptDrops) {
        m_list->setAcceptDrops(true);
        m_list->viewport()->setAcceptDrops(true);
        // DropOnly lets files in but keeps the items from being dragged out or about.
        m_list->setDragDropMode(QAbstractItemView::DropOnly);
        list->onDrop = [this](const QStringList& paths) { storePaths(paths); };
    }

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu_File"));
    m_addAction = m_menu->addAction(QStringLiteral("添加文件"));
    m_addAction->setObjectName(QStringLiteral("N_AddFile"));
    m_viewAction = m_menu->addAction(QStringLiteral("查看文件"));
    m_viewAction->setObjectName(QStringLiteral("N_ViewFile"));
    m_deleteAction = m_menu->addAction(QStringLiteral("删除文件"));
    m_deleteAction->setObjectName(QStringLiteral("N_DeleteFile"));
    connect(m_addAction, &QAction::triggered, this, &StoredFileList::addFile);
    connect(m_viewAction, &QAction::triggered, this, &StoredFileList::viewSelected);
    connect(m_deleteAction, &QAction::triggered, this, &StoredFileList::deleteSelected);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QListWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A right click inside the selection keeps it, so the menu can delete several files at
        // once. With A and B selected, a click on B leaves both, while a click on C makes C the
        // current item.
        if (QListWidgetItem* item = m_list->itemAt(pos); item && !item->isSelected())
            m_list->setCurrentItem(item);
        updateCommands();
        m_menu->popup(m_list->viewport()->mapToGlobal(pos));
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &StoredFileList::viewSelected);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &StoredFileList::updateCommands);
    connect(m_list, &QListWidget::itemChanged, this, &StoredFileList::renamed);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_list, 1);
    if (options.buttons) {
        m_addButton = MakeCommandButton(this, QStringLiteral("添加"), "Bt_AddFile");
        m_viewButton = MakeCommandButton(this, QStringLiteral("查看"), "Bt_ViewFile");
        m_deleteButton = MakeCommandButton(this, QStringLiteral("删除"), "Bt_DeleteFile");
        connect(m_addButton, &QPushButton::clicked, this, &StoredFileList::addFile);
        connect(m_viewButton, &QPushButton::clicked, this, &StoredFileList::viewSelected);
        connect(m_deleteButton, &QPushButton::clicked, this, &StoredFileList::deleteSelected);
        auto* column = new QVBoxLayout;
        column->setSpacing(6);
        column->addWidget(m_addButton);
        column->addWidget(m_viewButton);
        column->addWidget(m_deleteButton);
        column->addStretch();
        layout->addLayout(column);
    }
    // Runs last because it needs the actions and, if the options ask for them, the buttons.
    updateCommands();
}

int StoredFileList::fileIdOf(const QListWidgetItem* item)
{
    return item ? item->data(kFileIdRole).toInt() : 0;
}

void StoredFileList::setOwner(int ownerId, bool canAdd)
{
    m_owner = ownerId;
    // A negative ID means no owner, and nothing can be added to it whatever the caller allows:
    // setOwner(-1, true) leaves m_canAdd false. An ID of 0 is a usable owner.
    m_canAdd = canAdd && ownerId >= 0;
    reload();
}

bool StoredFileList::reload()
{
    QList<StoredFileItem> files;
    QString error;
    bool ok = true;
    // Without an owner no query is made; the list is emptied and the result is true.
    if (m_owner >= 0 && !ListStoredFiles(MainDatabase(), m_table, m_owner, &files, &error, m_options.order)) {
        WriteLog(error);
        ok = false;
    }
    // Also done after a failure, so that the files of the previous owner don't stay on screen
    // under the new one.
    showItems(files);
    return ok;
}

void StoredFileList::showItems(const QList<StoredFileItem>& items)
{
    m_filling = true;
    m_list->clear();
    for (const StoredFileItem& file : items)
        addItem(file);
    m_filling = false;
    updateCommands();
}

QListWidgetItem* StoredFileList::addItem(const StoredFileItem& file)
{
    QIcon icon = StoredFileIcon(file.ext);
    if (icon.isNull()) {
        // No icon, but the caption stays in line with the others.
        QPixmap blank(m_list->iconSize());
        blank.fill(Qt::transparent);
        icon = QIcon(blank);
    }
    // The former value is put back instead of false, since showItems calls this in a loop during
    // which the flag must stay raised.
    const bool filling = m_filling;
    m_filling = true;
    // The constructor already places the item in the list, so each setter after it can emit
    // itemChanged.
    auto* item = new QListWidgetItem(icon, file.name, m_list);
    item->setData(kFileIdRole, file.fileId);
    item->setToolTip(file.name + file.ext);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    m_filling = filling;
    return item;
}

void StoredFileList::renamed(QListWidgetItem* item)
{
    if (m_filling || !item)
        return;
    QString error;
    QString refusal;
    // The item already shows the new text when this runs; the table follows. A refusal is a reason
    // meant for the user, while an error goes to the log and the user sees a general message.
    if (!RenameStoredFile(MainDatabase(), m_table, fileIdOf(item), item->text(), &error, &refusal)) {
        if (!refusal.isEmpty()) {
            ShowWarning(refusal);
        } else {
            WriteLog(error);
            ShowError(QStringLiteral("重命名文件出错！"));
        }
        // Brings the stored names back. It also deletes every item, this one included, so item
        // must not be used afterwards.
        reload();
        return;
    }
    // Changing the tooltip emits itemChanged too; without the flag this method would be entered
    // again and store the name twice.
    m_filling = true;
    item->setToolTip(item->text());
    m_filling = false;
}

void StoredFileList::updateCommands()
{
    const bool selected = !m_list->selectedItems().isEmpty();
    m_addAction->setEnabled(m_canAdd);
    m_viewAction->setEnabled(selected);
    m_deleteAction->setEnabled(selected);
    // The three buttons are made together or not at all, so testing one is enough.
    if (m_addButton) {
        m_addButton->setEnabled(m_canAdd);
        m_viewButton->setEnabled(selected);
        m_deleteButton->setEnabled(selected);
    }
}

void StoredFileList::addFile()
{
    if (!m_canAdd)
        return;
    TAdd_FileManage_Form dialog(m_table, m_owner, this, m_options.addDialogClass);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TFileData& data = dialog.fileData();
    // The dialog's data has all an item needs, so the new file is appended and made current
    // without reading the list again.
    m_list->setCurrentItem(addItem({data.FileID, data.FileName, data.FileExt}));
    emit filesChanged();
}

void StoredFileList::viewSelected()
{
    QListWidgetItem* item = m_list->currentItem();
    // The current item can be unselected, for instance after a Ctrl+click on it. With several
    // files selected, only the current one is opened.
    if (!item || !item->isSelected())
        return;
    const QString folder = AppSubFolder(QStringLiteral("temp"));
    if (folder.isEmpty())
        return;
    QString error;
    // The file is written out to the temp folder under a path of its own, and an empty path
    // reports that this failed.
    const QString path = WriteStoredFileForViewing(MainDatabase(), m_table, fileIdOf(item), folder, &error);
    if (path.isEmpty()) {
        WriteLog(error);
        ShowError(DocumentOpenFailureMessage(path));
        return;
    }
    OpenOrOfferSaveAs(this, path, DocumentNoViewerMessage(path));
}

void StoredFileList::deleteSelected()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    if (!ConfirmDelete(m_options.multiSelect ? QStringLiteral("所选的文件") : selected.first()->text()))
        return;
    // From the top of the list, one after another; a failure keeps its item.
    QList<QListWidgetItem*> ordered = selected;
    // selectedItems() promises no order, so the rows are sorted by position first.
    std::sort(ordered.begin(), ordered.end(),
              [this](QListWidgetItem* a, QListWidgetItem* b) { return m_list->row(a) < m_list->row(b); });
    for (QListWidgetItem* item : ordered) {
        QString error;
        // One failure doesn't end the run: if the second of three files can't be deleted, the
        // first and third still go and the second keeps its item.
        if (!DeleteStoredFile(MainDatabase(), m_table, fileIdOf(item), &error)) {
            WriteLog(error);
            ShowWarning(QStringLiteral("删除文件出错！"));
            continue;
        }
        // Deleting the item also takes it out of the list widget; the loop goes on safely because
        // ordered is a separate list of pointers.
        delete item;
    }
    if (m_options.multiSelect && m_owner >= 0)
        reload();
    updateCommands();
    emit filesChanged();
}

// Common path for dropped and pasted files; returns how many were stored. Given a folder, a file
// that is refused and a good file, the folder is skipped silently, the refusal is shown and the
// result is 1.
int StoredFileList::storePaths(const QStringList& paths)
{
    if (!m_canAdd)
        return 0;
    int stored = 0;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.isFile())
            continue;
        QString error;
        QString refusal;
        // completeBaseName() cuts only the last extension, so "plan.v2.doc" is offered under the
        // name "plan.v2". A FileID of 0 in the result marks a failure.
        const TFileData data = AddStoredFile(MainDatabase(), m_table, m_owner, path, info.completeBaseName(),
                                             CurrentSession().CurrentAccount, &error, &refusal);
        if (data.FileID == 0) {
            if (!refusal.isEmpty()) {
                ShowWarning(refusal);
            } else {
                WriteLog(error);
                ShowSaveError();
            }
            continue;
        }
        addItem({data.FileID, data.FileName, data.FileExt});
        ++stored;
    }
    // Sent once for the whole batch, so listeners don't refresh after each file.
    if (stored > 0)
        emit filesChanged();
    return stored;
}

int StoredFileList::pasteFiles()
{
    // Clipboard contents without local files give an empty list, and storePaths then returns 0
    // without a message.
    return storePaths(localFiles(QApplication::clipboard()->mimeData()));
}

} // namespace tarvex
