// A picture control: shows its picture at natural size or stretched to its
// box, with an optional single-line border.
#include "picture.h"

#include <QPainter>

Picture::Picture(QWidget *parent)
    : QWidget(parent)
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
    } else {
        p.drawPixmap(0, 0, m_pixmap);
    }
    if (m_border) {
        p.setPen(QColor(0, 0, 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
