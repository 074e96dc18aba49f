/*
 * Supplies the shared defaults of printed reports: the font, the page layout and the step from
 * millimetres to device pixels.
 */
#include "reports/Report.h"

#include <QPageSize>
#include <QStringList>

namespace tarvex {

QRectF ReportPage::mmRect(const QRectF& r) const
{
    // At 10 dots per mm with the area starting at (100, 100), the rectangle (5, 0, 20, 8) becomes
    // (150, 100, 200, 80).
    return QRectF(area.left() + mm(r.left()), area.top() + mm(r.top()), mm(r.width()), mm(r.height()));
}

QPageLayout Report::pageLayout() const
{
    return DefaultReportPageLayout();
}

QFont ReportFont(double pointSize, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Noto Serif CJK SC"), QStringLiteral("WenQuanYi Zen Hei")});
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QPageLayout DefaultReportPageLayout(QPageLayout::Orientation orientation)
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

} // namespace tarvex
