// A caption shaped once, when it is first drawn or measured, and drawn
// centred on its ink.
#include "inkcaption.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {
// More fonts than a window's and full screen's are a scale being tried out
// (tests, a screen changed): the oldest goes.
constexpr int KeptShapes = 4;
} // namespace

void InkCaption::set(const QString &text, const QFont &font, Qt::LayoutDirection direction)
{
    // A font change alone keeps the shapes: each is stored with its font, so going back to an
    // earlier font finds its shape again.
    if (text != m_text || direction != m_direction)
        m_shapes.clear();
    m_text = text;
    m_font = font;
    m_direction = direction;
}

void InkCaption::prepare(const QFont &font) const
{
    shapeIn(font);
}

const InkCaption::Shape &InkCaption::shape() const
{
    return shapeIn(m_font);
}

// The reference returned points into m_shapes, so use it before the next call that may add, drop
// or clear shapes.
const InkCaption::Shape &InkCaption::shapeIn(const QFont &font) const
{
    for (const Shape &s : m_shapes)
        if (s.font == font)
            return s;
    // Dropping before adding keeps the list at four at most. A hit does not move a shape back, so
    // the one shaped first goes, even if it was just used.
    if (m_shapes.size() >= KeptShapes)
        m_shapes.removeFirst();
    Shape &shaped = m_shapes.emplaceBack(Shape{font, {}, {}});
    if (!m_text.isEmpty()) {
        // Shape the whole caption as one run so that letters join and marks
        // sit on their letters.
        QTextLayout layout(m_text, font);
        QTextOption option;
        option.setTextDirection(m_direction);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // Only one line is created, so it must be wide enough never to wrap: text past a break
        // would be lost.
        line.setLineWidth(1e6);
        layout.endLayout();
        line.setPosition(QPointF(0, 0));
        const auto runs = layout.glyphRuns();
        for (const QGlyphRun &run : runs) {
            const QRawFont raw = run.rawFont();
            const auto glyphs = run.glyphIndexes();
            const auto positions = run.positions();
            // Each glyph's outline is drawn around its own origin; its position in the run moves
            // it into place.
            for (int i = 0; i < glyphs.size(); ++i)
                shaped.path.addPath(raw.pathForGlyph(glyphs[i]).translated(positions[i]));
        }
    }
    shaped.ink = shaped.path.boundingRect();
    return shaped;
}

QPainterPath InkCaption::placed(const QRectF &box, qreal margin) const
{
    return placed(shape(), box, margin);
}

QPainterPath InkCaption::placed(const Shape &shaped, const QRectF &box, qreal margin)
{
    const auto &[font, path, ink] = shaped;
    if (path.isEmpty())
        return {};
    const QRectF room = box.adjusted(margin, margin, -margin, -margin);
    // Capped at 1, so a caption is never enlarged. Ink of 120 by 30 in a box of 100 by 40 with
    // margin 3 has room for 94 by 34: min(1, 0.78, 1.13) gives 0.78.
    const qreal scale = std::min({qreal(1), room.width() / ink.width(), room.height() / ink.height()});
    if (scale < 1) {
        QTransform t;
        // A point goes through these in reverse order: ink centre to the origin, scaled there,
        // then out to the centre of the room.
        t.translate(room.center().x(), room.center().y());
        t.scale(scale, scale);
        t.translate(-ink.center().x(), -ink.center().y());
        return t.map(path);
    }
    const QPointF offset = box.center() - ink.center();
    return path.translated(std::round(offset.x()), std::round(offset.y()));
}

void InkCaption::paint(QPainter &painter, const QRectF &box, const QColor &color, qreal margin) const
{
    paintIn(m_font, painter, box, color, margin);
}

void InkCaption::paintIn(const QFont &font, QPainter &painter, const QRectF &box, const QColor &color,
                         qreal margin) const
{
    const Shape &shaped = shapeIn(font);
    if (shaped.path.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(placed(shaped, box, margin));
    painter.restore();
}
