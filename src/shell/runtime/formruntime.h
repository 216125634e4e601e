// The screens of the program: loaded on first use, shown or hidden, unloaded
// only on the way out; one instance of each, reachable from every handler.
#pragma once

#include "screenruntime.h"

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class Screen;

class FormRuntime : public QObject, public ScreenRuntime
{
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<Screen>(FormRuntime &)>;

    FormRuntime();
    ~FormRuntime() override;

    FormRuntime &forms() override { return *this; }

    void registerScreen(const QString &name, Factory factory);
    // The screen the program opens with, and the one a screen's "back" returns to.
    void setStartScreen(const QString &name) { m_startScreen = name; }
    const QString &startScreen() const { return m_startScreen; }

    // Loads the screen on first use, shows it modelessly and activates it. A
    // screen shown for the first time is centred on the display with its
    // frame (placeFrame) and its first control in tab order takes the focus;
    // one shown again that was moved wholly off the displays comes back.
    Screen *ShowScreen(const QString &name);
    void HideScreen(Screen *screen);
    // The loaded screens, hidden ones included, in load order.
    const QList<Screen *> &LoadedScreens() const { return m_loaded; }
    // Destroys the screen; a handler of it that is running goes on to its end.
    void UnloadScreen(Screen *screen);
    // Ends the program at once with status 0, whatever the windows think.
    void EndProgram();

    // Full screen is the game's mode, not one window's: it goes with every
    // shown screen at once and with each screen shown later.
    void setFullScreen(bool on) override;
    bool isFullScreen() const override { return m_fullScreen; }
    // The scale a window of its own draws at: 1, or below 1 where the screen
    // is to show the game smaller (QT_SCALE_FACTOR under 1, which the toolkit
    // itself cannot draw). Set before the first screen is loaded.
    void setWindowedScale(double scale) { m_windowedScale = scale; }
    double windowedScale() const override { return m_windowedScale; }
    // Whether each screen draws ahead what its first full-screen frame costs
    // most, a while after its first frame (Screen::prepareFullScreen): the
    // program does; tests compare with screens that do not.
    void setDrawAhead(bool on) { m_drawAhead = on; }
    bool drawsAhead() const override { return m_drawAhead; }

    // Brings every shown screen to the mode, unless a change of one is
    // still on its way: each screen calls it again as its change is answered.
    void followMode() override;

    // The loaded screen of that name, or nullptr.
    Screen *screen(const QString &name) const;
    bool hasEnded() const { return m_ended; }

signals:
    void screenUnloaded(const QString &name);
    void programEnded();

private:
    void disposeUnloaded();

    std::map<QString, Factory> m_factories;
    QList<Screen *> m_loaded;
    std::vector<std::unique_ptr<Screen>> m_owned;
    std::vector<std::unique_ptr<Screen>> m_unloaded;
    QString m_startScreen;
    QMargins m_frameMargins; // the window manager's frame, once seen
    bool m_ended = false;
    bool m_fullScreen = false;
    double m_windowedScale = 1.0;
    bool m_drawAhead = true;
};

// Where a window's frame of that size goes on the display's available area
// (the part panels leave free): centred where it fits; where it does not,
// with its top-left corner on the area, so that nothing starts off-screen.
QPoint placeFrame(const QRect &area, const QSize &frame);

// Every exit button: unload from the last loaded screen to the first, then end.
void ExitAll(FormRuntime &runtime, qint16 &exitIndex);
