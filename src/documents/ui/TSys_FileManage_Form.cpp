/*
 * Joins a catalog tree on the left with a stack of two pages on the right, and keeps both in step
 * with the toolbar. A selection in the tree runs showCatalog(), which hands the catalog to the
 * file list as its owner and picks the page. find() goes past the tree and puts its matches into
 * the same list, until showCatalog() is run again. File commands are forwarded to the list, whose
 * own actions decide when they are enabled.
 */
#include "documents/ui/TSys_FileManage_Form.h"

#include "documents/StoredFiles.h"
#include "documents/ui/CatalogTreeView.h"
#include "documents/ui/StoredFileList.h"
#include "foundation/base/Log.h"
#include "foundation/database/Database.h"
#include "foundation/ui/dialogs/MessageBoxes.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace tarvex {

namespace {

// The root's page: " 欢迎使用" above, "文件管理系统" centred 50 pixels above the middle.
class WelcomePage : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Both font sizes are scaled from the widget's font, so they follow it: 10 points give a 12
    // point greeting and a 26 point title.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xf4, 0xf7, 0xfb));
        QFont title = font();
        title.setPointSizeF(title.pointSizeF() * 1.2);
        p.setFont(title);
        p.setPen(QColor(0x33, 0x44, 0x55));
        p.drawText(QRect(12, 8, width() - 24, 28), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral(" 欢迎使用"));
        QFont big = font();
        big.setPointSizeF(big.pointSizeF() * 2.6);
        big.setBold(true);
        p.setFont(big);
        p.setPen(QColor(0x1f, 0x4e, 0x79));
        // The 80 pixel high box has its centre 50 pixels above the middle. With a height of 500 it
        // runs from 160 to 240, centred on 200 instead of 250.
        const QRect middle(0, height() / 2 - 50 - 40, width(), 80);
        p.drawText(middle, Qt::AlignCenter, QStringLiteral("文件管理系统"));
    }
};

} // namespace

