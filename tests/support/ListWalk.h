#pragma once

#include "foundation/records/RecordSet.h"

#include <QTest>
#include <algorithm>

namespace tarvex::test {

// Reads a list of keys as a grid does: every row down and up again, then far
// jumps (row i * stride), each with the row before it, every key compared with
// `expected`. The caller checks QTest::currentTestFailed() afterwards.
inline void walkList(RecordSet& rs, const QList<int>& expected, int jumps, int stride)
{
    const int rows = int(expected.size());
    const auto listed = [&](int row) { return rs.keyAt(row).toInt(); };
    QVERIFY2(rs.open(), qPrintable(rs.lastError()));
    for (int row = 0; row < rows; ++row)
        QCOMPARE(listed(row), expected[row]);
    for (int row = rows - 1; row >= 0; --row)
        QCOMPARE(listed(row), expected[row]);
    QVERIFY2(rs.open(), qPrintable(rs.lastError()));
    for (int i = 1; i < jumps; ++i) {
        const int row = i * stride % rows;
        QCOMPARE(listed(row), expected[row]);
        QCOMPARE(listed(std::max(0, row - 1)), expected[std::max(0, row - 1)]);
    }
}

} // namespace tarvex::test
