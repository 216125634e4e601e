// What a screen asks of the runtime that shows it: the game's one mode, the
// scale a window of its own draws at, whether to draw ahead. FormRuntime
// answers; a screen knows it by this alone.
#pragma once

class FormRuntime;

class ScreenRuntime
{
public:
    // The runtime as a whole, for a screen's own handlers (showing another
    // screen, the way out).
    virtual FormRuntime &forms() = 0;

    // Full screen is the game's mode, not one window's.
    virtual bool isFullScreen() const = 0;
    virtual void setFullScreen(bool on) = 0;
    // Brings every shown screen to the mode, unless a change of one is
    // still on its way: each screen calls it again as its change is answered.
    virtual void followMode() = 0;
    // The scale a window of its own draws at (FormRuntime::setWindowedScale).
    virtual double windowedScale() const = 0;
    // Whether a screen draws ahead what its first full-screen frame costs
    // most (Screen::prepareFullScreen).
    virtual bool drawsAhead() const = 0;

protected:
    ~ScreenRuntime() = default;
};
