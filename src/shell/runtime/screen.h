// A screen: one top-level window with its controls, built from its layout.
#pragma once

#include "focuskeeper.h"
#include "layout.h"
#include "screenbuilder.h"
#include "twips.h"

#include <QBasicTimer>
#include <QPixmap>
#include <QWidget>

#include <span>

class Button;
class FormRuntime;
class ScreenRuntime;

class Screen : public QWidget, public FocusKeeper
{
    Q_OBJECT
public:
    Screen(ScreenRuntime &runtime, const WindowRow &form, std::span<const ControlRow> layout);
    ~Screen() override;

    QString name() const { return objectName(); }
    FormRuntime &runtime() const;

    // A control by its name and, for a member of a control array, its index.
    // A name or index that the layout lacks, or a control of another kind, is
    // a mistake in the game: it stops the program here, naming all three.
    template<class T>
    T *control(const char *name, int index = NotArray) const
    {
        QObject *found = m_built.byName.value(controlKey(name, index));
        T *c = qobject_cast<T *>(found);
        if (!c)
            noSuchControl(name, index, T::staticMetaObject.className(), found);
        return c;
    }

    // Moves the keyboard focus to a button. When the focus comes from another
    // control, the button's GotFocus handler runs before this returns, also
    // while the window is hidden from view or not the active window.
    void SetFocus(Button *button) override;
    Button *focusedButton() const { return m_focused; }
    // The focusable control with the lowest tab index.
    Button *firstInTabOrder() const { return m_built.tabOrder.isEmpty() ? nullptr : m_built.tabOrder.first(); }

    // Used by the toolkit layer: a focus move the platform made (Tab, mouse).
    void noteFocus(Button *button) override;
    // The platform gave the focus back on activation: no focus move.
    void syncFocus(Button *button) override;
    // What UnloadScreen does first: out of sight, timers dead.
    void unload();

    // Brings the window to the game's mode (FormRuntime::isFullScreen). Full
    // screen: it covers its screen and draws its whole client area scaled to
    // fit, centred. Windowed: its own size and place again. One change at a
    // time goes to the window manager: while it has not answered one, the
    // game's windows wait (FormRuntime::followMode), and then follow the
    // mode as it is by then, so that any number of changes meanwhile fold
    // into at most one more.
    void followMode();
    // The mode the window was last put in (or is on its way to).
    bool isFullScreenMode() const { return m_fullScreen; }
    // Whether a change is on its way, not yet answered.
    bool isChangingMode() const { return m_modeStep != ModeStep::None; }
    // How the window draws its twips now; every control re-places itself
    // from its twips box when it changes.
    const TwipsMapping &mapping() const { return m_mapping; }
    void setMapping(const TwipsMapping &mapping);
    // The client area of the layout at scale 1, and where it is drawn now.
    QSize clientSize() const { return m_clientSize; }
    // How a window of its own draws: at the game's windowed scale, from its top left.
    TwipsMapping windowedMapping() const;
    QRect stage() const;
    // Makes ahead what drawing full screen on the window's screen costs most
    // (see TwipsControl::prepareMapping), so that the first frame after F11
    // finds it done: done a while after the window's first frame.
    void prepareFullScreen();

    // The 16-bit loop index of ExitAll when this screen's exit button runs it.
    qint16 ExitIndex = 0;

protected:
    // What closing the window through its frame does.
    virtual void closedByFrame() = 0;

    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    using Placed = BuiltControls::Placed;

    [[noreturn]] void noSuchControl(const char *controlName, int index, const char *kind,
                                    const QObject *found) const;
    void place(const Placed &placed);
    bool fullScreenKey(QKeyEvent *event);
    // What a change of mode waits for: full screen covering the screen, the
    // window manager's windowed place, then the window's own.
    enum class ModeStep { None, Entering, Leaving, Placing };
    void askWindowState(bool fullScreen);
    void awaitMode(ModeStep step);
    void checkMode();

    ScreenRuntime &m_runtime;
    BuiltControls m_built;
    Button *m_focused = nullptr;
    QPixmap m_background;
    bool m_unloaded = false;
    bool m_prepared = false; // prepareFullScreen is on its way or done
    double m_twipsClientWidth, m_twipsClientHeight;
    QSize m_clientSize;
    TwipsMapping m_mapping;
    bool m_fullScreen = false;
    quint64 m_fullScreenKeyReleased = 0; // when F11 last went up
    QRect m_windowed; // the window's own place and size, kept for leaving full screen
    bool m_windowedKnown = false; // shown in it, not only given it
    bool m_windowedSettled = true; // shown windowed, no change on its way
    ModeStep m_modeStep = ModeStep::None;
    QBasicTimer m_modeWatch; // looks for the answer while a change is on its way
    int m_modeLooks = 0;
    int m_unanswered = 0; // changes in a row the window manager left unanswered
};
