#pragma once

#include "foundation/records/RecordSet.h"

#include <QDateTime>
#include <QStringList>
#include <optional>

namespace tarvex {

// The instrument-name dictionary without its window: the list of the names
// filed under one category of J_SheBeiLieBie, its edit rules, and adding
// names from the add dialog through that same list.
class NameDictionary
{
public:
    static QString table();         // "J_SheBeiMingCheng"
    static QString nameColumn();    // "SheBeiMingCheng"
    static QString EmptyNameText(); // "仪器名称不能为空！"

    explicit NameDictionary(QSqlDatabase db = MainDatabase());
    NameDictionary(const NameDictionary&) = delete;
    NameDictionary& operator=(const NameDictionary&) = delete;

    RecordSet& list() { return m_list; }
    const RecordSet& list() const { return m_list; }
    // The category the list shows; 0 before any category was shown.
    int catalogId() const { return m_catalogId; }

    // Reopens the list with the names filed under the category itself (not
    // under its sub-categories), in the order they were added. The root (0)
    // leaves the list as it was. False with list().lastError() when it cannot be read.
    bool showCatalog(int catalogId);

    struct AddOutcome
    {
        enum class Kind { Added, NoCatalog, EmptyName, Refused, Failed };
        Kind kind = Kind::Failed;
        QVariant key;                   // the new row's key when added
        std::optional<Refusal> refusal; // Refused: the list's check that stopped it
        QString error;                  // Failed: the database's text
    };

    // The add dialog's save: refuses an empty box, then in one transaction
    // appends a row to the list filed under catalogId with the trimmed name,
    // who and when, and saves it through the list's own checks. Names may
    // repeat. On a refusal or a failure nothing is stored and the list is as before.
    AddOutcome addName(int catalogId, const QString& typed, const QString& account,
                       const QDateTime& now = QDateTime::currentDateTime());
    // True while addName runs: the list's refusals and failures then belong to
    // its outcome, and whoever shows the list's messages leaves them alone.
    bool isAdding() const { return m_adding; }

    // Whether the current row was appended and no name typed into it yet.
    bool isUntouchedNewRow() const;
    // Leaving the current row (another row, another category, closing): a new
    // row nothing was typed into is dropped, any other pending row is saved.
    // False when that save was refused or failed (the row stays as typed).
    bool leaveRow();

    // Deletes the current name (no reference check: instruments keep the name
    // as text). False with the database's text.
    bool deleteCurrent(QString* error = nullptr);

    // What an export writes: the grid's captions and, per row of the list from
    // the first, the display texts of those columns.
    QStringList exportHeader() const;
    QList<QStringList> exportRows() const;

private:
    QSqlDatabase m_db;
    RecordSet m_list;
    int m_catalogId = 0;
    bool m_adding = false;
};

} // namespace tarvex
