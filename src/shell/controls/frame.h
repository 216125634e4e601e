// A frame: an unfilled rectangle outline, its lines drawn inside its box.
#pragma once

#include "twipscontrol.h"

#include <QWidget>

class QPainter;

// A solid outline `width` pixels wide, inside box: the frame's solid line and
// the single-line border of labels and pictures.
void drawOutline(QPainter &painter, const QRect &box, int width, const QColor &color);
// The single-line black border at scale s.
void drawBorder(QPainter &painter, const QRect &box, double scale);

class Frame : public QWidget, public TwipsControl
{
    Q_OBJECT
public:
    explicit Frame(QWidget *parent);

    void setLine(const QColor &color, int widthPixels, bool dotted);
    // The width drawn: the line's own at scale 1, s times as wide at scale s,
    // its dots and gaps with it.
    int drawnLineWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = Qt::black;
    int m_width = 1;
    bool m_dotted = false;
};
