// A label: opaque colour, caption centred, optional single-line border, and a
// position kept in twips as written (single precision), never snapped.
#pragma once

#include "inkcaption.h"
#include "twipscontrol.h"

#include <QLabel>

class Label : public QLabel, public TwipsControl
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

    // A handler moves a label by its twips; its border and the room around
    // its caption follow the scale.
    float twipsLeft() const { return twips().left; }
    float twipsTop() const { return twips().top; }
    float twipsWidth() const { return twips().width; }
    float twipsHeight() const { return twips().height; }
    void setTwipsTop(float top);
    void setTwipsHeight(float height);

    // The caption shaped ahead in its font at that mapping's scale.
    void prepareMapping(const TwipsMapping &mapping, const QRegion &painted, QImage &canvas) override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QColor m_backColor = Qt::white;
    QColor m_foreColor = Qt::black;
    bool m_border = false;
    bool m_pressed = false;
    InkCaption m_ink;
};