TSys_FileManage_Form::TSys_FileManage_Form(QWidget* parent) : TBase_Form(parent)
{
    setObjectName(QStringLiteral("TSys_FileManage_Form"));
    setWindowTitle(QStringLiteral("文件管理"));
    setMinimumSize(800, 500);

    m_tree = new CatalogTreeView(CatalogInstances::DocumentCatalogs(), this);
    auto* hint = new QLabel(QStringLiteral("*可以直接用鼠标将文件拖曳至右边文件管理框中，或点击右键添加"), this);
    hint->setObjectName(QStringLiteral("Label_Hint"));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #a03030;"));
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_tree, 1);
    leftLayout->addWidget(hint);

    // The button row keeps its default and is shown, so the list can be worked without the
    // toolbar.
    StoredFileList::Options options;
    options.multiSelect = true;
    options.acceptDrops = true;
    options.order = StoredFileOrder::TypeAndName;
    m_files = new StoredFileList(DocumentFileTable(), options, this);

    m_welcome = new WelcomePage(this);
    m_welcome->setObjectName(QStringLiteral("Page_Welcome"));
    m_filePage = new QWidget(this);
    m_filePage->setObjectName(QStringLiteral("Page_File"));
    m_filePageTitle = new QLabel(QStringLiteral("管理文件"), m_filePage);
    QFont titleFont = m_filePageTitle->font();
    titleFont.setBold(true);
    m_filePageTitle->setFont(titleFont);
    auto* fileLayout = new QVBoxLayout(m_filePage);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    fileLayout->addWidget(m_filePageTitle);
    fileLayout->addWidget(m_files, 1);
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(m_welcome);
    m_pages->addWidget(m_filePage);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar_File"));
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // These are the tree's own action objects, so their state and effect carry over without
    // forwarding. The file commands below get actions of their own, with other captions and object
    // names, and need follow() for that.
    m_toolBar->addAction(m_tree->addCatalogAction());
    m_toolBar->addAction(m_tree->addSubCatalogAction());
    m_toolBar->addAction(m_tree->deleteCatalogAction());
    m_toolBar->addAction(m_tree->renameCatalogAction());
    m_toolBar->addSeparator();
    // Captions arrive as narrow literals and must be decoded as UTF-8; object names are plain
    // ASCII. The generic slot parameter lets each call pass its own lambda.
    auto tool = [this](const char* caption, const char* name, auto slot) {
        QAction* a = m_toolBar->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QAction* add = tool("添加管理文件", "BarBt_AddFile", [this] { m_files->addFile(); });
    QAction* view = tool("查看管理文件", "BarBt_ViewFile", [this] { m_files->viewSelected(); });
    QAction* remove = tool("删除管理文件", "BarBt_DeleteFile", [this] { m_files->deleteSelected(); });
    m_paste = tool("粘贴", "BarBt_Paste", [this] { pasteFiles(); });
    m_toolBar->addSeparator();
    m_toolBar->addWidget(new QLabel(QStringLiteral(" 文件名: "), m_toolBar));
    m_search = new QLineEdit(m_toolBar);
    m_search->setObjectName(QStringLiteral("Edit_FileName"));
    m_search->setMaximumWidth(180);
    m_toolBar->addWidget(m_search);
    tool("查询", "BarBt_Find", [this] { find(); });
    connect(m_search, &QLineEdit::returnPressed, this, &TSys_FileManage_Form::find);
    tool("管理文件", "BarBt_ShowFiles", [this] { showCatalog(); });
    m_toolBar->addSeparator();
    tool("关闭窗口", "BarBt_Close", [this] { close(); });
    // The toolbar follows the list's own commands.
    auto follow = [](QAction* from, QAction* to) {
        // The state is copied once at the start, because changed() reports only later changes.
        // With the target as context object, the connection ends when the target is destroyed.
        to->setEnabled(from->isEnabled());
        connect(from, &QAction::changed, to, [from, to] { to->setEnabled(from->isEnabled()); });
    };
    follow(m_files->addAction(), add);
    follow(m_files->viewAction(), view);
    follow(m_files->deleteAction(), remove);
    // Pasting adds files, so both paste commands are enabled exactly when adding is.
    follow(m_files->addAction(), m_paste);
    QAction* pasteItem = m_files->menu()->addAction(QStringLiteral("粘贴文件"));
    pasteItem->setObjectName(QStringLiteral("N_PasteFile"));
    follow(m_files->addAction(), pasteItem);
    connect(pasteItem, &QAction::triggered, this, &TSys_FileManage_Form::pasteFiles);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(m_pages);
    // Only the pages take up extra width when the window grows; the tree keeps its own.
    split->setStretchFactor(1, 1);
    split->setSizes({220, 1000});
    split->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(m_toolBar);
    layout->addWidget(split, 1);

    // Connected before the tree is loaded, so that a selection made during loading is not missed.
    connect(m_tree, &CatalogTreeView::catalogSelected, this, &TSys_FileManage_Form::showCatalog);
    QString error;
    // A failed load is only logged and the window still opens.
    if (!m_tree->LoadTree(&error))
        WriteLog(error);
    // Sets the first page whether or not loading selected anything; without a current node this is
    // the welcome page.
    showCatalog();
}

bool TSys_FileManage_Form::welcomeShown() const
{
    return m_pages->currentWidget() == m_welcome;
}

// Besides following the tree, this is the way back from a search, through the toolbar's "管理文件".
void TSys_FileManage_Form::showCatalog()
{
    const QTreeWidgetItem* node = m_tree->currentItem();
    // No selection counts as the root. The owner is then -1 with adding switched off, which also
    // disables the toolbar commands that follow the list's add action.
    const bool root = !node || m_tree->isRoot(node);
    // Files are filed under a catalog; the root has none of its own.
    m_files->setOwner(root ? -1 : m_tree->selectedID(), !root);
    // Takes back the result caption that find() may have left.
    m_filePageTitle->setText(QStringLiteral("管理文件"));
    m_pages->setCurrentWidget(root ? m_welcome : m_filePage);
    m_tree->updateCommandStates();
}

void TSys_FileManage_Form::find()
{
    QList<StoredFileItem> items;
    QString error;
    // On failure the list, its caption and the current page stay as they were.
    if (!FindStoredFiles(MainDatabase(), DocumentFileTable(), m_search->text(), &items, &error)) {
        WriteLog(error);
        ShowError(error);
        return;
    }
    // The tree's selection is not touched, so showCatalog() can return to the same catalog
    // afterwards.
    m_files->showItems(items);
    m_filePageTitle->setText(QStringLiteral("查询结果: %1 个文件").arg(items.size()));
    // Needed when the search starts from the root, where the welcome page would otherwise hide the
    // results.
    m_pages->setCurrentWidget(m_filePage);
}

// Passes on the list's count for direct callers; the toolbar and the context menu ignore it.
int TSys_FileManage_Form::pasteFiles()
{
    return m_files->pasteFiles();
}

} // namespace tarvex
