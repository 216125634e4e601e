// The one builder that turns layout rows into controls; the only code that
// knows which Qt class stands behind each kind of control.
#pragma once

#include "layout.h"

#include <QHash>
#include <QList>
#include <QString>

#include <span>
#include <vector>

class Button;
class FocusKeeper;
class QObject;
class QWidget;
class Timer;
class TwipsControl;

// A window's controls, as its layout made them.
struct BuiltControls
{
    struct Placed
    {
        QWidget *widget;
        TwipsControl *control;
    };

    QHash<QString, QObject *> byName; // by controlKey
    QList<Button *> tabOrder;         // the focusable controls, lowest tab index first
    QList<Timer *> timers;
    Button *cancel = nullptr; // the button Esc clicks, if any
    // Every control drawn in the window, placed anew whenever its mapping
    // changes.
    std::vector<Placed> placed;
};

// What a control is known by: its name and, for a member of a control
// array, its index.
QString controlKey(const char *name, int index);

// Makes the controls the rows describe on the window, stacked and in tab
// order; the keeper keeps its buttons' focus.
BuiltControls buildControls(QWidget *window, FocusKeeper &focus, std::span<const ControlRow> layout);
