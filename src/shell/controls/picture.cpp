// A picture control: shows its picture at natural size or stretched to its
// box, with an optional single-line border.
#include "picture.h"

#include "frame.h"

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
    update();
}

void Picture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_stretch) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect(), m_pixmap);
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
