// A picture control: shows its picture at natural size or stretched to its
// box, with an optional single-line border.
#pragma once

#include "twipscontrol.h"

#include <QPixmap>
#include <QWidget>

class Picture : public QWidget, public TwipsControl
{
    Q_OBJECT
public:
    explicit Picture(QWidget *parent);

    void setPicture(const QPixmap &pixmap, bool stretch);
    const QPixmap &picture() const { return m_pixmap; }
    void setBorder(bool border) { m_border = border; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_pixmap;
    bool m_stretch = false;
    bool m_border = false;
};
