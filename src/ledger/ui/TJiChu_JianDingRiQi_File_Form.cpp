/*
 * Keeps an icon list in step with the stored files of one record. reload() fills it from the main
 * database; adding or deleting a file then changes a single item without reading the list again.
 * An item carries only the file's id, and viewing and deleting go back to the database with it.
 * Buttons, context menu and double click lead to the same slots, while updateCommands() derives
 * what is enabled from the selection and m_editable. addFile() and deleteSelected() test
 * m_editable themselves, because as public slots they can be called without a button.
 */
#include "ledger/ui/TJiChu_JianDingRiQi_File_Form.h"

#include "documents/DocumentTypes.h"
#include "documents/StoredFiles.h"
#include "documents/ui/FileTypeIcons.h"
#include "foundation/base/Log.h"
#include "foundation/database/Database.h"
#include "foundation/ui/dialogs/DesktopOpen.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/windows/WindowHelpers.h"
#include "ledger/ui/TAdd_JianDingRiQiFile_Form.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvex {

namespace {

// Roles above Qt::UserRole are free for application data, so the id cannot clash with the item's
// text, icon or tooltip.
constexpr int kFileIdRole = Qt::UserRole + 1;

} // namespace

TJiChu_JianDingRiQi_File_Form::TJiChu_JianDingRiQi_File_Form(int calibrationBianHao, QWidget* parent, bool editable)
    : TBase_Dialog(parent), m_catalogId(calibrationBianHao), m_editable(editable)
{
    setObjectName(QStringLiteral("TJiChu_JianDingRiQi_File_Form"));
    setWindowTitle(QStringLiteral("检定记录附件"));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("LV_File"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(48, 48));
    m_list->setGridSize(QSize(104, 92));
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setWordWrap(true);
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

    m_addButton = MakeCommandButton(this, QStringLiteral("添加"), "Bt_Add");
    m_viewButton = MakeCommandButton(this, QStringLiteral("查看"), "Bt_View");
    m_deleteButton = MakeCommandButton(this, QStringLiteral("删除"), "Bt_Delete");
    connect(m_addButton, &QPushButton::clicked, this, &TJiChu_JianDingRiQi_File_Form::addFile);
    connect(m_viewButton, &QPushButton::clicked, this, &TJiChu_JianDingRiQi_File_Form::viewSelected);
    connect(m_deleteButton, &QPushButton::clicked, this, &TJiChu_JianDingRiQi_File_Form::deleteSelected);

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu_File"));
    m_addAction = menu->addAction(QStringLiteral("添加文件"));
    m_addAction->setObjectName(QStringLiteral("N_AddFile"));
    m_viewAction = menu->addAction(QStringLiteral("查看文件"));
    m_viewAction->setObjectName(QStringLiteral("N_ViewFile"));
    m_deleteAction = menu->addAction(QStringLiteral("删除文件"));
    m_deleteAction->setObjectName(QStringLiteral("N_DeleteFile"));
    connect(m_addAction, &QAction::triggered, this, &TJiChu_JianDingRiQi_File_Form::addFile);
    connect(m_viewAction, &QAction::triggered, this, &TJiChu_JianDingRiQi_File_Form::viewSelected);
    connect(m_deleteAction, &QAction::triggered, this, &TJiChu_JianDingRiQi_File_Form::deleteSelected);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The item under the pointer becomes current before the menu opens, so that viewing and
    // deleting act on it. A click on empty space leaves the current item as it was.
    connect(m_list, &QListWidget::customContextMenuRequested, this, [this, menu](const QPoint& pos) {
        if (QListWidgetItem* item = m_list->itemAt(pos))
            m_list->setCurrentItem(item);
        updateCommands();
        menu->popup(m_list->viewport()->mapToGlobal(pos));
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TJiChu_JianDingRiQi_File_Form::viewSelected);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &TJiChu_JianDingRiQi_File_Form::updateCommands);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_viewButton);
    buttons->addWidget(m_deleteButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(560, 380);

    reload();
}

