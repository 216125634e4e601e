// A label: opaque colour, caption centred, optional single-line border, and a
// position kept in twips as written (single precision), never snapped.
#pragma once

#include "inkcaption.h"
#include "twips.h"

#include <QLabel>

class Label : public QLabel
{
    Q_OBJECT
public:
    explicit Label(QWidget *parent);

    QString caption() const { return text(); }
    void setCaption(const QString &caption);
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor &color);
    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor &color);
    void setBorder(bool border);

    float twipsLeft() const { return m_twipsLeft; }
    float twipsTop() const { return m_twipsTop; }
    float twipsWidth() const { return m_twipsWidth; }
    float twipsHeight() const { return m_twipsHeight; }
    void setTwipsTop(float top);
    void setTwipsHeight(float height);
    void setTwips(float left, float top, float width, float height);
    // Where the window draws its twips: the label places itself anew, and
    // its border and the room around its caption follow the scale.
    void setMapping(const TwipsMapping &mapping);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void place();

    float m_twipsLeft = 0, m_twipsTop = 0, m_twipsWidth = 0, m_twipsHeight = 0;
    TwipsMapping m_mapping;
    QColor m_backColor = Qt::white;
    QColor m_foreColor = Qt::black;
    bool m_border = false;
    bool m_pressed = false;
    InkCaption m_ink;
};
