#pragma once

#include <QFont>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace tarvex {

// One page being painted: where it goes on the painter's device and how big a
// millimetre is there. Reports lay out in millimetres so that pagination is
// the same on screen, on paper and in a PDF, and paint in device pixels so
// that fonts given in points come out at their size.
struct ReportPage
{
    int index = 0;        // 0-based
    int count = 1;        // pages of the whole report
    QRectF area;          // the printable area, device pixels
    QSizeF areaMm;        // the same area in millimetres, as the page layout gives it
    double dotsPerMm = 1; // device pixels per millimetre

    double mm(double millimetres) const { return millimetres * dotsPerMm; }
    // A rectangle given in millimetres from the area's top left corner, in device pixels.
    QRectF mmRect(const QRectF& r) const;
};

// Something the report renderer can preview, print and save as PDF.
class Report
{
public:
    virtual ~Report() = default;

    // Names the print job and the PDF document.
    virtual QString title() const = 0;
    // The page the report is made for; the user may change it in the page set-up.
    virtual QPageLayout pageLayout() const;
    // Pages needed for a printable area of this size (millimetres); at least 1.
    virtual int pageCount(const QSizeF& areaMm) const = 0;
    virtual void paintPage(QPainter& painter, const ReportPage& page) const = 0;
};

// The printed font: SimSun where present, else a CJK font of the machine.
QFont ReportFont(double pointSize, bool bold = false);

// A4 portrait with 10 mm margins.
QPageLayout DefaultReportPageLayout(QPageLayout::Orientation orientation = QPageLayout::Portrait);

} // namespace tarvex
