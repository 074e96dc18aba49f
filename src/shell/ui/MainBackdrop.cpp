/*
 * Paints from a pixmap cache that is redrawn only when its size no longer matches the widget.
 */
#include "shell/ui/MainBackdrop.h"

#include "shell/ui/MainArt.h"

#include <QPainter>

namespace tarvex {

MainBackdrop::MainBackdrop(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The MDI area beneath handles the mouse.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MainBackdrop::setPicture(const QImage& picture)
{
    m_picture = picture;
    // paintEvent compares sizes only, so without this a new picture would not appear until a
    // resize.
    m_cache = QPixmap();
    update();
}

void MainBackdrop::paintEvent(QPaintEvent*)
{
    // Compared in device pixels: 800 × 600 at ratio 1.5 needs 1200 × 900.
    if (m_cache.size() != size() * devicePixelRatioF()) {
        m_cache = QPixmap(size() * devicePixelRatioF());
        m_cache.setDevicePixelRatio(devicePixelRatioF());
        QPainter cp(&m_cache);
        if (m_picture.isNull()) {
            PaintDefaultBackground(cp, rect());
        } else {
            cp.setRenderHint(QPainter::SmoothPixmapTransform);
            cp.drawImage(rect(), m_picture);
        }
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_cache);
}

} // namespace tarvex
