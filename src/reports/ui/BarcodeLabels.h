#pragma once

#include "reports/LabelSheet.h"
#include "reports/Report.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class QWidget;

namespace tarvex {

// One bar-code label: the instrument's code as a Code 128 bar code, its model
// and its purchase date (YYYY-MM-DD; empty when the date is missing).
struct BarcodeLabel
{
    QString code;    // SheBeiBianHao
    QString model;   // XingHaoGuiGe
    QDate purchased; // GouRuRiQi
};

// A label from column values as they come from either engine (SQLite gives the date as text).
BarcodeLabel MakeBarcodeLabel(const QVariant& code, const QVariant& model, const QVariant& purchased);

// The labels as a report: A4 sheets of 3 × 8 labels of 64 × 34 mm, one label
// per entry in order; no entries give one blank page. A code that Code 128
// cannot carry is printed as text in place of the bars.
class BarcodeLabelReport : public Report
{
public:
    explicit BarcodeLabelReport(QList<BarcodeLabel> labels);

    const QList<BarcodeLabel>& labels() const { return m_labels; }
    const LabelSheet& sheet() const { return m_sheet; }

    QString title() const override;
    QPageLayout pageLayout() const override;
    int pageCount(const QSizeF& areaMm) const override;
    void paintPage(QPainter& painter, const ReportPage& page) const override;

    // One label into `rect` (device pixels).
    static void paintLabel(QPainter& painter, const BarcodeLabel& label, const QRectF& rect, double dotsPerMm);

private:
    QList<BarcodeLabel> m_labels;
    LabelSheet m_sheet;
};

// Shows the labels, one per entry in order, in the report preview (zoom,
// print, page set-up, save as PDF, close). Modal; returns when the preview closes.
void ShowBarcodeLabels(QWidget* parent, const QList<BarcodeLabel>& labels);

// Writes the label pages straight to a PDF file; false (and why) when it cannot be written.
bool SaveBarcodeLabelsPdf(const QList<BarcodeLabel>& labels, const QString& path, QString* error = nullptr);

} // namespace tarvex