// Gives 0 for a null item, and also for an item that was never given an id, since an invalid
// QVariant converts to 0.
int TJiChu_JianDingRiQi_File_Form::fileIdOf(const QListWidgetItem* item)
{
    return item ? item->data(kFileIdRole).toInt() : 0;
}

void TJiChu_JianDingRiQi_File_Form::reload()
{
    m_list->clear();
    QList<StoredFileItem> files;
    QString error;
    // A failed read is only logged; whatever `files` holds by then is still listed.
    if (!ListStoredFiles(MainDatabase(), CalibrationFileTable(), m_catalogId, &files, &error))
        WriteLog(error);
    for (const StoredFileItem& file : files)
        addItem(file.fileId, file.name, file.ext);
    // The constructor ends with reload(), so this call also sets the first state of the buttons
    // and actions.
    updateCommands();
}

void TJiChu_JianDingRiQi_File_Form::addItem(int fileId, const QString& name, const QString& ext)
{
    QIcon icon = StoredFileIcon(ext);
    if (icon.isNull()) {
        // No icon, but the caption stays in line with the others.
        QPixmap blank(m_list->iconSize());
        blank.fill(Qt::transparent);
        icon = QIcon(blank);
    }
    // Passing the list as parent appends the item at the end and gives the list ownership.
    // addFile() relies on that position when it selects the last row.
    auto* item = new QListWidgetItem(icon, name, m_list);
    item->setData(kFileIdRole, fileId);
    item->setToolTip(name);
}

void TJiChu_JianDingRiQi_File_Form::updateCommands()
{
    // An item can be current without being selected, so both are tested.
    const bool selected = m_list->currentItem() && m_list->currentItem()->isSelected();
    m_addButton->setEnabled(m_editable);
    m_addAction->setEnabled(m_editable);
    m_viewButton->setEnabled(selected);
    m_deleteButton->setEnabled(selected && m_editable);
    m_viewAction->setEnabled(selected);
    m_deleteAction->setEnabled(selected && m_editable);
}

void TJiChu_JianDingRiQi_File_Form::addFile()
{
    if (!m_editable)
        return;
    TAdd_JianDingRiQiFile_Form dialog(m_catalogId, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The accepted dialog supplies the id, name and extension, which is all an item needs, so no
    // reload is made and the other items stay untouched.
    const TFileData& data = dialog.fileData();
    addItem(data.FileID, data.FileName, data.FileExt);
    // Making the new item current also selects it, and the selection signal then runs
    // updateCommands().
    m_list->setCurrentRow(m_list->count() - 1);
}

// Needs no edit right, unlike adding and deleting. It ends without a message when no item is
// current or no temp folder is available.
void TJiChu_JianDingRiQi_File_Form::viewSelected()
{
    QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    const QString folder = AppSubFolder(QStringLiteral("temp"));
    if (folder.isEmpty())
        return;
    QString error;
    const QString path =
        WriteStoredFileForViewing(MainDatabase(), CalibrationFileTable(), fileIdOf(item), folder, &error);
    // A file that could not be written is not opened; nothing is said.
    if (path.isEmpty()) {
        WriteLog(error);
        return;
    }
    OpenOrOfferSaveAs(this, path, DocumentNoViewerMessage(path));
}

void TJiChu_JianDingRiQi_File_Form::deleteSelected()
{
    if (!m_editable)
        return;
    QListWidgetItem* item = m_list->currentItem();
    if (!item || !ConfirmDelete(item->text()))
        return;
    QString error;
    // The database comes first: if the delete fails, the icon stays and still stands for a stored
    // file.
    if (!DeleteStoredFile(MainDatabase(), CalibrationFileTable(), fileIdOf(item), &error)) {
        WriteLog(error);
        ShowWarning(QStringLiteral("删除文件出错！"));
        return;
    }
    // Deleting the item also takes it out of the list. The commands are then set afresh for
    // whichever item is current now, or for none.
    delete item;
    updateCommands();
}

} // namespace tarvex
