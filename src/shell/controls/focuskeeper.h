// What keeps the keyboard focus among a window's buttons: a button tells it
// of each focus move it sees, and asks it to move the focus where a press
// puts it. The window holding the buttons (a Screen) is one.
#pragma once

class Button;

class FocusKeeper
{
public:
    // Moves the keyboard focus to the button; its GotFocus handler runs
    // before this returns when the focus comes from another control.
    virtual void SetFocus(Button *button) = 0;
    // A focus move the platform made (Tab, mouse).
    virtual void noteFocus(Button *button) = 0;
    // The platform gave the focus back on activation: no focus move.
    virtual void syncFocus(Button *button) = 0;

protected:
    ~FocusKeeper() = default;
};
