#pragma once

#include "foundation/database/Database.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QSqlRecord>
#include <functional>
#include <map>
#include <optional>

namespace tarvex {

// Why a save was refused: the message for the user and the field to focus.
struct Refusal
{
    QString message;
    QString field;
    enum class Kind { Information, Warning } kind = Kind::Information;
};

// A column shown by a grid bound to a RecordSet.
// Written with designated initialisers: {.field = "SBBH", .caption = "设备编号", .kind = GridColumn::Kind::Date}.
struct GridColumn
{
    QString field{};
    QString caption{};
    enum class Kind { Text, Date, DateTime, Number, Money, Check } kind = Kind::Text;
    bool readOnly = false;
};

// The same columns, none of them editable: for lists that only show rows.
inline QList<GridColumn> ReadOnlyColumns(QList<GridColumn> columns)
{
    for (GridColumn& column : columns)
        column.readOnly = true;
    return columns;
}

// An editable list of rows from the database, with the browse / edit / insert
// states every window works with: typing into a row starts editing, moving to
// another row saves the row being edited first (running the checks), a refused
// save keeps the row as typed in the same state.
//
// It is also the model of the grid that shows it (the configured columns).
// Long lists open at once and cost what they show: the row count is read at
// open, keys and rows a page at a time as they are asked for, and pages far
// from what was last asked for are let go (least recently used first).
class RecordSet : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class State { Browse, Edit, Insert };
    enum class KeyMode {
        Database,   // the database assigns the key on insert
        NextNumber, // one more than the largest, retried on a collision
        Provided,   // the caller sets the key before the row is saved
    };

    explicit RecordSet(QSqlDatabase db, QObject* parent = nullptr);

