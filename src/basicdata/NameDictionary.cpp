/*
 * Keeps one RecordSet on the names of a single category and sends every change through it. Calling
 * showCatalog picks the category and reopens the list; rows appended later take their CatalogID
 * from the category remembered there. Typing in the grid and addName share the same blank-name
 * check and the same notification after a save, while deleteCurrent sends its own. During addName
 * a flag tells whoever shows the list's messages that the outcome will carry them.
 */
#include "basicdata/NameDictionary.h"

#include "basicdata/DictionaryRules.h"
#include "foundation/records/DataEvents.h"

#include <QScopeGuard>

namespace tarvex {

QString NameDictionary::table()
{
    return QStringLiteral("J_SheBeiMingCheng");
}

QString NameDictionary::nameColumn()
{
    return QStringLiteral("SheBeiMingCheng");
}

QString NameDictionary::EmptyNameText()
{
    return QStringLiteral("仪器名称不能为空！");
}

// The connection is copied into m_db before it is moved into m_list; this relies on m_db being
// declared first in the class.
NameDictionary::NameDictionary(QSqlDatabase db) : m_db(db), m_list(std::move(db))
{
    m_list.setTable(table(), QStringLiteral("BianHao"), RecordSet::KeyMode::Database);
    m_list.setOrderBy(QStringLiteral("BianHao"));
    m_list.setColumns({{nameColumn(), QStringLiteral("仪器名称")}});
    // Names are stored as typed; only a blank one is refused (it could not be told apart).
    m_list.setValidator([](RecordSet& rs) -> std::optional<Refusal> {
        if (IsBlankEntry(rs.value(nameColumn())))
            return Refusal{EmptyNameText(), nameColumn(), Refusal::Kind::Warning};
        return std::nullopt;
    });
    // Reads m_catalogId when a row is appended, so the default follows later showCatalog calls.
    // The captured this is one reason the class must not be copied.
    m_list.setNewRowDefaults([this](RecordSet& rs) { rs.setValue(QStringLiteral("CatalogID"), m_catalogId); });
    QObject::connect(&m_list, &RecordSet::rowSaved, &m_list,
                     [] { DataEvents::instance().notifyDictionaryChanged(table()); });
}

bool NameDictionary::showCatalog(int catalogId)
{
    if (catalogId == 0)
        return true;
    m_catalogId = catalogId;
    m_list.setQuery(QStringLiteral("SELECT * FROM J_SheBeiMingCheng WHERE CatalogID = :CatalogID"),
                    {{QStringLiteral(":CatalogID"), catalogId}});
    return m_list.open();
}

NameDictionary::AddOutcome NameDictionary::addName(int catalogId, const QString& typed, const QString& account,
                                                   const QDateTime& now)
{
    AddOutcome out;
    m_adding = true;
    // Clears the flag on every return path below, early ones included.
    const auto done = qScopeGuard([this] { m_adding = false; });
    if (catalogId <= 0) {
        out.kind = AddOutcome::Kind::NoCatalog;
        return out;
    }
    // Only a truly empty box ends here. A box holding "  " goes on, is trimmed to "" below and is
    // stopped by the list's validator, so its outcome is Refused and not EmptyName.
    if (typed.isEmpty()) {
        out.kind = AddOutcome::Kind::EmptyName;
        return out;
    }
    // The new row belongs in the list of its own category.
    if (!m_list.isOpen() || m_catalogId != catalogId) {
        // The outcome starts as Failed, so the database error paths only need to fill in the text.
        if (!showCatalog(catalogId)) {
            out.error = m_list.lastError();
            return out;
        }
    }
    // Done before the transaction starts, so an earlier pending row saved on the way does not
    // depend on whether the new name is stored.
    if (!m_list.append()) {
        // The row being edited before could not be saved.
        if (m_list.lastRefusal()) {
            out.kind = AddOutcome::Kind::Refused;
            out.refusal = m_list.lastRefusal();
        } else {
            out.error = m_list.lastError();
        }
        return out;
    }

    Transaction tx(m_db);
    m_list.setValue(QStringLiteral("CatalogID"), catalogId);
    m_list.setValue(nameColumn(), typed.trimmed());
    m_list.setValue(QStringLiteral("Operator"), account);
    m_list.setValue(QStringLiteral("AddTime"), now);
    if (!m_list.post()) {
        if (m_list.lastRefusal()) {
            out.kind = AddOutcome::Kind::Refused;
            out.refusal = m_list.lastRefusal();
        } else {
            out.error = m_list.lastError();
        }
        m_list.cancel();
        return out;
    }
    // The database assigns the key, so it can be read only after the post.
    const QVariant key = m_list.currentKey();
    if (!tx.commit()) {
        out.error = tx.errorText();
        // The row read back was never stored: show the list as the database holds it.
        m_list.open();
        return out;
    }
    out.kind = AddOutcome::Kind::Added;
    out.key = key;
    return out;
}

bool NameDictionary::isUntouchedNewRow() const
{
    return m_list.state() == RecordSet::State::Insert && !m_list.isModified(nameColumn());
}

// An untouched new row has to be cancelled, because posting it would fail the blank-name check and
// keep the user on the row.
bool NameDictionary::leaveRow()
{
    if (isUntouchedNewRow()) {
        m_list.cancel();
        return true;
    }
    return m_list.post();
}

bool NameDictionary::deleteCurrent(QString* error)
{
    if (m_list.isEmpty())
        return false;
    if (!m_list.removeCurrent()) {
        if (error)
            *error = m_list.lastError();
        return false;
    }
    // The connection made in the constructor covers saves only, so a delete must notify here.
    DataEvents::instance().notifyDictionaryChanged(table());
    return true;
}

QStringList NameDictionary::exportHeader() const
{
    QStringList header;
    for (const GridColumn& c : m_list.columns())
        header << c.caption;
    return header;
}

QList<QStringList> NameDictionary::exportRows() const
{
    QList<QStringList> rows;
    for (int r = 0; r < m_list.count(); ++r) {
        QStringList cells;
        for (const GridColumn& c : m_list.columns())
            cells << RecordSet::displayText(m_list.value(r, c.field), c.kind);
        rows << cells;
    }
    return rows;
}

} // namespace tarvex
