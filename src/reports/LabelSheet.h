#pragma once

#include <QRectF>
#include <QSizeF>

namespace tarvex {

// A grid of equal labels filling each page row by row, in millimetres.
// Columns and rows follow from the printable area, so a page set-up that
// changes the paper or its orientation changes how many labels fit.
struct LabelSheet
{
    QSizeF label{64, 34}; // 3 × 8 on A4 with the default margins
    double columnGap = 2;
    double rowGap = 0;

    int columns(const QSizeF& areaMm) const;
    int rows(const QSizeF& areaMm) const;
    int perPage(const QSizeF& areaMm) const; // at least 1, so a label larger than the page still prints
    // Pages for `labels` labels; an empty sheet still has one (blank) page.
    int pageCount(int labels, const QSizeF& areaMm) const;
    // The rectangle of the n-th label of a page (0-based, row by row), from the area's
    // top left corner; the grid is centred horizontally.
    QRectF labelRect(int n, const QSizeF& areaMm) const;
};

} // namespace tarvex
