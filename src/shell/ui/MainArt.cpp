/*
 * Draws the program's pictures with QPainter instead of loading image files. Each icon is a
 * function that paints on a 32 × 32 canvas; drawnIcon runs it once per pixel size, and CommandIcon
 * picks it from a table by object name and keeps the result. The window background is painted
 * straight into the caller's rectangle and shares onCircle with the gauge icon for its dial.
 */
#include "shell/ui/MainArt.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <QtMath>
#include <functional>

namespace tarvex {

namespace {

using Drawing = std::function<void(QPainter&)>;

// Draws on a 32 × 32 canvas, rendered at each size so that small sizes stay crisp.
QIcon drawnIcon(const Drawing& draw)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Maps the canvas to the pixmap: at size 16 the factor is 0.5 and a pen of width 1 covers
        // half a pixel, at 128 it is 4.
        p.scale(size / 32.0, size / 32.0);
        draw(p);
        // The painter must let go of the pixmap before the icon takes it.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Angles run counter-clockwise from three o'clock, as in drawArc. The sine is subtracted because y
// grows downwards: centre (16, 16), radius 10 and 90° give (16, 6).
QPointF onCircle(QPointF centre, qreal radius, qreal degrees)
{
    const qreal a = qDegreesToRadians(degrees);
    return {centre.x() + radius * qCos(a), centre.y() - radius * qSin(a)};
}

void drawGauge(QPainter& p)
{
    const QPointF c(16, 16);
    // The focal point lies up and left of the centre, which puts the brightest spot there.
    QRadialGradient rim(c, 15, QPointF(12, 10));
    rim.setColorAt(0, QColor(0x4f, 0x9b, 0xe0));
    rim.setColorAt(1, QColor(0x17, 0x45, 0x7c));
    p.setPen(QPen(QColor(0x10, 0x33, 0x5c), 1));
    p.setBrush(rim);
    p.drawEllipse(c, 14.5, 14.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf5, 0xf8, 0xfc));
    p.drawEllipse(c, 11, 11);
    p.setPen(QPen(QColor(0x1b, 0x4f, 0x8a), 1.3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i <= 8; ++i) {
        // Nine ticks run clockwise from 225° to -45° in steps of 33.75°; i = 4 is at 90°, the top.
        // Even ones start further in and are longer.
        const qreal deg = 225 - i * 270.0 / 8;
        p.drawLine(onCircle(c, i % 2 ? 8.8 : 7.6, deg), onCircle(c, 10.2, deg));
    }
    p.setPen(QPen(QColor(0xd9, 0x38, 0x2c), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, onCircle(c, 8.5, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x10, 0x33, 0x5c));
    p.drawEllipse(c, 2, 2);
}

// Painted back to front: the cover hides the page except for a strip 3 units wide on the right and
// 1 unit high at the bottom.
void drawLedger(QPainter& p)
{
    p.setPen(QPen(QColor(0x8a, 0x9b, 0xb0), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8.5, 5.5, 19, 23));
    QLinearGradient cover(5, 3, 25, 28);
    cover.setColorAt(0, QColor(0x3f, 0x86, 0xcf));
    cover.setColorAt(1, QColor(0x1f, 0x55, 0x92));
    p.setPen(QPen(QColor(0x16, 0x40, 0x70), 1));
    p.setBrush(cover);
    p.drawRoundedRect(QRectF(4.5, 3.5, 20, 24), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x15, 0x3d, 0x6b));
    p.drawRect(QRectF(5, 4, 3.5, 23));
    p.setBrush(QColor(0xf4, 0xf8, 0xfd));
    p.drawRoundedRect(QRectF(11, 8, 10.5, 6), 1, 1);
    p.setPen(QPen(QColor(0xa8, 0xcb, 0xee), 1.2));
    for (qreal y : {18.0, 21.0, 24.0})
        p.drawLine(QPointF(11, y), QPointF(21.5, y));
}

// The handle comes first so that the lens rim covers its rounded inner end.
void drawMagnifier(QPainter& p)
{
    p.setPen(QPen(QColor(0x6b, 0x4f, 0x3a), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 20), QPointF(27.5, 27.5));
    QRadialGradient glass(QPointF(13, 13), 9, QPointF(10, 10));
    glass.setColorAt(0, QColor(0xf2, 0xf9, 0xff));
    glass.setColorAt(1, QColor(0x9f, 0xcd, 0xf3));
    p.setPen(QPen(QColor(0x34, 0x47, 0x5c), 2.6));
    p.setBrush(glass);
    p.drawEllipse(QPointF(13, 13), 8.5, 8.5);
    p.setPen(QPen(QColor(255, 255, 255, 220), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree: the highlight starts at 100° and spans 70°
    // counter-clockwise, at the lens's upper left.
    p.drawArc(QRectF(8, 8, 10, 10), 100 * 16, 70 * 16);
}

// The direction follows from the two y values. The head takes the last 5 units: from 2 to 16, dir
// is 1 and the head starts at 11; from 16 to 2, dir is -1 and it starts at 7. The length must
// exceed 5 to leave a shaft.
void drawArrow(QPainter& p, qreal x, qreal tailY, qreal headY, const QColor& colour)
{
    const qreal dir = headY < tailY ? -1 : 1;
    QPainterPath path;
    path.moveTo(x - 2, tailY);
    path.lineTo(x - 2, headY - dir * 5);
    path.lineTo(x - 5.5, headY - dir * 5);
    path.lineTo(x, headY);
    path.lineTo(x + 5.5, headY - dir * 5);
    path.lineTo(x + 2, headY - dir * 5);
    path.lineTo(x + 2, tailY);
    path.closeSubpath();
    p.setPen(QPen(colour.darker(130), 0.8));
    p.setBrush(colour);
    p.drawPath(path);
}

void drawStockBox(QPainter& p)
{
    QLinearGradient box(0, 13, 0, 29);
    box.setColorAt(0, QColor(0xe6, 0xb5, 0x6e));
    box.setColorAt(1, QColor(0xc8, 0x8d, 0x45));
    p.setPen(QPen(QColor(0x8c, 0x5e, 0x2a), 1));
    p.setBrush(box);
    p.drawRect(QRectF(3.5, 14.5, 25, 14));
    p.setPen(QPen(QColor(0x8c, 0x5e, 0x2a), 1));
    p.drawLine(QPointF(3.5, 18.5), QPointF(28.5, 18.5));
    // Drawn over the box, whose top edge is at 14.5, so the first arrow ends just inside it and
    // the second starts there.
    drawArrow(p, 10.5, 2, 16, QColor(0x2e, 0xa0, 0x4c));
    drawArrow(p, 21.5, 16, 2, QColor(0xdb, 0x4a, 0x2e));
}

// Back, sheet and front are painted in that order, so the sheet seems to stand in the folder: the
// front covers it from 14.5 down.
void drawFolder(QPainter& p)
{
    QPainterPath back;
    back.moveTo(3.5, 8.5);
    back.lineTo(12, 8.5);
    back.lineTo(14.5, 11);
    back.lineTo(28.5, 11);
    back.lineTo(28.5, 27.5);
    back.lineTo(3.5, 27.5);
    back.closeSubpath();
    p.setPen(QPen(QColor(0xb0, 0x78, 0x12), 1));
    p.setBrush(QColor(0xe3, 0xa1, 0x22));
    p.drawPath(back);
    p.setPen(QPen(QColor(0x9a, 0xa8, 0xb8), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8.5, 5.5, 15, 15));
    p.setPen(QPen(QColor(0x9c, 0xb8, 0xd6), 1));
    for (qreal y : {9.0, 12.0, 15.0})
        p.drawLine(QPointF(11, y), QPointF(21, y));
    QLinearGradient front(0, 14, 0, 28);
    front.setColorAt(0, QColor(0xff, 0xd6, 0x5c));
    front.setColorAt(1, QColor(0xf0, 0xb0, 0x2a));
    p.setPen(QPen(QColor(0xb0, 0x78, 0x12), 1));
    p.setBrush(front);
    p.drawRect(QRectF(3.5, 14.5, 25, 13));
}

void drawBell(QPainter& p)
{
    QPainterPath bell;
    // The outline is symmetric about x = 16; a change to one side needs its mirror on the other,
    // such as 22.5 and 9.5.
    bell.moveTo(6.5, 23.5);
    bell.lineTo(25.5, 23.5);
    bell.quadTo(22.5, 20.5, 22.5, 14.5);
    bell.cubicTo(22.5, 9, 19.5, 6, 16, 6);
    bell.cubicTo(12.5, 6, 9.5, 9, 9.5, 14.5);
    bell.quadTo(9.5, 20.5, 6.5, 23.5);
    QLinearGradient gold(9, 6, 23, 24);
    gold.setColorAt(0, QColor(0xff, 0xe0, 0x6a));
    gold.setColorAt(1, QColor(0xdc, 0x9c, 0x00));
    p.setPen(QPen(QColor(0xa0, 0x70, 0x00), 1));
    p.setBrush(gold);
    p.drawPath(bell);
    p.setBrush(QColor(0xa0, 0x70, 0x00));
    p.drawEllipse(QPointF(16, 26), 2.5, 2.5);
    p.drawEllipse(QPointF(16, 5), 1.6, 1.6);
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(QColor(0xe5, 0x39, 0x35));
    p.drawEllipse(QPointF(24.5, 7.5), 4, 4);
}

// Keys are the commands' object names and must match them exactly; a new picture needs an entry
// here.
const QHash<QString, Drawing>& drawings()
{
    static const QHash<QString, Drawing> table = {
        {QStringLiteral("Act_YiQiSheBeiTaiZhang"), drawLedger},
        {QStringLiteral("Act_YiQiSheBeiChaXun"), drawMagnifier},
        {QStringLiteral("Act_ChuRuKuDengJiBiao"), drawStockBox},
        {QStringLiteral("Act_WenJianGuanLi"), drawFolder},
        {QStringLiteral("Act_YiQiTiXing"), drawBell},
    };
    return table;
}

} // namespace

QIcon AppIcon()
{
    // Built at the first call, not at load time, because a QPixmap needs the application object.
    static const QIcon icon = drawnIcon(drawGauge);
    return icon;
}

QIcon CommandIcon(const QString& objectName)
{
    static QHash<QString, QIcon> cache;
    if (auto it = cache.constFind(objectName); it != cache.constEnd())
        return *it;
    // An unknown name yields an empty function, which tests false. Its null icon is cached as
    // well, so the table is searched once per name.
    const Drawing draw = drawings().value(objectName);
    const QIcon icon = draw ? drawnIcon(draw) : QIcon();
    cache.insert(objectName, icon);
    return icon;
}

void PaintDefaultBackground(QPainter& p, const QRect& rect)
{
    // Paired with restore() at the end, so the caller's pen, brush and hints survive.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(rect.topLeft(), rect.bottomRight());
    sky.setColorAt(0, QColor(0x0d, 0x24, 0x42));
    sky.setColorAt(0.55, QColor(0x1b, 0x4c, 0x82));
    sky.setColorAt(1, QColor(0x2b, 0x6c, 0xaa));
    p.fillRect(rect, sky);

    const QPointF c = QRectF(rect).center();
    // The shorter side sets the dial's size, so it fits both wide and tall windows.
    const qreal side = qMin(rect.width(), rect.height());
    QRadialGradient glow(c, side * 0.6);
    glow.setColorAt(0, QColor(255, 255, 255, 42));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(rect, glow);

    // A faint dial behind the titles.
    const qreal r = side * 0.38;
    // 1 at a side of 700 and 0.5 at 350; from 245 down it stays at 0.35, so lines don't become too
    // thin.
    const qreal unit = qMax<qreal>(side / 700.0, 0.35); // keeps the dial's proportions at any size
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 34), 2 * unit));
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), -45 * 16, 270 * 16);
    constexpr int ticks = 100;
    for (int i = 0; i <= ticks; ++i) {
        // 101 ticks, 2.7° apart, follow the arc from lower left (225°) over the top (i = 50, 90°)
        // to lower right (-45°). Every tenth is longer, thicker and brighter.
        const qreal deg = 225 - i * 270.0 / ticks;
        const bool major = i % 10 == 0;
        p.setPen(QPen(QColor(255, 255, 255, major ? 70 : 34), (major ? 2.5 : 1.2) * unit));
        p.drawLine(onCircle(c, r - (major ? 24 : 10) * unit, deg), onCircle(c, r, deg));
    }

    // A ruler along the bottom edge.
    const qreal base = rect.bottom() - 18;
    p.setPen(QPen(QColor(255, 255, 255, 46), 1));
    p.drawLine(QPointF(rect.left(), base), QPointF(rect.right(), base));
    // The first tick is 10 pixels in and counts as 1, so medium ticks fall at 50, 150 and long
    // ones at 100, 200 from the left edge.
    for (int x = rect.left() + 10, i = 1; x < rect.right(); x += 10, ++i) {
        const qreal len = i % 10 == 0 ? 14 : i % 5 == 0 ? 9 : 5;
        // The half pixel centres the one-pixel line on its column.
        p.drawLine(QPointF(x + 0.5, base), QPointF(x + 0.5, base - len));
    }
    p.restore();
}

} // namespace tarvex
