// Screen layouts as data: one row per control, in the screen's control order,
// positions in twips as the screen definitions write them.
#pragma once

#include "fonts.h"

#include <span>

enum class ControlKind { Button, Label, TextField, Picture, Frame, Timer };

namespace flag {
enum : unsigned {
    Hidden = 1u << 0,
    Disabled = 1u << 1,
    Cancel = 1u << 2,      // Esc clicks it
    Border = 1u << 3,      // single-line border
    Stretch = 1u << 4,     // picture stretched to the control's box
    Dotted = 1u << 5,      // frame line style
    RightToLeft = 1u << 6, // right-to-left reading order
};
}

// #RRGGBB, or Default for the toolkit's ordinary colour.
using Rgb = int;
inline constexpr Rgb Default = -1;
inline constexpr int NoTab = -1;
inline constexpr int NotArray = -1;

struct ControlRow
{
    ControlKind kind;
    const char *name;
    int index;           // member of a control array, or NotArray
    const char *caption; // UTF-8; caption of a button or label, text of a field
    Rgb back;            // background; the line colour of a frame
    Rgb fore;            // text colour
    float twipsLeft, twipsTop, twipsWidth, twipsHeight;
    Typeface font;
    int tabIndex;
    unsigned flags;
    const char *picture = nullptr; // resource path of a picture control
    const char *role = nullptr;    // accessible name for a control without caption
    int interval = 0;              // timer interval, ms
    int lineWidth = 0;             // frame line width, pixels
};

// The window itself: the first row of a screen's layout.
struct WindowRow
{
    const char *name;  // the screen's name, as the runtime knows it
    const char *title; // UTF-8
    float twipsClientWidth, twipsClientHeight;
    Rgb back;
    const char *icon;
    const char *backgroundPicture = nullptr; // drawn at natural size, top left
};

// One constructor per kind, so that each row of a table reads like its source.
namespace row {

constexpr ControlRow button(const char *name, int index, const char *caption, Rgb back,
                            float twipsLeft, float twipsTop, float twipsWidth, float twipsHeight,
                            Typeface font, int tab, unsigned flags = flag::RightToLeft)
{
    return {ControlKind::Button, name, index, caption, back, Default,
            twipsLeft, twipsTop, twipsWidth, twipsHeight, font, tab, flags};
}

constexpr ControlRow label(const char *name, int index, const char *caption, Rgb back, Rgb fore,
                           float twipsLeft, float twipsTop, float twipsWidth, float twipsHeight,
                           Typeface font, int tab, unsigned flags)
{
    return {ControlKind::Label, name, index, caption, back, fore,
            twipsLeft, twipsTop, twipsWidth, twipsHeight, font, tab, flags};
}

constexpr ControlRow textField(const char *name, const char *text, Rgb back,
                               float twipsLeft, float twipsTop, float twipsWidth, float twipsHeight,
                               Typeface font, int tab, unsigned flags, const char *role)
{
    return {ControlKind::TextField, name, NotArray, text, back, Default,
            twipsLeft, twipsTop, twipsWidth, twipsHeight, font, tab, flags, nullptr, role};
}

constexpr ControlRow timer(const char *name, int interval, unsigned flags = flag::Disabled)
{
    return {ControlKind::Timer, name, NotArray, nullptr, Default, Default,
            0, 0, 0, 0, {}, NoTab, flags, nullptr, nullptr, interval};
}

constexpr ControlRow picture(const char *name, int index, const char *picture,
                             float twipsLeft, float twipsTop, float twipsWidth, float twipsHeight,
                             unsigned flags, const char *role)
{
    return {ControlKind::Picture, name, index, nullptr, Default, Default,
            twipsLeft, twipsTop, twipsWidth, twipsHeight, {}, NoTab, flags, picture, role};
}

constexpr ControlRow frame(const char *name, Rgb line, float twipsLeft, float twipsTop,
                           float twipsWidth, float twipsHeight, int lineWidth, unsigned flags)
{
    return {ControlKind::Frame, name, NotArray, nullptr, line, Default,
            twipsLeft, twipsTop, twipsWidth, twipsHeight, {}, NoTab, flags, nullptr, "إطار", 0,
            lineWidth};
}

} // namespace row
