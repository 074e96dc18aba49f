#pragma once

#include "documents/CatalogPacks.h"
#include "documents/StoredFiles.h"
#include "foundation/records/RecordSet.h"
#include "foundation/records/RegisterSet.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tarvex {

// A box of the add and modify dialogs.
struct TwinField
{
    QString field;
    QString label; // "证书名称："
    enum class Kind { Text, Date, Memo } kind = Kind::Text;
    int maxLength = 0;
};

// The certificate register and the standards register are one window over
// their own tables: this is everything in which they differ.
struct TwinRegisterDef
{
    // Windows and dialogs.
    QString formClass;   // TTaiZhang_ZhengShuManage_Form
    QString caption;     // "证书管理"
    QString addClass;    // TAdd_ZhengShuInfo_Form
    QString addCaption;  // "新增证书信息"
    QString modifyClass; // TModify_ZhengShuInfo_Form
    QString modifyCaption;
    QString fileClass;     // TAdd_ZhengShuFile_Form
    QString historyPage;   // "历史记录"
    QString documentsPage; // "证书相关文档"

    // Tables.
    QString table;        // D_ZhengShuInfo
    QString key;          // ZhengShuID
    QString numberField;  // ZhengShuBianHao
    QString nameField;    // ZhengShuName
    QString historyTable; // C_ZhengShu_JiLu
    QString historyKey;   // ZhengShuJiLuID
    const StoredFileTable* files = nullptr;
    const TCatalogInstance* catalogs = nullptr;
    const RegisterSet* history = nullptr; // the history grid and what goes with a record

    // The dialog's one-row record: the columns written from it (besides the key,
    // CatalogID, Operator and AddTime), and the copies kept in a history row.
    QStringList recordColumns;
    QStringList historyColumns; // without the history key and the owner key
    QList<TwinField> dialogFields;
    QList<GridColumn> listColumns;

    // Messages.
    QString emptyName, nameExists, emptyNumber, numberExists;
    QString newIssueQuestion;
    QString saveEmptyNumber, saveNumberExists;
    QString deleteQuestionPrefix; // + "\r" + number + " 的记录吗?"
    QString historyDeleteQuestion;
};

const TwinRegisterDef& CertificateRegister();
const TwinRegisterDef& StandardRegister();

// "select * from <table> where CatalogID in (<ids>)" (the list orders by the
// number); ids is a SubtreeIDList ("0,1,2"); anything but numbers gives no rows.
QString TwinListQuery(const TwinRegisterDef& def, const QString& subtreeIds);

} // namespace tarvex
