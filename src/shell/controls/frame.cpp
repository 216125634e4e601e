// A frame: an unfilled rectangle outline, its lines drawn inside its box.
#include "frame.h"

#include "twips.h"

#include <QPainter>

void drawOutline(QPainter &p, const QRect &r, int w, const QColor &color)
{
    p.fillRect(QRect(r.left(), r.top(), r.width(), w), color);
    p.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), color);
    p.fillRect(QRect(r.left(), r.top(), w, r.height()), color);
    p.fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), color);
}

void drawBorder(QPainter &p, const QRect &box, double scale)
{
    drawOutline(p, box, scaledLine(1, scale), QColor(0, 0, 0));
}

Frame::Frame(QWidget *parent)
    : QWidget(parent), TwipsControl(this, Text::None)
{
    // The frame is only lines: clicks and the controls behind it show through.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void Frame::setLine(const QColor &color, int widthPixels, bool dotted)
{
    m_color = color;
    m_width = widthPixels;
    m_dotted = dotted;
    update();
}

int Frame::drawnLineWidth() const
{
    return scaledLine(m_width, scale());
}

void Frame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Square dots as long as the line is wide, with gaps of the same length,
    // drawn as filled squares so that the pattern is crisp at any scale.
    const QRect r = rect();
    const int w = drawnLineWidth();
    if (!m_dotted) {
        drawOutline(p, r, w, m_color);
        return;
    }
    for (int x = r.left(); x <= r.right() - w + 1; x += 2 * w) {
        p.fillRect(QRect(x, r.top(), w, w), m_color);
        p.fillRect(QRect(x, r.bottom() - w + 1, w, w), m_color);
    }
    for (int y = r.top(); y <= r.bottom() - w + 1; y += 2 * w) {
        p.fillRect(QRect(r.left(), y, w, w), m_color);
        p.fillRect(QRect(r.right() - w + 1, y, w, w), m_color);
    }
}
