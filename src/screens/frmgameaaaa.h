// The menu screen: open one of the two drills, or leave the game.
#pragma once

#include "screen.h"

class frmgameAAAA : public Screen
{
    Q_OBJECT
public:
    static constexpr char Name[] = "frmgameAAAA";
    explicit frmgameAAAA(FormRuntime &runtime);

    static const WindowRow &windowRow();
    static std::span<const ControlRow> layout();

protected:
    void closedByFrame() override;
};
