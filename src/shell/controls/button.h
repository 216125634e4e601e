// A button of the graphical style: painted in its own colour, caption centred.
#pragma once

#include "focuskeeper.h"
#include "inkcaption.h"
#include "twipscontrol.h"

#include <QImage>
#include <QPushButton>

class Button : public QPushButton, public TwipsControl
{
    Q_OBJECT
public:
    // A button of that window, whose focus that keeper keeps.
    Button(QWidget *window, FocusKeeper &focus);

    QString caption() const { return text(); }
    void setCaption(const QString &caption);
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor &color);
    // Esc anywhere on the screen clicks the button marked Cancel.
    bool isCancel() const { return m_cancel; }
    void setCancel(bool cancel) { m_cancel = cancel; }
    int tabIndex() const { return m_tabIndex; }
    void setTabIndex(int index) { m_tabIndex = index; }

    // The caption shaped ahead in its font at that mapping's scale.
    void prepareMapping(const TwipsMapping &mapping, const QRegion &painted, QImage &canvas) override;

signals:
    // The button received the keyboard focus (GotFocus). Clicks arrive as
    // QAbstractButton::clicked, after the focus when a click brings it.
    void focusGained();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Everything a button's pixels depend on.
    struct Look
    {
        QSize size;
        double scale = 0;
        bool sunken = false, focus = false, enabled = false;
        QColor back, text;
        QString caption;
        QFont font;
        bool operator==(const Look &) const = default;
    };
    Look lookAt(const TwipsMapping &mapping) const;
    void draw(QPainter &painter, const Look &look) const;

    FocusKeeper &m_focus;
    QColor m_backColor;
    bool m_cancel = false;
    int m_tabIndex = -1;
    InkCaption m_ink;
    // The button drawn ahead at full screen's mapping: copied from there
    // while it looks just so, since filling its caption's outline is most
    // of what a big button costs. Drawn on a canvas of the full-screen
    // window's size at its place there, as the window's own paint draws it,
    // so that the pixels are the same to the last bit.
    struct Prepared
    {
        Look look;
        QPoint at;     // where in the window
        QSize window;  // of which size
        QImage image;
    } m_prepared;
};
