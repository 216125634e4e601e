// A picture control: shows its picture at natural size or stretched to its
// box, with an optional single-line border.
#pragma once

#include "twipscontrol.h"

#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

class Picture : public QWidget, public TwipsControl
{
    Q_OBJECT
public:
    explicit Picture(QWidget *parent);

    void setPicture(const QPixmap &pixmap, bool stretch);
    const QPixmap &picture() const { return m_pixmap; }
    void setBorder(bool border) { m_border = border; }

    // A stretched picture is scaled ahead for that mapping, as much of it as
    // a whole repaint there paints.
    void prepareMapping(const TwipsMapping &mapping, const QRegion &painted) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawStretched(QPainter &painter, const QRect &box) const;

    QPixmap m_pixmap;
    bool m_stretch = false;
    bool m_border = false;
    // The stretched picture scaled ahead: drawn as it is when a paint of that
    // size covers just that region. Smooth scaling steps through each run of
    // pixels from where the run starts, so another region (a part repainted,
    // a control in front moved) could differ in the last bit: that is drawn
    // from the picture itself, as always.
    struct Scaled
    {
        QSize size;
        QRegion painted;
        QImage image; // the painted region's bounding rectangle
        QPoint at;
    } m_scaled;
};
