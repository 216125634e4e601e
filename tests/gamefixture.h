// A game as the program starts it: the runtime, its three screens registered
// and the menu shown. Tests open drills through it and drive their handlers.
#pragma once

#include "button.h"
#include "drillscreen.h"
#include "formruntime.h"
#include "frmg15.h"
#include "frmgameaaaa.h"
#include "frmgameb.h"
#include "label.h"
#include "picture.h"
#include "screens.h"
#include "textfield.h"
#include "timer.h"

#include <QSignalSpy>

#include <memory>

struct Game
{
    FormRuntime runtime;

    Game()
    {
        registerScreens(runtime);
        runtime.ShowScreen(QString::fromLatin1(frmgameAAAA::Name));
    }

    Screen *menu() const { return runtime.screen(QString::fromLatin1(frmgameAAAA::Name)); }

    DrillScreen *open(const QString &name)
    {
        return static_cast<DrillScreen *>(runtime.ShowScreen(name));
    }

    // Fall ticks until one has just begun a new turn; false when a turn's
    // worth of ticks and more brought none.
    [[nodiscard]] static bool tickToNewTurn(DrillScreen *d)
    {
        QSignalSpy began(d, &DrillScreen::turnBegan);
        for (int guard = 0; guard < GiveUpAfter && began.isEmpty(); ++guard)
            d->fallTimer()->tick();
        return !began.isEmpty();
    }

    // Fall ticks until the target rests past the bottom line; false when it
    // never got there.
    [[nodiscard]] static bool tickPastLine(DrillScreen *d)
    {
        for (int guard = 0; guard < GiveUpAfter && d->target()->twipsTop() <= BottomLine; ++guard)
            d->fallTimer()->tick();
        return d->target()->twipsTop() > BottomLine;
    }

    // A turn takes six ticks; twenty without the state looked for is a fault.
    static constexpr int GiveUpAfter = 20;
};

inline QString utf(const char *s)
{
    return QString::fromUtf8(s);
}
