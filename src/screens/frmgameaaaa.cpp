// The menu screen: open one of the two drills, or leave the game.
#include "frmgameaaaa.h"

#include "button.h"
#include "formruntime.h"
#include "frmg15.h"
#include "frmgameb.h"
#include "pictures.h"

#include <array>

namespace {

constexpr Typeface Credit{fonts::TraditionalArabic, 15.75, true};
constexpr Typeface Big{fonts::TraditionalArabic, 21.75, true};
constexpr unsigned Rtl = flag::RightToLeft;

// A constant array is enough here, as no rows are computed; layout() can hand out a span over it
// without building anything.
constexpr std::array Layout{
    row::button("Command4", NotArray, "إعداد الأستاذ/ فريق لعبة حروف", 0x808000, 3360, 4320, 4515, 1035, Credit, 3, Rtl),
    row::button("Command3", NotArray, "خروج", 0x808000, 4680, 3480, 1995, 795, Big, 2, Rtl),
    row::button("Command2", NotArray, "الحروف", 0x404000, 4740, 1680, 1995, 795, Big, 1, Rtl),
    row::button("Command1", NotArray, "الحركات", 0x804040, 4740, 2580, 1995, 795, Big, 0, Rtl),
    row::picture("Image1", NotArray, pictures::menuPhoto, 0, -120, 11340, 8265, flag::Stretch, "صورة"),
};

// The name must come from frmgameAAAA::Name, and the constructor hands this same row to the base
// class.
constexpr WindowRow Form{frmgameAAAA::Name, "اختر لعبة    مع تحياتي / فريق لعبة حروف",
                          11370, 6705, 0xC0C0C0, pictures::pencil, pictures::palms};

} // namespace

const WindowRow &frmgameAAAA::windowRow()
{
    return Form;
}

std::span<const ControlRow> frmgameAAAA::layout()
{
    return Layout;
}

frmgameAAAA::frmgameAAAA(FormRuntime &runtime)
    : Screen(runtime, Form, Layout)
{
    // Inside the constructor, runtime alone means the parameter, so the handlers write
    // this->runtime() to reach the accessor when the click comes. Passing this as the context ends
    // each connection with the screen.
    connect(control<Button>("Command1"), &Button::clicked, this,
            [this] { this->runtime().ShowScreen(QString::fromLatin1(frmg15::Name)); });
    // The button numbers run against the layout: Command2 stands above Command1 and opens the
    // letter drill, while Command1 opens the vowel marks.
    connect(control<Button>("Command2"), &Button::clicked, this,
            [this] { this->runtime().ShowScreen(QString::fromLatin1(frmgameB::Name)); });
    connect(control<Button>("Command3"), &Button::clicked, this,
            [this] { ExitAll(this->runtime(), ExitIndex); });
}

void frmgameAAAA::closedByFrame()
{
    // Closing the window by its frame takes the same way out as the exit button, because main
    // turns off quitting when the last window closes.
    ExitAll(runtime(), ExitIndex);
}
