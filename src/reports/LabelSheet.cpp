#include "reports/LabelSheet.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// How many cells of `size` separated by `gap` fit into `room`; a tolerance
// of a twentieth of a millimetre keeps an exact fit from being lost to rounding.
int fit(double room, double size, double gap)
{
    if (size <= 0)
        return 1;
    return std::max(1, int(std::floor((room + gap + 0.05) / (size + gap))));
}

} // namespace

int LabelSheet::columns(const QSizeF& areaMm) const
{
    return fit(areaMm.width(), label.width(), columnGap);
}

int LabelSheet::rows(const QSizeF& areaMm) const
{
    return fit(areaMm.height(), label.height(), rowGap);
}

int LabelSheet::perPage(const QSizeF& areaMm) const
{
    return columns(areaMm) * rows(areaMm);
}

int LabelSheet::pageCount(int labels, const QSizeF& areaMm) const
{
    const int n = perPage(areaMm);
    return std::max(1, (labels + n - 1) / n);
}

QRectF LabelSheet::labelRect(int n, const QSizeF& areaMm) const
{
    const int cols = columns(areaMm);
    const double gridWidth = cols * label.width() + (cols - 1) * columnGap;
    const double left = std::max(0.0, (areaMm.width() - gridWidth) / 2);
    const int row = n / cols;
    const int col = n % cols;
    return QRectF(left + col * (label.width() + columnGap), row * (label.height() + rowGap), label.width(),
                  label.height());
}

} // namespace tarvex
