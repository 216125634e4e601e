// A frame: an unfilled rectangle outline, its lines drawn inside its box.
#pragma once

#include <QWidget>

class Frame : public QWidget
{
    Q_OBJECT
public:
    explicit Frame(QWidget *parent);

    void setLine(const QColor &color, int widthPixels, bool dotted);
    QColor lineColor() const { return m_color; }
    int lineWidth() const { return m_width; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = Qt::black;
    int m_width = 1;
    bool m_dotted = false;
};