    // The table rows are written to, its key column and how keys are assigned.
    void setTable(const QString& table, const QString& keyColumn, KeyMode mode);
    // The statement that lists the rows (it must select the key column). An
    // ORDER BY set with setOrderBy is appended.
    void setQuery(const QString& select, Bindings params = {});
    void setQuery(const QString& select, const QList<Binding>& params);
    // A lean statement that lists the same rows as the list statement (same
    // filter, the columns setOrderBy names), read for the keys and the count so
    // that they need none of the list's joins. setQuery forgets it.
    void setKeyQuery(const QString& select, const QList<Binding>& params = {});
    // A statement whose first column counts the list's rows (the same filter),
    // run at open in place of counting the keys; the values of its row are
    // kept (countValues()), so that totals shown under a list cost no second
    // reading of it. setQuery forgets it.
    void setCountQuery(const QString& select, const QList<Binding>& params = {});
    const QVariantList& countValues() const { return m_countValues; }
    void setOrderBy(const QString& orderBy);
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return m_columns; }

    // (Re)reads the list; the current row becomes the first, or the row with
    // the given key when it is still there. False with lastError() on failure.
    bool open(const QVariant& keyToKeep = {});
    void close();
    bool isOpen() const { return m_open; }
    bool refresh() { return open(currentKey()); }

    State state() const { return m_state; }
    bool isEditing() const { return m_state != State::Browse; }
    int count() const { return m_dbCount + int(m_tail.size()); }
    bool isEmpty() const { return count() == 0; }
    int currentRow() const { return m_current; }
    QVariant currentKey() const;
    // The key of a row without reading the row (invalid outside the list).
    QVariant keyAt(int row) const;
    // The row of a key in the list; -1 when it is not listed. Reads keys only.
    int rowOfKey(const QVariant& key) const;
    // The first row after `from` (wrapping around, backwards when !forward)
    // whose key matches; -1 when none. Reads keys only, in one pass.
    int findRow(const std::function<bool(const QVariant& key)>& match, int from, bool forward = true) const;
    QString table() const { return m_table; }
    QString keyColumn() const { return m_keyColumn; }
    QSqlDatabase database() const { return m_db; }

    // Fields of the current row (the pending values while editing).
    QVariant value(const QString& field) const;
    QVariant value(int row, const QString& field) const;
    QVariant originalValue(const QString& field) const; // as stored, ignoring pending edits
    void setValue(const QString& field, const QVariant& value);
    bool isModified(const QString& field) const;
    bool hasField(const QString& field) const;
    QStringList fieldNames() const { return m_fields; }

    // Moves to another row, saving the row being edited first. False when that
    // save was refused (the current row stays).
    bool setCurrentRow(int row);
    bool first() { return setCurrentRow(0); }
    bool prior() { return setCurrentRow(m_current - 1); }
    bool next() { return setCurrentRow(m_current + 1); }
    bool last() { return setCurrentRow(count() - 1); }
    bool locate(const QString& field, const QVariant& value);
    bool atFirst() const { return m_current <= 0; }
    bool atLast() const { return m_current >= count() - 1; }

    // Appends an empty row at the end and starts inserting (saving the row
    // being edited first). False when that save was refused.
    bool append();
    // Saves the row being edited or inserted: runs the checks, then writes.
    // True when nothing was pending. On a refusal refused() is emitted and
    // lastRefusal() tells why; on a database error lastError() does.
    bool post();
    void cancel();
    // Deletes the current row from the database (inside a transaction when one
    // is open on the connection). False with lastError() on failure.
    bool removeCurrent();

    // Checks run just before a row is written; return a refusal to stop the save.
    using Validator = std::function<std::optional<Refusal>(RecordSet&)>;
    void setValidator(Validator validator) { m_validator = std::move(validator); }
    // Defaults of a new row, set right after append().
    void setNewRowDefaults(std::function<void(RecordSet&)> defaults) { m_defaults = std::move(defaults); }
    // Input still held by an edit box (a date being typed), checked first by
    // every save: handed to the row, or a refusal that stops the save while the
    // box keeps the text. The check goes with its owner.
    using InputCheck = std::function<std::optional<Refusal>()>;
    void addInputCheck(QObject* owner, InputCheck check);
    // Last-moment values written with every save (who and when, owner keys).
    void setBeforeWrite(std::function<void(RecordSet&)> beforeWrite) { m_beforeWrite = std::move(beforeWrite); }

    // The message for a value that must be unique (a unique index of the
    // table): a save that the index refuses, because another user stored the
    // same value first, is refused with it like a check's refusal.
    void setUniqueMessage(const QString& column, const QString& message);

    std::optional<Refusal> lastRefusal() const { return m_lastRefusal; }
    QString lastError() const { return m_error; }
    // The last save found the row changed or deleted by someone else since it
    // was read (an update compares the original values of the fields it writes).
    bool lastSaveConflicted() const { return m_conflict; }
    static QString ConflictText();

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    int pageSize() const { return m_pageSize; }
    // Rows read per page; takes effect at the next open().
    void setPageSize(int rows) { m_pageSize = std::max(1, rows); }
    // Pages of rows kept at most (the current row's page is always kept).
    void setHeldPages(int pages) { m_maxRowPages = std::max(2, pages); }
    // Rows whose values are held now (what memory the list costs).
    int heldRows() const;
    // Reads where every so many rows of a long list stand in its order, so that
    // a page far from those held is read from the nearest of them rather than
    // by an offset, which costs every row it skips. Once per open, and only for
    // a long list whose order can be sought by its values (plain columns, one
    // direction); otherwise it does nothing. False with lastError() on failure.
    bool readAnchors() const;
    bool hasAnchors() const { return !m_anchors.isEmpty(); }
    // Lists at least `rows` long read an anchor every `spacing` rows (tests use short lists).
    void setAnchoring(int rows, int spacing)
    {
        m_anchoredFrom = std::max(1, rows);
        m_anchorSpacing = std::max(1, spacing);
    }

    // Text of a value as grids show it.
    static QString displayText(const QVariant& value, GridColumn::Kind kind);

signals:
    void currentRowChanged(int row);
    void stateChanged(tarvex::RecordSet::State state);
    void refused(const tarvex::Refusal& refusal);
    void currentValuesChanged();           // the current row's shown values changed (move, edit, save, cancel)
    void rowSaved(int row, bool inserted); // a row was written (after the checks passed)
    void saveFailed(const QString& error); // the database refused to write the row
    // The row being saved was changed or deleted by someone else since it was
    // read; nothing was written and the edits stay pending. Without a receiver
    // saveFailed(ConflictText()) is emitted instead.
    void changedElsewhere();

