#pragma once

#include "foundation/ui/windows/TBase_Form.h"

class QAction;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolBar;

namespace tarvex {

class CatalogTreeView;
class StoredFileList;

// "文件管理": documents stored whole in the database under the catalog tree of
// Experience_Catalog. The root shows a welcome page, a catalog its files as
// icons; files come in through the add dialog, by dropping them from the
// desktop's file manager or by pasting them; "查询" finds files by name in
// every catalog.
class TSys_FileManage_Form : public TBase_Form
{
    Q_OBJECT
public:
    explicit TSys_FileManage_Form(QWidget* parent = nullptr);

    CatalogTreeView* tree() const { return m_tree; }
    StoredFileList* files() const { return m_files; }
    QStackedWidget* pages() const { return m_pages; }
    QLineEdit* searchBox() const { return m_search; }
    bool welcomeShown() const;

public slots:
    // The selected catalog's files (the welcome page for the root).
    void showCatalog();
    // Files whose name contains the box's text, in every catalog.
    void find();
    int pasteFiles();

private:
    CatalogTreeView* m_tree = nullptr;
    StoredFileList* m_files = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_welcome = nullptr;
    QWidget* m_filePage = nullptr;
    QLabel* m_filePageTitle = nullptr;
    QLineEdit* m_search = nullptr;
    QToolBar* m_toolBar = nullptr;
    QAction* m_paste = nullptr;
};

} // namespace tarvex
