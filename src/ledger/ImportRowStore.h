#pragma once

#include "ledger/ImportRules.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <iterator>
#include <memory>

namespace tarvex {

// One instrument read from the workbook: its place and the values of ImportColumns().
struct ImportRow
{
    int sheet = 0; // index into ImportPlan::sheets
    int row = 0;   // from 1, as the spreadsheet numbers it
    QVector<QVariant> values;

    QVariant value(int sheetColumn) const { return values.value(ImportColumnIndex(sheetColumn)); }
};

// The rows an import read, kept out of memory: a few megabytes in memory, the
// rest in an unnamed temporary file (gone with the process, however it ends),
// with only each row's place held. Rows are read back by index or in order.
// Copies share the rows.
class ImportRowStore
{
public:
    ImportRowStore();

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    void append(const ImportRow& row);
    void clear();
    ImportRow at(qsizetype index) const;
    ImportRow operator[](qsizetype index) const { return at(index); }
    int rowsOfSheet(int sheet) const;
    // Empty unless the temporary file could not be written or read.
    QString errorString() const;

    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = ImportRow;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = ImportRow;

        const_iterator(const ImportRowStore* store, qsizetype index) : m_store(store), m_index(index) {}
        ImportRow operator*() const { return m_store->at(m_index); }
        const_iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_index == other.m_index; }

    private:
        const ImportRowStore* m_store;
        qsizetype m_index;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct Data;
    std::shared_ptr<Data> d;
};

} // namespace tarvex
