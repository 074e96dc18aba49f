/*
 * Paints the icons of stored files at run time from a small table of labels and colours.
 * StoredFileIcon normalises the extension, looks it up and lets drawIcon paint one pixmap for each
 * of four sizes. An extension outside the table adds no pixmap, so the caller gets an icon for
 * which isNull() is true.
 */
#include "documents/ui/FileTypeIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tarvex {

namespace {

struct IconStyle
{
    const char* label;
    QColor color;
};

// A sheet of paper with a folded corner and a coloured band naming the type.
QPixmap drawIcon(const IconStyle& style, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The shape is laid out on a 64-unit square and scaled by s: at side 16, s is 0.25 and the
    // sheet spans x 3 to 13 and y 1 to 15.
    const qreal s = side / 64.0;
    const QRectF sheet(12 * s, 4 * s, 40 * s, 56 * s);
    const qreal fold = 12 * s;
    QPainterPath page;
    page.moveTo(sheet.topLeft());
    page.lineTo(sheet.right() - fold, sheet.top());
    page.lineTo(sheet.right(), sheet.top() + fold);
    page.lineTo(sheet.bottomRight());
    page.lineTo(sheet.bottomLeft());
    page.closeSubpath();
    p.setPen(QPen(QColor(0x8a, 0x8f, 0x98), qMax<qreal>(1, 1.2 * s)));
    p.setBrush(Qt::white);
    p.drawPath(page);
    QPainterPath corner;
    corner.moveTo(sheet.right() - fold, sheet.top());
    corner.lineTo(sheet.right() - fold, sheet.top() + fold);
    corner.lineTo(sheet.right(), sheet.top() + fold);
    corner.closeSubpath();
    p.setBrush(QColor(0xdd, 0xe1, 0xe6));
    p.drawPath(corner);
    // Ruled lines hint at content.
    p.setPen(QPen(QColor(0xc8, 0xcd, 0xd4), qMax<qreal>(1, 1.5 * s)));
    for (int i = 0; i < 3; ++i) {
        const qreal y = sheet.top() + (20 + i * 6) * s;
        p.drawLine(QPointF(sheet.left() + 6 * s, y), QPointF(sheet.right() - 6 * s, y));
    }
    // The band starts 8 units left of the sheet and just below the last ruled line, which lies at
    // 36 units.
    const QRectF band(4 * s, 38 * s, 46 * s, 17 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(style.color);
    p.drawRoundedRect(band, 2.5 * s, 2.5 * s);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // 12 * s gives 3 pixels at side 16, so the floor of 6 applies there; sides 48 and 64 get 9 and
    // 12.
    font.setPixelSize(qMax(6, int(12 * s)));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(band, Qt::AlignCenter, QString::fromLatin1(style.label));
    return pixmap;
}

} // namespace

QIcon StoredFileIcon(const QString& ext)
{
    // " .PDF" finds ".pdf", but the dot belongs to the key: "pdf" finds nothing.
    const QString key = ext.trimmed().toLower();
    static const QHash<QString, IconStyle> styles = {
        {QStringLiteral(".doc"), {"DOC", QColor(0x2b, 0x57, 0x9a)}},
        {QStringLiteral(".xls"), {"XLS", QColor(0x21, 0x73, 0x46)}},
        {QStringLiteral(".bmp"), {"BMP", QColor(0x7b, 0x3f, 0x9e)}},
        {QStringLiteral(".jpg"), {"JPG", QColor(0xd9, 0x6c, 0x1a)}},
        {QStringLiteral(".gif"), {"GIF", QColor(0x1b, 0x8a, 0x8f)}},
        {QStringLiteral(".docx"), {"DOCX", QColor(0x18, 0x5a, 0xbd)}},
        {QStringLiteral(".xlsx"), {"XLSX", QColor(0x10, 0x7c, 0x41)}},
        {QStringLiteral(".pdf"), {"PDF", QColor(0xc4, 0x2b, 0x1c)}},
        {QStringLiteral(".png"), {"PNG", QColor(0x5a, 0x6b, 0x7d)}},
    };
    QIcon icon;
    if (const auto style = styles.constFind(key); style != styles.cend()) {
        for (int side : {16, 32, 48, 64})
            icon.addPixmap(drawIcon(*style, side));
    }
    return icon;
}

} // namespace tarvex