private:
    struct Row
    {
        QVariant key;
        QVector<QVariant> values; // empty until fetched
        bool fetched = false;
    };
    // A page of the stored part of the list: its keys, and its rows once read.
    struct Page
    {
        QVector<QVariant> keys;
        QVector<QVector<QVariant>> values; // a row empty until its block is read
        quint64 used = 0;                  // when last asked for
        // The order's values of the first and last row, when the order can be sought.
        QVariantList firstOrder, lastOrder;
    };
    // A row whose place in the order is known: a page near it is read from it.
    struct Anchor
    {
        int row = 0;
        QVariantList order;
    };
    // The order as plain columns of one direction, with the key last; empty when it cannot be sought.
    struct SeekOrder
    {
        QStringList columns;
        bool descending = false;
    };
    // A read that starts at a row of known order values instead of the list's end.
    struct Seek
    {
        QVariantList order;
        bool inclusive = false;
    };
    SeekOrder seekOrder() const;
    QString seekCondition(const Seek& seek, bool backwards, QList<Binding>* params) const;
    bool readPageFrom(const Seek& seek, int skip, int size, bool backwards, Page* p) const; // true when whole
    bool seekPage(int number, int from, int size, Page* p) const; // from a neighbour or an anchor
    int rowOfKeyByCount(const QVariant& key, bool* decided) const;
    Page* page(int number) const;                      // with its keys, read when missing
    Row* tailRow(int row) const;                       // a row appended since open, else null
    const QVector<QVariant>* rowValues(int row) const; // read when missing
    void storeRow(int row, const QVariant& key, const QVector<QVariant>& values);
    void letGo() const;
    void storedRowRemoved(int row); // a stored row was deleted: what follows it moves up
    QString keySource() const;
    QList<Binding> keyParams() const;
    QString tailFilter(QList<Binding>* params) const; // leaves out rows appended since open
    QString reversedOrder() const;                    // empty when the order cannot be reversed
    QString totalOrder() const;                       // the order, made unique with the key
    bool scanKeys(const std::function<bool(int row, const QVariant& key)>& visit) const;
    // Keys in list order from offset (counted from the end when fromEnd), up to
    // limit; with a seek, counted from that row instead of the end.
    bool readKeys(int offset, int limit, bool fromEnd, Page* into, const Seek* seek = nullptr) const;
    bool countRows();                            // m_dbCount, with the first page when short
    int heldRowOfKey(const QVariant& key) const; // among the rows held, else -1
    static bool sameKey(const QVariant& a, const QVariant& b);
    bool ensureFetched(int row) const;
    QString wrapped() const; // the list statement as a sub-select named "sub"
    QList<Binding> boundParams(QList<Binding> extra = {}) const;
    int fieldIndex(const QString& field) const;
    QVariant normalized(const QVariant& v) const;
    bool writeRow();
    // A key violation of a unique value with a message: the refusal to give.
    std::optional<Refusal> uniqueRefusal(const QSqlError& error) const;
    void setState(State s);
    QVector<QVariant> readRowByKey(const QVariant& key, bool* ok);

    QSqlDatabase m_db;
    QString m_table;
    QString m_keyColumn;
    KeyMode m_keyMode = KeyMode::Database;
    QString m_select;
    QList<Binding> m_params;
    QString m_orderBy;
    QString m_keySelect;
    QList<Binding> m_keyParams;
    QString m_countSelect;
    QList<Binding> m_countParams;
    QVariantList m_countValues; // the count statement's row, read at the last open
    // The statements of the list as last opened: a row's place is only a hint for the same list.
    struct Listing
    {
        QString select, keySelect, orderBy;
        QList<Binding> params, keyParams;
        bool operator==(const Listing&) const = default;
    };
    Listing listing() const { return {m_select, m_keySelect, m_orderBy, m_params, m_keyParams}; }
    Listing m_opened;
    QList<GridColumn> m_columns;
    QStringList m_fields;
    QStringList m_tableColumns; // columns that belong to m_table and are written

    mutable std::map<int, Page> m_pages; // by page number
    mutable QVector<Anchor> m_anchors;   // by row, read at most once per open
    mutable bool m_anchorsRead = false;
    // Shorter lists are read by offset alone: there it costs little, and anchors would cost more.
    int m_anchoredFrom = 200000;
    int m_anchorSpacing = 1024;
    mutable quint64 m_clock = 0;
    int m_dbCount = 0;                // stored rows listed at open, less those deleted since
    mutable QVector<Row> m_tail;      // rows appended since open, kept whole
    int m_openPageSize = 200;         // the page size the pages were read with
    QHash<QString, int> m_fieldIndex; // lower-case name -> position
    QString m_fieldsSource;           // what m_fields were read for
    int m_current = -1;
    State m_state = State::Browse;
    QVector<QVariant> m_edit; // pending values of the current row
    QVector<bool> m_modified;
    Validator m_validator;
    std::function<void(RecordSet&)> m_defaults;
    std::function<void(RecordSet&)> m_beforeWrite;
    QList<std::pair<QPointer<QObject>, InputCheck>> m_inputChecks;
    std::optional<Refusal> m_lastRefusal;
    QHash<QString, QString> m_uniqueMessages; // lower-case column -> message
    mutable QString m_error;
    bool m_conflict = false;
    bool m_open = false;
    bool m_readOnly = false;
    int m_pageSize = 200;
    int m_maxRowPages = 8;
    int m_maxKeyPages = 64;
};

} // namespace tarvex
