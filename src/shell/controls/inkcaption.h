// A caption shaped once, when it is first drawn or measured, and drawn
// centred on its ink.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;

// Naskh fonts have line boxes far taller than their letters, taller than some
// of the game's labels; centring the line box would push marks out of the
// label. Centring the glyphs' own outline keeps the letter and its mark whole
// and in the middle of the label.
class InkCaption
{
public:
    // Shaping waits until the caption is needed: a screen sets many captions
    // while it is built and replaces some before it is ever shown.
    void set(const QString &text, const QFont &font, Qt::LayoutDirection direction);
    // Shapes the caption in another font now, so that drawing it in that
    // font later (full screen's, say) finds it shaped.
    void prepare(const QFont &font) const;
    // The outline placed centred in box, its offset snapped to whole pixels.
    // A caption wider or taller than the box less margin on each side is
    // drawn smaller to fit: a stand-in font may be wider than the one the
    // layout was made for, and a cut letter is worse than a smaller one.
    QPainterPath placed(const QRectF &box, qreal margin = 0) const;
    void paint(QPainter &painter, const QRectF &box, const QColor &color, qreal margin = 0) const;
    // The same in another font than the current one (a control drawn ahead
    // at another scale).
    void paintIn(const QFont &font, QPainter &painter, const QRectF &box, const QColor &color,
                 qreal margin = 0) const;

private:
    struct Shape
    {
        QFont font;
        QPainterPath path;
        QRectF ink;
    };
    // The caption in the current font, shaped on first use.
    const Shape &shape() const;
    const Shape &shapeIn(const QFont &font) const;
    static QPainterPath placed(const Shape &shaped, const QRectF &box, qreal margin);

    QString m_text;
    QFont m_font;
    Qt::LayoutDirection m_direction = Qt::LeftToRight;
    // The caption as shaped in each font it was drawn in (a window's and
    // full screen's), so that F11 back and forth shapes nothing again; a new
    // text or direction starts afresh.
    mutable QList<Shape> m_shapes;
};
