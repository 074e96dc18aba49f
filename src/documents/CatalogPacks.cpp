/*
 * Builds the fixed descriptions from which a catalog tree learns its tables, columns, icons,
 * captions and delete order. Small helpers fill the parts, and each function in CatalogInstances
 * joins them into one static object, built on its first call and handed out by reference from then
 * on. Choosing genericFields or codedFields decides the family of the tree, and the list given to
 * records() decides which rows go when a catalog is deleted, and in what order.
 */
#include "documents/CatalogPacks.h"

#include "foundation/base/TextUtils.h"

namespace tarvex {

namespace {

// The ampersand marks the access key in a menu caption; the letters must differ within one menu.
TCatalogCommandCaptions categoryCaptions()
{
    return {u("添加分类(&A)"), u("添加子分类(&S)"), u("删除分类(&D)"), u("重命名分类")};
}

TCatalogCommandCaptions directoryCaptions()
{
    return {u("添加目录(&A)"), u("添加子目录(&S)"), u("删除目录(&D)"), u("重命名目录")};
}

// CodeField stays empty, which is what makes coded() false; such a tree uses one pair of icons for
// all nodes below the root.
TTreeFieldPack genericFields(const char* rootCaption)
{
    TTreeFieldPack f;
    f.RootCaption = u(rootCaption);
    f.RootImage = f.RootSelectedImage = CatalogImage::Root;
    f.NodeImage = CatalogImage::FolderClosed;
    f.NodeSelectedImage = CatalogImage::FolderOpen;
    return f;
}

// Setting CodeField is what switches the tree to the coded family, so folder and leaf icons are
// filled in place of the node icons.
TTreeFieldPack codedFields(const char* rootCaption)
{
    TTreeFieldPack f;
    f.CodeField = QStringLiteral("Code");
    f.RootCaption = u(rootCaption);
    f.RootImage = f.RootSelectedImage = CatalogImage::Root;
    f.FolderImage = CatalogImage::FolderClosed;
    f.FolderSelectedImage = CatalogImage::FolderOpen;
    f.LeafImage = CatalogImage::File;
    f.LeafSelectedImage = CatalogImage::FileSelected;
    return f;
}

// Reads as: delete the rows of table whose ownerField holds the ownerKey of a doomed row of
// ownerTable.
TDependentTable dep(const char* table, const char* ownerField, const char* ownerTable, const char* ownerKey)
{
    return {QString::fromLatin1(table), QString::fromLatin1(ownerField), QString::fromLatin1(ownerTable),
            QString::fromLatin1(ownerKey)};
}

// ChildCatalogField keeps its default, so the record table must have a CatalogID column.
TChildTablePack records(const char* table, std::vector<TDependentTable> dependents = {})
{
    TChildTablePack c;
    c.ChildTable = QString::fromLatin1(table);
    c.Dependents = std::move(dependents);
    return c;
}

} // namespace

namespace CatalogInstances {

// C_F_JianDingRiQi hangs on C_FuJian and not on the instrument, so it must stand before C_FuJian:
// once the accessories were gone, their calibration rows could no longer be found.
const TCatalogInstance& InstrumentCategories()
{
    // An instrument goes with its registers, as when it is deleted from the ledger.
    static const TCatalogInstance instance{
        QStringLiteral("J_YiQiType"),
        genericFields("仪器类别"),
        records("D_YiQiSheBei", {dep("C_JianDingRiQi", "SBBH", "D_YiQiSheBei", "BianHao"),
                                 dep("C_JieYongJiLv", "SBBH", "D_YiQiSheBei", "BianHao"),
                                 dep("C_BaoYangJiLu", "SBBH", "D_YiQiSheBei", "BianHao"),
                                 dep("C_HeChaJiLu", "SBBH", "D_YiQiSheBei", "BianHao"),
                                 dep("C_SuiJiZiLiao", "SBBH", "D_YiQiSheBei", "BianHao"),
                                 dep("C_F_JianDingRiQi", "FJBH", "C_FuJian", "BianHao"),
                                 dep("C_FuJian", "SBBH", "D_YiQiSheBei", "BianHao"),
                                 dep("C_WeiXiuJiLv", "SBBH", "D_YiQiSheBei", "BianHao"),
                                 dep("C_TingYongJiLv", "SBBH", "D_YiQiSheBei", "BianHao"),
                                 dep("C_BaoFeiJiLv", "SBBH", "D_YiQiSheBei", "BianHao")}),
        u("新添分类"),
        categoryCaptions(),
        CatalogNameCheck::TrimRefuseMessageDialog};
    return instance;
}

// The record table has no dependents here, so deleting a catalog removes just its own rows and the
// catalog.
const TCatalogInstance& NameCategories()
{
    static const TCatalogInstance instance{QStringLiteral("J_SheBeiLieBie"),
                                           genericFields("仪器分类目录"),
                                           records("J_SheBeiMingCheng"),
                                           u("新添分类"),
                                           categoryCaptions(),
                                           CatalogNameCheck::None};
    return instance;
}

const TCatalogInstance& DocumentCatalogs()
{
    static const TCatalogInstance instance{QStringLiteral("Experience_Catalog"),
                                           codedFields("文件分类目录"),
                                           records("Experience_File"),
                                           u("新添目录"),
                                           directoryCaptions(),
                                           CatalogNameCheck::None};
    return instance;
}

// In C_BiaoZhun_File the CatalogID column holds the BiaoZhunID of a record and not the ID of a
// catalog, hence the owner named here.
const TCatalogInstance& StandardCategories()
{
    static const TCatalogInstance instance{
        QStringLiteral("J_BiaoZhunType"),
        codedFields("标准类别目录"),
        records("D_BiaoZhunInfo", {dep("C_BiaoZhun_JiLu", "BiaoZhunID", "D_BiaoZhunInfo", "BiaoZhunID"),
                                   dep("C_BiaoZhun_File", "CatalogID", "D_BiaoZhunInfo", "BiaoZhunID")}),
        u("新添分类"),
        categoryCaptions(),
        CatalogNameCheck::TrimRefuseShowInfo};
    return instance;
}

// As with the standards, CatalogID in C_ZhengShu_File refers to a record, here by its ZhengShuID.
const TCatalogInstance& CertificateCategories()
{
    static const TCatalogInstance instance{
        QStringLiteral("J_ZhengShuType"),
        codedFields("证书类别目录"),
        records("D_ZhengShuInfo", {dep("C_ZhengShu_JiLu", "ZhengShuID", "D_ZhengShuInfo", "ZhengShuID"),
                                   dep("C_ZhengShu_File", "CatalogID", "D_ZhengShuInfo", "ZhengShuID")}),
        u("新添分类"),
        categoryCaptions(),
        CatalogNameCheck::TrimRefuseShowInfo};
    return instance;
}

} // namespace CatalogInstances

} // namespace tarvex
