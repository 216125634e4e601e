// A caption shaped once, when it is first drawn or measured, and drawn
// centred on its ink.
#include "inkcaption.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

// Turns text into a glyph outline path and its bounding rectangle, which placed() fits into a box
// and paint() fills. set() only stores its inputs and marks the path stale. The const methods call
// shape() before they read the path, so it is rebuilt at most once per change.
void InkCaption::set(const QString &text, const QFont &font, Qt::LayoutDirection direction)
{
    if (text == m_text && font == m_font && direction == m_direction)
        return;
    m_text = text;
    m_font = font;
    m_direction = direction;
    m_shaped = false;
}

void InkCaption::shape() const
{
    if (m_shaped)
        return;
    m_shaped = true;
    // Cleared first, so an empty text leaves an empty path and nothing is drawn.
    m_path = QPainterPath();
    if (!m_text.isEmpty()) {
        // Shape the whole caption as one run so that letters join and marks
        // sit on their letters.
        QTextLayout layout(m_text, m_font);
        QTextOption option;
        option.setTextDirection(m_direction);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // Wide enough that the caption stays on the single line created here.
        line.setLineWidth(1e6);
        layout.endLayout();
        line.setPosition(QPointF(0, 0));
        const auto runs = layout.glyphRuns();
        for (const QGlyphRun &run : runs) {
            const QRawFont raw = run.rawFont();
            const auto glyphs = run.glyphIndexes();
            const auto positions = run.positions();
            for (int i = 0; i < glyphs.size(); ++i)
                m_path.addPath(raw.pathForGlyph(glyphs[i]).translated(positions[i]));
        }
    }
    m_ink = m_path.boundingRect();
}

QPainterPath InkCaption::placed(const QRectF &box, qreal margin) const
{
    shape();
    if (m_path.isEmpty())
        return {};
    const QRectF room = box.adjusted(margin, margin, -margin, -margin);
    // Shrinks but never enlarges: ink 184 by 20 in a room 92 by 32 gives min(1, 0.5, 1.6) = 0.5.
    const qreal scale = std::min({qreal(1), room.width() / m_ink.width(), room.height() / m_ink.height()});
    if (scale < 1) {
        QTransform t;
        // Applied to points in reverse order: ink centre to the origin, scale, then out to the
        // room's centre.
        t.translate(room.center().x(), room.center().y());
        t.scale(scale, scale);
        t.translate(-m_ink.center().x(), -m_ink.center().y());
        return t.map(m_path);
    }
    const QPointF offset = box.center() - m_ink.center();
    // Whole-pixel shifts keep the outline's position within the pixel grid, so its antialiasing
    // doesn't vary with the box.
    return m_path.translated(std::round(offset.x()), std::round(offset.y()));
}

void InkCaption::paint(QPainter &painter, const QRectF &box, const QColor &color, qreal margin) const
{
    shape();
    if (m_path.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(placed(box, margin));
    painter.restore();
}
