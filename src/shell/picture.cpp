// A picture control: shows its picture at natural size or stretched to its
// box, with an optional single-line border.
#include "picture.h"

#include "frame.h"

#include <QPaintEvent>
#include <QPainter>

Picture::Picture(QWidget *parent)
    : QWidget(parent), TwipsControl(this, Text::None)
{
    setFocusPolicy(Qt::NoFocus);
}

void Picture::setPicture(const QPixmap &pixmap, bool stretch)
{
    m_pixmap = pixmap;
    m_stretch = stretch;
    // A stretched picture covers its whole box; a natural one may have
    // transparent pixels through which the controls behind it show.
    setAttribute(Qt::WA_OpaquePaintEvent, stretch && !pixmap.isNull() && !pixmap.hasAlphaChannel());
    m_scaled = {};
    update();
}

void Picture::drawStretched(QPainter &p, const QRect &box) const
{
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(box, m_pixmap);
}

void Picture::prepareMapping(const TwipsMapping &mapping, const QRegion &painted)
{
    const QSize size = boxAt(mapping).size();
    // Only an opaque picture: one with transparent pixels is blended with
    // what lies behind it. At its own size it is only copied anyway.
    if (!m_stretch || m_pixmap.isNull() || m_pixmap.hasAlphaChannel() || size == m_pixmap.size()
        || painted.isEmpty() || (size == m_scaled.size && painted == m_scaled.painted))
        return;
    const QRect bounds = painted.boundingRect();
    QImage image(bounds.size(), QImage::Format_RGB32);
    QPainter p(&image);
    p.translate(-bounds.topLeft());
    p.setClipRegion(painted);
    drawStretched(p, QRect(QPoint(), size));
    p.end();
    m_scaled = {size, painted, image, bounds.topLeft()};
}

void Picture::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    if (m_stretch) {
        if (size() == m_scaled.size && event->region() == m_scaled.painted) {
            // Filled in with the scaled picture as a brush: copied pixel for
            // pixel, and spread over the toolkit's painting threads as its
            // large fills are (the first touch of a window's new memory after
            // a resize costs more than the copy).
            p.setBrushOrigin(m_scaled.at);
            p.fillRect(QRect(m_scaled.at, m_scaled.image.size()), QBrush(m_scaled.image));
        } else {
            drawStretched(p, rect());
        }
    } else if (scale() == 1.0) {
        p.drawPixmap(0, 0, m_pixmap);
    } else {
        // Drawn s times as large, smoothly from the original.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRectF(QPointF(0, 0), QSizeF(m_pixmap.size()) * scale()), m_pixmap,
                     QRectF(m_pixmap.rect()));
    }
    if (m_border)
        drawBorder(p, rect(), scale());
}
