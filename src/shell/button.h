// A button of the graphical style: painted in its own colour, caption centred.
#pragma once

#include "inkcaption.h"
#include "twipscontrol.h"

#include <QPushButton>

class Screen;

class Button : public QPushButton, public TwipsControl
{
    Q_OBJECT
public:
    explicit Button(Screen *screen);

    QString caption() const { return text(); }
    void setCaption(const QString &caption);
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor &color);
    // Esc anywhere on the screen clicks the button marked Cancel.
    bool isCancel() const { return m_cancel; }
    void setCancel(bool cancel) { m_cancel = cancel; }
    int tabIndex() const { return m_tabIndex; }
    void setTabIndex(int index) { m_tabIndex = index; }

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
    Screen *m_screen;
    QColor m_backColor;
    bool m_cancel = false;
    int m_tabIndex = -1;
    InkCaption m_ink;
};
