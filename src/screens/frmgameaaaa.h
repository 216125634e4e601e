// The menu screen: open one of the two drills, or leave the game.
#pragma once

#include "screen.h"

#include <vector>

// A screen beside the two drills that the menu opens too, with its button's
// caption and picture.
struct MenuEntry
{
    const char *caption; // UTF-8
    const char *picture; // resource path
    const char *screen;  // the screen's name, as the runtime knows it
};

class frmgameAAAA : public Screen
{
    Q_OBJECT
public:
    static constexpr char Name[] = "frmgameAAAA";
    // With entries, a column of buttons for them beside the game's own.
    explicit frmgameAAAA(FormRuntime &runtime, std::vector<MenuEntry> entries = {});

    static const WindowRow &windowRow();
    static std::span<const ControlRow> layout();
    // The layout with the entries' buttons (Command5) and pictures (Image2),
    // in front of the photograph.
    static std::vector<ControlRow> layout(const std::vector<MenuEntry> &entries);

protected:
    void closedByFrame() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_entries;
};
