/*
 * Builds the descriptions of two history registers, one for certificates and one for standards,
 * from a shared recipe. history() turns a handful of names and a column list into a register with
 * its query, sort order, texts and deletion rules, while the two public functions supply the names
 * and columns. Each description is built on first use and then shared by reference, so callers may
 * keep pointers to it.
 */
#include "certificates/CertificateRegisters.h"

#include "foundation/records/RegisterColumns.h"

namespace tarvex {

namespace {

using K = GridColumn::Kind;

// The twin registers differ only in their names and shown columns.
struct HistoryNames
{
    const char* master;
    // Serves twice: as the key of the master table, and as the history table's column that points
    // back to the master record.
    const char* masterKey;
    const char* table;
    const char* key;
    const char* fileTable;
    const char* tab;
    const char* grid;
    const char* exportTitle;
};

RegisterSet history(const HistoryNames& n, const QList<RegisterColumn>& columns)
{
    RegisterSet set;
    set.masterTable = QString::fromLatin1(n.master);
    set.masterKey = QString::fromLatin1(n.masterKey);
    RegisterDescriptor d;
    d.table = QString::fromLatin1(n.table);
    d.keyColumn = QString::fromLatin1(n.key);
    d.keyMode = RecordSet::KeyMode::NextNumber;
    // Must be set before listQuery, which pastes the table, this column and its parameter into the
    // SQL.
    d.ownerColumn = set.masterKey;
    d.listQuery = QStringLiteral("select * from %1 where %2 = %3").arg(d.table, d.ownerColumn, d.ownerParam());
    d.orderBy = d.keyColumn + QStringLiteral(" DESC"); // the newest issue first
    d.columns = columns;
    d.tabCaption = QString::fromUtf8(n.tab);
    d.gridName = QString::fromLatin1(n.grid);
    // The last argument is the letter of the last shown column: five columns give 'A' + 5 - 1 =
    // 'E'. It is a single character, so the formula holds for 1 to 26 columns.
    ApplyRegisterTexts(d, {"历史记录", "选择的历史记录", "历史记录", n.exportTitle, char('A' + columns.size() - 1)});
    d.deleteQuestion = QString::fromUtf8("确定要删除当前选择的历史记录吗？");
    d.missingOwnerMessage = QString::fromUtf8("请先输入证书数据！");
    set.registers.push_back(d);
    // The file table is matched on CatalogID, not on the owner column that the history rows use.
    set.alsoDeleted = {{QString::fromLatin1(n.fileTable), QStringLiteral("CatalogID")}};
    return set.finish();
}

} // namespace

const RegisterSet& CertificateHistory()
{
    // The list query selects whole rows, so a column left out here is missing from the grid but
    // still read.
    static const RegisterSet set = history({"D_ZhengShuInfo", "ZhengShuID", "C_ZhengShu_JiLu", "ZhengShuJiLuID",
                                            "C_ZhengShu_File", "历史记录", "DBG_ZhengShuJiLu", "证书历史记录"},
                                           RegisterColumns(QStringLiteral("C_ZhengShu_JiLu"))
                                               .add("ZhengShuBianHao", "证书编号")
                                               .readOnly()
                                               .add("FaZhengDanWei", "发证单位")
                                               .readOnly()
                                               .add("FaZhengRiQi", "发证日期", K::Date)
                                               .readOnly()
                                               .add("YouXiaoRiQi", "有效日期", K::Date)
                                               .readOnly()
                                               .add("HuanZhengRiQi", "换证日期", K::Date)
                                               .readOnly()
                                               .list());
    return set;
}

const RegisterSet& StandardHistory()
{
    // The date and unit fields keep the same column names as in the certificate table; the
    // captions alone turn them into filing date and filing unit.
    static const RegisterSet set = history({"D_BiaoZhunInfo", "BiaoZhunID", "C_BiaoZhun_JiLu", "BiaoZhunJiLuID",
                                            "C_BiaoZhun_File", "历史备案记录", "DBG_BiaoZhunJiLu", "标准备案记录"},
                                           RegisterColumns(QStringLiteral("C_BiaoZhun_JiLu"))
                                               .add("BiaoZhunBianHao", "标准号")
                                               .readOnly()
                                               .add("BeiAnHao", "备案号")
                                               .readOnly()
                                               .add("FaZhengRiQi", "备案日期", K::Date)
                                               .readOnly()
                                               .add("YouXiaoRiQi", "有效日期", K::Date)
                                               .readOnly()
                                               .add("FaZhengDanWei", "备案单位")
                                               .readOnly()
                                               .list());
    return set;
}

} // namespace tarvex
