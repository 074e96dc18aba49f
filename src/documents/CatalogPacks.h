#pragma once

#include <QString>
#include <vector>

namespace tarvex {

// Column names and icon indices of one catalog tree. A tree is of the coded
// family when CodeField is set (its rows carry a code, its nodes folder and
// leaf icons), of the generic family otherwise (its rows carry YeZi).
struct TTreeFieldPack
{
    QString IDField = QStringLiteral("ID");
    QString ParentField = QStringLiteral("ParentID");
    QString NameField = QStringLiteral("Name");
    QString CodeField; // coded family only
    QString RootCaption;
    int NodeImage = 0, NodeSelectedImage = 0;     // every non-root node (generic)
    int RootImage = 0, RootSelectedImage = 0;     // the root
    int FolderImage = 0, FolderSelectedImage = 0; // a non-root node with children (coded)
    int LeafImage = 0, LeafSelectedImage = 0;     // a non-root node without children (coded)

    bool coded() const { return !CodeField.isEmpty(); }
};

// A table whose rows belong to the records of the governed table and go with
// them when a catalog is deleted: rows whose OwnerField holds the OwnerKey of
// a row of OwnerTable (the record table, or another dependent table).
struct TDependentTable
{
    QString Table;
    QString OwnerField;
    QString OwnerTable;
    QString OwnerKey;
};

// The record table filed under the catalogs.
struct TChildTablePack
{
    QString ChildTable;
    QString ChildCatalogField = QStringLiteral("CatalogID");
    // Deleted before the records, in this order (list a table before its owner).
    std::vector<TDependentTable> Dependents;
};

// What a node of the tree carries. The root has ID 0 and the root caption.
struct TNodeData
{
    int ID = 0;
    QString Code; // coded family
    QString Name;
    int YeZi = 0; // generic family, as loaded; kept and otherwise unused
};

// How an owner treats a name typed in place: stored as typed, or trimmed and
// refused when empty with the information dialog or with ShowInfo.
enum class CatalogNameCheck { None, TrimRefuseMessageDialog, TrimRefuseShowInfo };

// Captions of the four catalog commands.
struct TCatalogCommandCaptions
{
    QString Add, AddSub, Delete, Rename;
};

// Everything an owning window needs to put a catalog tree on screen.
struct TCatalogInstance
{
    QString CatalogTable;
    TTreeFieldPack Fields;
    TChildTablePack Child;
    QString NewName; // name of a catalog just added
    TCatalogCommandCaptions Captions;
    CatalogNameCheck NameCheck = CatalogNameCheck::None;
};

// The default image list of a catalog tree view holds these icons.
namespace CatalogImage {
inline constexpr int Root = 2;
inline constexpr int FolderClosed = 5;
inline constexpr int FolderOpen = 6;
inline constexpr int File = 7;
inline constexpr int FileSelected = 8;
} // namespace CatalogImage

// The five trees of the program.
namespace CatalogInstances {
const TCatalogInstance& InstrumentCategories();  // J_YiQiType over D_YiQiSheBei (the instrument ledger)
const TCatalogInstance& NameCategories();        // J_SheBeiLieBie over J_SheBeiMingCheng (the name dictionary)
const TCatalogInstance& DocumentCatalogs();      // Experience_Catalog over Experience_File (the file manager)
const TCatalogInstance& StandardCategories();    // J_BiaoZhunType over D_BiaoZhunInfo (the standards register)
const TCatalogInstance& CertificateCategories(); // J_ZhengShuType over D_ZhengShuInfo (the certificate register)
} // namespace CatalogInstances

} // namespace tarvex
