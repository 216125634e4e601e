// The letter screen's window and controls as they are when it is loaded, one
// row per control in the screen's control order.
#include "frmgameb.h"

#include "piecerows.h"
#include "pictures.h"

namespace {

// Sizes are in points, and fonts::make turns them into whole pixels at 96 per inch: 15.75 * 96 /
// 72 gives 21 pixels at scale 1, and 20.25 gives 27.
constexpr Typeface F15{fonts::TraditionalArabic, 15.75, true};
constexpr Typeface F20{fonts::TraditionalArabic, 20.25, true};
constexpr Typeface F26{fonts::TraditionalArabic, 26.25, false};
constexpr Typeface F48{fonts::TraditionalArabic, 48, true};
constexpr Typeface F60{fonts::TraditionalArabic, 60, true};
// Names no family, so fonts::make hands back the application's own font, resized only when the
// scale is not 1.
constexpr Typeface Plain{};
constexpr unsigned Rtl = flag::RightToLeft;
// Red is the high byte and blue the low one, as 0xRRGGBB.
constexpr Rgb Black = 0x000000, White = 0xFFFFFF, Red = 0xFF0000, Blue = 0x8080FF;

// Rows follow the control order, not the places on screen: Command6 is the third row yet stands
// highest of the three speed buttons, at 3720 against 4380 and 4980. Sorting them by position
// would change the order the screen is built in. The index of a Command2 row picks its LetterGroup
// entry, and LoadGroup takes the group's colour from that selector, so a new colour here reaches
// the drill as well. Esc clicks Command4 because of its Cancel flag.
constexpr ControlRow Before[] = {
    row::button("Command8", NotArray, "متوسط", Blue, 9960, 4380, 1155, 615, F20, 22),
    row::button("Command7", NotArray, "بطيء", Blue, 9960, 4980, 1155, 615, F20, 21),
    row::button("Command6", NotArray, "سريع", Blue, 9960, 3720, 1155, 615, F20, 20),
    row::button("Command5", NotArray, "ابدأ", Blue, 9960, 2940, 1155, 615, F20, 19),
    row::button("Command4", NotArray, "رجوع", Blue, 120, 6780, 1455, 615, F20, 18, Rtl | flag::Cancel),
    row::button("Command3", NotArray, "خروج", Blue, 120, 7500, 1455, 615, F20, 17),
    row::button("Command1", NotArray, "كل الحروف", 0x808080, 3600, 5400, 1455, 555, F15, 16),
    row::timer("Timer1", 1000),
    row::textField("Text1", "0", Default, 2220, 480, 1695, 375, Plain, 15, flag::Hidden | Rtl, "عداد السقوط"),
    row::timer("Timer2", 1000),
    row::textField("Text4", "0", Default, 2220, 1020, 1695, 375, Plain, 14, flag::Hidden | Rtl, "عداد التقدم"),
    row::textField("Text2", "0", Default, 9900, 960, 1095, 735, F26, 13, flag::Disabled | Rtl, "الإجابات الصحيحة"),
    row::textField("Text3", "0", Default, 9900, 1680, 1095, 855, F26, 12, flag::Disabled | Rtl, "المحاولات"),
    row::button("Command2", 0, "مجموعة1", 0xC000C0, 3960, 360, 1035, 555, F15, 0),
    row::button("Command2", 1, "مجموعة 2", 0xC00000, 3960, 1020, 1035, 555, F15, 6),
    row::button("Command2", 2, "مجموعة 3", 0x804000, 3960, 1740, 1035, 555, F15, 5),
    row::button("Command2", 3, "مجموعة 4", 0x8080FF, 3960, 2400, 1035, 555, F15, 4),
    row::button("Command2", 4, "مجموعة 5", 0xFF8000, 3960, 3180, 1035, 555, F15, 3),
    row::button("Command2", 5, "مجموعة 6", 0x00C000, 3960, 3900, 1035, 555, F15, 2),
    row::button("Command2", 6, "مجموعة 7", 0x808000, 3960, 4620, 1035, 555, F15, 1),
};
// Image1(0..80) stand here.
constexpr ControlRow After[] = {
    row::label("Label4", 3, "خ", Black, White, 4860, 6420, 1215, 1455, F48, 11, Rtl),
    row::label("Label4", 2, "ح", Black, White, 6120, 6420, 1215, 1455, F48, 10, Rtl),
    row::label("Label4", 1, "ج", Black, White, 7380, 6420, 1155, 1455, F48, 9, Rtl),
    row::label("Label4", 0, "أ", Black, White, 8580, 6420, 1155, 1455, F48, 8, Rtl),
    row::frame("Shape2", White, 5220, -120, 4155, 6495, 5, flag::Dotted),
    row::label("Label3", NotArray, "أ", Black, Red, 6600, 60, 1395, 1815, F60, 7, flag::Border),
    row::picture("Image2", NotArray, pictures::flowers, 5280, 60, 4080, 6420, flag::Stretch | flag::Border, "صورة"),
};

// Piece n's place, by index.
constexpr PiecePlaces Places{{
    {8400, 1320}, {5700, 1320}, {9000, 1320}, {8700, 1320}, {8040, 1320},
    {5340, 1320}, {6000, 1320}, {6300, 1320}, {5520, 3360}, {5880, 2400},
    {6300, 3120}, {8280, 4140}, {8640, 4800}, {8880, 4200}, {5580, 4620},
    {8880, 5520}, {420, 1500}, {180, 1500}, {300, 1260}, {2160, 1620},
    {1920, 1620}, {780, 1380}, {1260, 1380}, {2040, 1380}, {1740, 2400},
    {1440, 2400}, {780, 2100}, {2100, 3600}, {660, 2400}, {1020, 900},
    {1320, 3180}, {960, 3180}, {900, 2400}, {1140, 2880}, {1740, 3600},
    {1440, 3600}, {1140, 3600}, {840, 3600}, {540, 3600}, {240, 3600},
    {2280, 6840}, {1620, 2100}, {3300, 6240}, {1500, 4500}, {1140, 6240},
    {3240, 4800}, {1260, 8280}, {1860, 5640}, {2340, 5280}, {2820, 5760},
    {2580, 6240}, {2040, 6240}, {2580, 5160}, {3000, 5460}, {2820, 6240},
    {1680, 5760}, {1920, 4860}, {2460, 6540}, {2160, 6600}, {1740, 6240},
    {1800, 5400}, {3060, 6000}, {2880, 4980}, {3120, 5100}, {1680, 5100},
    {1920, 5940}, {1740, 4680}, {2100, 5460}, {3060, 6240}, {1440, 6240},
    {2340, 6240}, {2700, 6000}, {2580, 5520}, {1320, 6060}, {1920, 5160},
    {1500, 5880}, {1620, 4860}, {2100, 5040}, {2760, 5280}, {1680, 6000},
    {2280, 5820},
}};

// The pieces' control order: 27, 0, 2 to 26, 28 to 80, 1.
constexpr PieceOrder Order = [] {
    // Starts zeroed, so a slot the steps below failed to fill would name piece 0 a second time.
    // The steps must write each piece number exactly once: 1 + 1 + 25 + 53 + 1 = 81 entries.
    PieceOrder order{};
    int i = 0;
    // Piece 27 goes first, out of its turn; this is why the loops below split around it.
    order[i++] = 27;
    order[i++] = 0;
    // Pieces 2 to 26 land in the slots of their own numbers, since two entries are already
    // written.
    for (int n = 2; n <= 26; ++n)
        order[i++] = n;
    // With 27 already placed, each later piece sits one slot before its number: 28 in slot 27, 80
    // in slot 79.
    for (int n = 28; n < StarBoard::PieceCount; ++n)
        order[i++] = n;
    // Piece 1, passed over when the first loop began at 2, takes the last slot, 80.
    order[i++] = 1;
    return order;
}();

// The name is the same constant that registerScreens registers the screen under, so the two cannot
// drift apart. The size is in twips, 15 to a pixel at 96 per inch: 11610 by 8265 is 774 by 551
// pixels.
constexpr WindowRow Form{frmgameB::Name, "التعرف على الحروف", 11610, 8265, 0x000080, pictures::pencil};

} // namespace

const WindowRow &frmgameB::windowRow()
{
    // Form lives as long as the program, so callers may keep the reference.
    return Form;
}

std::span<const ControlRow> frmgameB::layout()
{
    // The span only points into this vector, so the vector must be static: a plain local would be
    // gone when the caller reads the rows. It is built once, on the first call, and later calls
    // view the same rows.
    static const std::vector<ControlRow> rows = drillLayout(Before, Places, Order, After);
    return rows;
}
