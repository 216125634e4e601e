// The menu screen: open one of the two drills, or leave the game.
#include "frmgameaaaa.h"

#include "button.h"
#include "formruntime.h"
#include "frmg15.h"
#include "frmgameb.h"
#include "picture.h"
#include "pictures.h"

#include <QMouseEvent>

#include <array>

namespace {

// Builds the menu from a table of control rows and ties its buttons to the runtime. Without
// entries the Screen base gets the fixed table; with them, layout(entries) adds a picture and a
// button for each, which the constructor and eventFilter find again by the entry's index. Drill
// and entry buttons show a screen by name, while Command3 and closing the frame both end in
// ExitAll.
constexpr Typeface Credit{fonts::TraditionalArabic, 15.75, true};
constexpr Typeface Big{fonts::TraditionalArabic, 21.75, true};
constexpr unsigned Rtl = flag::RightToLeft;

// The photograph must stay the last row: layout(entries) relies on that to put the entries in
// front of it.
constexpr std::array Layout{
    row::button("Command4", NotArray, "إعداد الأستاذ/ فريق لعبة حروف", 0x808000, 3360, 4320, 4515, 1035, Credit, 3, Rtl),
    row::button("Command3", NotArray, "خروج", 0x808000, 4680, 3480, 1995, 795, Big, 2, Rtl),
    row::button("Command2", NotArray, "الحروف", 0x404000, 4740, 1680, 1995, 795, Big, 1, Rtl),
    row::button("Command1", NotArray, "الحركات", 0x804040, 4740, 2580, 1995, 795, Big, 0, Rtl),
    row::picture("Image1", NotArray, pictures::menuPhoto, 0, -120, 11340, 8265, flag::Stretch, "صورة"),
};

// The entries' column, left of the game's own buttons and as tall, wide
// enough for a caption of three words in the same font; each picture left
// of its button (a button is drawn in front of any picture).
constexpr float EntryLeft = 1200, EntryWidth = 3300, EntryHeight = 795;
// The same tops as Command2, Command1 and Command3, so each entry lines up with a game button. The
// number of tops is also the limit on entries.
constexpr float EntryTops[] = {1680, 2580, 3480};
// The picture ends at 300 + 795 = 1095, which leaves 105 twips before the button at 1200.
constexpr float PictureSize = 795, PictureLeft = 300;
// The game's own buttons hold tab indexes 0 to 3.
constexpr int EntryFirstTab = 4;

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

std::vector<ControlRow> frmgameAAAA::layout(const std::vector<MenuEntry> &entries)
{
    // Checked before any top is read; qFatal ends the program, so a fourth entry never indexes
    // past the array.
    if (entries.size() > std::size(EntryTops))
        qFatal("huruf: the menu has room for %d entries, not %d", int(std::size(EntryTops)), int(entries.size()));
    std::vector<ControlRow> rows(Layout.begin(), Layout.end() - 1);
    for (int i = 0; i < int(entries.size()); ++i) {
        const float top = EntryTops[i];
        rows.push_back(row::picture("Image2", i, entries[i].picture, PictureLeft, top, PictureSize, PictureSize,
                                    flag::Stretch, "صورة"));
        rows.push_back(row::button("Command5", i, entries[i].caption, 0x404000, EntryLeft, top, EntryWidth,
                                   EntryHeight, Big, EntryFirstTab + i, Rtl));
    }
    rows.push_back(Layout.back());
    return rows;
}

// The rows made by layout(entries) are a temporary that is gone once the Screen constructor
// returns, so a span over them is good only during that call.
frmgameAAAA::frmgameAAAA(FormRuntime &runtime, std::vector<MenuEntry> entries)
    : Screen(runtime, Form, entries.empty() ? std::span<const ControlRow>(Layout) : layout(entries)),
      m_entries(int(entries.size()))
{
    for (int i = 0; i < int(entries.size()); ++i) {
        control<Picture>("Image2", i)->installEventFilter(this);
        // The lambda holds its own copy of the screen's name, since entries does not outlive the
        // constructor; only their count is kept.
        connect(control<Button>("Command5", i), &Button::clicked, this,
                [this, screen = QString::fromLatin1(entries[i].screen)] { this->runtime().ShowScreen(screen); });
    }
    connect(control<Button>("Command1"), &Button::clicked, this,
            [this] { this->runtime().ShowScreen(QString::fromLatin1(frmg15::Name)); });
    connect(control<Button>("Command2"), &Button::clicked, this,
            [this] { this->runtime().ShowScreen(QString::fromLatin1(frmgameB::Name)); });
    connect(control<Button>("Command3"), &Button::clicked, this,
            [this] { ExitAll(this->runtime(), ExitIndex); });
}

bool frmgameAAAA::eventFilter(QObject *watched, QEvent *event)
{
    // An entry's picture is part of its button: a click on it clicks the button.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        for (int i = 0; i < m_entries; ++i)
            if (watched == control<Picture>("Image2", i)) {
                // click() emits clicked, so the picture takes the same route to ShowScreen as the
                // button; returning true keeps the release from the picture itself.
                control<Button>("Command5", i)->click();
                return true;
            }
    return Screen::eventFilter(watched, event);
}

void frmgameAAAA::closedByFrame()
{
    ExitAll(runtime(), ExitIndex);
}
