/*
 * Paints the top-left part of a sheet into an image. Column widths and row heights are first
 * turned into two lists of pixel edges, x and y, and everything drawn later takes its position
 * from them. Painting goes from back to front: header fill, grid lines, header captions, cell
 * texts, and last the cell borders, which must lie over the grid.
 */
#include "foundation/ui/grids/SheetImage.h"

#include "foundation/sheets/Spreadsheet.h"
#include "foundation/sheets/XlsxReader.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

constexpr int kRowHeaderWidth = 40;
constexpr int kColumnHeaderHeight = 22;
constexpr double kDefaultColumnWidth = 8.43;

// Converts points to pixels at 96 dpi: 11 points give 14.67, rounded to 15. The minimum of 1 is
// needed because Qt rejects a pixel size of zero. The sheet's own font comes first, the others
// serve as fallbacks.
QFont sheetFont(const QString& name, double points, bool bold)
{
    QFont font;
    QStringList families;
    if (!name.isEmpty())
        families << name;
    families << QStringLiteral("SimSun") << QStringLiteral("宋体") << QStringLiteral("Noto Serif CJK SC")
             << QStringLiteral("Noto Sans CJK SC") << QStringLiteral("WenQuanYi Zen Hei");
    font.setFamilies(families);
    font.setPixelSize(std::max(1, int(std::lround(points * 96.0 / 72.0))));
    font.setBold(bold);
    return font;
}

} // namespace

QImage RenderSheetImage(const XlsxReader& sheet, int maxRows, int maxColumns)
{
    // At least one row and one column are drawn, even for an empty sheet; a maxRows of 0 therefore
    // gives one row, not all.
    const int rows = std::max(1, std::min(maxRows, sheet.rowCount()));
    const int columns = std::max(1, maxColumns > 0 ? std::min(maxColumns, sheet.columnCount()) : sheet.columnCount());

    QList<int> x{kRowHeaderWidth}; // left edge of each column, then the right edge of the last
    for (int c = 1; c <= columns; ++c) {
        const double w = sheet.columnWidth(c) > 0 ? sheet.columnWidth(c) : kDefaultColumnWidth;
        // Widths count characters of 7 pixels plus 5 of padding: the default 8.43 gives 64.01, so
        // 64 pixels.
        x.append(x.back() + int(std::lround(w * 7 + 5)));
    }
    QList<int> y{kColumnHeaderHeight};
    for (int r = 1; r <= rows; ++r) {
        const double h = sheet.rowHeight(r) > 0 ? sheet.rowHeight(r) : sheet.defaultRowHeight();
        // Heights are in points: 15 become 20 pixels.
        y.append(y.back() + int(std::lround(h * 96.0 / 72.0)));
    }

    // The extra pixel holds the closing grid line at the last edge.
    QImage image(x.back() + 1, y.back() + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Headers and grid lines.
    const QColor headerFill(0xEF, 0xEF, 0xEF);
    const QColor grid(0xD9, 0xD9, 0xD9);
    const QColor headerText(0x44, 0x44, 0x44);
    p.fillRect(QRect(0, 0, image.width(), kColumnHeaderHeight), headerFill);
    p.fillRect(QRect(0, 0, kRowHeaderWidth, image.height()), headerFill);
    p.setPen(grid);
    for (int xi : x)
        p.drawLine(xi, 0, xi, image.height());
    for (int yi : y)
        p.drawLine(0, yi, image.width(), yi);
    p.drawLine(0, 0, 0, image.height());
    p.setPen(headerText);
    p.setFont(sheetFont(QStringLiteral("Noto Sans CJK SC"), 9, false));
    for (int c = 1; c <= columns; ++c)
        p.drawText(QRect(x[c - 1], 0, x[c] - x[c - 1], kColumnHeaderHeight), Qt::AlignCenter, SheetColumnLetters(c));
    for (int r = 1; r <= rows; ++r)
        p.drawText(QRect(0, y[r - 1], kRowHeaderWidth, y[r] - y[r - 1]), Qt::AlignCenter, QString::number(r));

    // Cell texts; a left-aligned text runs on over empty cells to its right.
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            const QString text = sheet.text(r, c);
            if (text.isEmpty())
                continue;
            const XlsxCellStyle& style = sheet.style(r, c);
            const bool number = sheet.cell(r, c).type == XlsxCell::Type::Number;
            // Numbers go right and everything else left unless the style says otherwise; a
            // horizontal value not listed here keeps that default.
            Qt::Alignment align = number ? Qt::AlignRight : Qt::AlignLeft;
            if (style.horizontal == QLatin1String("center") || style.horizontal == QLatin1String("centerContinuous"))
                align = Qt::AlignHCenter;
            else if (style.horizontal == QLatin1String("right"))
                align = Qt::AlignRight;
            else if (style.horizontal == QLatin1String("left"))
                align = Qt::AlignLeft;
            if (style.vertical == QLatin1String("center"))
                align |= Qt::AlignVCenter;
            else if (style.vertical == QLatin1String("top"))
                align |= Qt::AlignTop;
            else
                align |= Qt::AlignBottom;

            QRect cellRect(x[c - 1], y[r - 1], x[c] - x[c - 1], y[r] - y[r - 1]);
            QRect clip = cellRect;
            // With text in column 2, columns 3 and 4 empty and column 5 filled, last stops at 4
            // and the clip ends at x[4] - 1, just before column 5. Wrapped, centred and
            // right-aligned texts stay within their own cell.
            if (!style.wrap && (align & Qt::AlignLeft)) {
                int last = c;
                while (last < columns && sheet.text(r, last + 1).isEmpty())
                    ++last;
                clip.setRight(x[last] - 1);
            }
            // Saved and restored for each cell, or this clip would also cut off the borders drawn
            // at the end.
            p.save();
            p.setClipRect(clip);
            p.setFont(sheetFont(style.fontName, style.fontSize, style.bold));
            p.setPen(Qt::black);
            int flags = int(align);
            if (style.wrap)
                flags |= Qt::TextWordWrap;
            p.drawText(clip.adjusted(3, 1, -3, -2), flags, text);
            p.restore();
        }
    }

    // Cell borders on top of the grid.
    p.setPen(QPen(Qt::black, 1));
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            // The outline reaches the next cell's left and top edge, so neighbouring borders fall
            // on the same line instead of doubling.
            if (sheet.hasBorder(r, c))
                p.drawRect(QRect(x[c - 1], y[r - 1], x[c] - x[c - 1], y[r] - y[r - 1]));
        }
    }
    return image;
}

} // namespace tarvex
