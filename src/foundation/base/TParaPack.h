#pragma once

#include <QVariant>

namespace tarvex {

// How one window asks another to open on a record: the record's key (-1 for
// none) and the category to select (0 for the root).
struct TParaPack
{
    QVariant BianHao = -1;
    int CatalogID = 0;
};

} // namespace tarvex
