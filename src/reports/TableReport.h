#pragma once

#include "reports/Report.h"

#include <QList>
#include <QStringList>

namespace tarvex {

struct ReportColumn
{
    QString caption;
    // Millimetres: the designed share. The printed width follows the column's texts
    // (TableReport::columnWidths); this weighs only a column without any.
    double width = 20;
    Qt::Alignment align = Qt::AlignLeft;
    // A heading spanning adjacent columns of the same group, e.g. "仪器状态" over "出库" and "入库".
    QString group;
};

struct TableContent
{
    QString title;
    QStringList headerTexts; // one line under the title, spread across the page ("编号：…", "登记日期:…")
    QList<ReportColumn> columns;
    QList<QStringList> rows; // cell texts, one list per row, in column order
    QStringList totalRow;    // a closing row inside the table ("合计" …), or empty
    QStringList footerTexts; // one line under the table on the last page ("编制：…", "复核：…")
};

// A ruled table with its title, header line and column captions repeated on
// every page, the closing row and footer line after the last row, and
// "第n页/共m页" at the foot of every page.
class TableReport : public Report
{
public:
    explicit TableReport(TableContent content, QPageLayout layout = DefaultReportPageLayout());

    const TableContent& content() const { return m_content; }

    QString title() const override { return m_content.title; }
    QPageLayout pageLayout() const override { return m_layout; }
    int pageCount(const QSizeF& areaMm) const override;
    void paintPage(QPainter& painter, const ReportPage& page) const override;

    struct PagePlan
    {
        int firstRow = 0;
        int rowCount = 0;
        bool closing = false; // the closing row and footer line go on this page
    };
    // Which rows go on which page for a printable area (millimetres).
    QList<PagePlan> plan(const QSizeF& areaMm) const;

    static QString pageFooter(int page, int count); // 1-based page

    // The printed widths (millimetres) filling widthMm: each column as wide as its
    // caption and texts need, within a minimum and a maximum; short columns keep
    // theirs when the page is too narrow for all, the long ones share the rest;
    // spare width goes to the columns by what they need.
    QList<double> columnWidths(double widthMm) const;
    static constexpr double kMinColumnWidth = 8;
    static constexpr double kMaxColumnShare = 0.4; // of the page width

    // Heights in millimetres.
    static constexpr double kTitleHeight = 13;
    static constexpr double kLineHeight = 7;
    static constexpr double kRowHeight = 7;
    static constexpr double kPageFooterHeight = 8;

private:
    double tableTop() const;
    double headHeight() const;
    double closingHeight() const;

    TableContent m_content;
    QPageLayout m_layout;
    mutable double m_widthsFor = -1; // the page width the cached widths were made for
    mutable QList<double> m_widths;
};

} // namespace tarvex
