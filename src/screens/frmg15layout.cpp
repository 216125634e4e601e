// The vowel screen's window and controls as they are when it is loaded, one
// row per control in the screen's control order.
#include "frmg15.h"

#include "piecerows.h"
#include "pictures.h"

namespace {

// The F names drop the fraction of the size: F20 is 20.25, F21 is 21.75 and F26 is 26.25.
constexpr Typeface F20{fonts::TraditionalArabic, 20.25, true};
constexpr Typeface F21{fonts::TraditionalArabic, 21.75, true};
constexpr Typeface F26{fonts::TraditionalArabic, 26.25, false};
constexpr Typeface F48{fonts::TraditionalArabic, 48, true};
constexpr Typeface F60{fonts::TraditionalArabic, 60, true};
// The face of the 28 letter selectors; the other captioned buttons and the labels use Traditional
// Arabic.
constexpr Typeface Letter{fonts::TimesNewRoman, 20.25, true};
// Empty braces leave every field at Typeface's own default. The two hidden counters, Text1 and
// Text4, use it.
constexpr Typeface Plain{};
constexpr unsigned Rtl = flag::RightToLeft;
// Colours are written red, green, blue from the high byte down, so Red is 0xFF0000 and Navy, a
// dark blue, is 0x000040.
constexpr Rgb Black = 0x000000, White = 0xFFFFFF, Red = 0xFF0000, Blue = 0x8080FF;
constexpr Rgb Navy = 0x000040, PaleGreen = 0xC0FFC0;
constexpr Rgb Magenta = 0xFF00FF, Yellow = 0xFFFF00, Orange = 0xFF8000, Olive = 0x808000;
constexpr Rgb Green = 0x80FF80;

// Names and indices here must agree with the DrillProfile in frmg15.cpp: Command1(1..28) are its
// selectors, Command2(0) its all-letters button, and Command6, Command7 and Command8 its slow,
// medium and fast speeds. A selector's caption is data as well: LoadLetter appends each vowel mark
// to it to make the four choices, so it must hold the bare letter. The number after the typeface
// takes each value from 0 to 43 once across the buttons, text fields and labels of Before and
// After, so a new control must not reuse one.
constexpr ControlRow Before[] = {
    row::button("Command8", NotArray, "سريع", Blue, 4680, 6780, 1335, 615, F20, 43),
    row::button("Command7", NotArray, "متوسط", Blue, 4680, 6180, 1335, 615, F20, 42),
    row::button("Command6", NotArray, "بطيء", Blue, 4680, 5520, 1335, 615, F20, 41),
    row::button("Command5", NotArray, "ابدأ", Blue, 4740, 4380, 1335, 615, F20, 40),
    row::button("Command4", NotArray, "رجوع", Blue, 720, 6900, 1335, 615, F20, 39, Rtl | flag::Cancel),
    row::button("Command3", NotArray, "خروج", Blue, 720, 7560, 1335, 615, F20, 38),
    row::textField("Text4", "0", Default, 1200, 600, 1335, 375, Plain, 37, flag::Hidden | Rtl, "عداد التقدم"),
    row::timer("Timer2", 1000),
    row::button("Command2", 0, "جميع الحروف", 0x008000, 4500, 3600, 1875, 735, F21, 36),
    row::textField("Text3", "0", PaleGreen, 5100, 1020, 1395, 855, F26, 35, flag::Disabled | Rtl, "المحاولات"),
    row::textField("Text2", "0", PaleGreen, 5100, 60, 1395, 915, F26, 34, flag::Disabled | Rtl, "الإجابات الصحيحة"),
    row::textField("Text1", "0", Default, 1200, 180, 1335, 375, Plain, 33, flag::Hidden | Rtl, "عداد السقوط"),
    row::timer("Timer1", 1000),
    // The letter selectors: 1 to 14 up the right edge, 15 to 28 down the left.
    row::button("Command1", 1, "أ", Magenta, 11280, 7260, 615, 540, Letter, 0),
    row::button("Command1", 2, "ب", Yellow, 11280, 6720, 615, 540, Letter, 27),
    row::button("Command1", 3, "ت", Yellow, 11280, 6180, 615, 540, Letter, 26),
    row::button("Command1", 4, "ث", Yellow, 11280, 5640, 615, 540, Letter, 25),
    row::button("Command1", 5, "ج", Blue, 11280, 4995, 615, 615, Letter, 24),
    row::button("Command1", 6, "ح", Blue, 11295, 4395, 615, 615, Letter, 23),
    row::button("Command1", 7, "خ", Blue, 11280, 3795, 615, 615, Letter, 22),
    row::button("Command1", 8, "د", Magenta, 11280, 3270, 615, 540, Letter, 21),
    row::button("Command1", 9, "ذ", Magenta, 11280, 2745, 615, 540, Letter, 20),
    row::button("Command1", 10, "ر", Magenta, 11280, 2220, 615, 540, Letter, 19),
    row::button("Command1", 11, "ز", Magenta, 11280, 1680, 615, 540, Letter, 18),
    row::button("Command1", 12, "س", Orange, 11280, 1170, 615, 540, Letter, 17),
    row::button("Command1", 13, "ش", Orange, 11280, 645, 615, 540, Letter, 16),
    row::button("Command1", 14, "ص", Orange, 11280, 120, 615, 540, Letter, 15),
    row::button("Command1", 15, "ض", Orange, 0, 60, 615, 540, Letter, 1),
    row::button("Command1", 16, "ط", Red, 0, 600, 615, 540, Letter, 2),
    row::button("Command1", 17, "ظ", Red, 0, 1080, 615, 540, Letter, 3),
    row::button("Command1", 18, "ع", Olive, 0, 1620, 615, 540, Letter, 4),
    row::button("Command1", 19, "غ", Olive, 0, 2100, 615, 540, Letter, 5),
    row::button("Command1", 20, "ف", Green, 0, 2640, 615, 540, Letter, 6),
    row::button("Command1", 21, "ق", Green, 0, 3180, 615, 540, Letter, 7),
    row::button("Command1", 22, "ك", Green, 0, 3675, 615, 615, Letter, 8),
    row::button("Command1", 23, "ل", Green, 0, 4260, 615, 615, Letter, 9),
    row::button("Command1", 24, "م", Green, 0, 4875, 615, 615, Letter, 10),
    row::button("Command1", 25, "ن", Green, 0, 5400, 615, 540, Letter, 11),
    row::button("Command1", 26, "\u0647\u0640", Olive, 0, 6000, 615, 540, Letter, 12),
    row::button("Command1", 27, "و", Red, 0, 6525, 615, 540, Letter, 13),
    row::button("Command1", 28, "ي", Yellow, 15, 7050, 615, 540, Letter, 14),
};
// Image1(0..80) stand here.
constexpr ControlRow After[] = {
    row::label("Label2", NotArray, "\u0623\u064E", Black, Red, 8160, 60, 1395, 1815, F60, 32, flag::Border),
    row::frame("Shape1", White, 6540, 60, 4455, 6555, 5, flag::Dotted),
    row::picture("Image1", 81, pictures::flowers, 6660, 60, 4380, 6540, flag::Stretch | flag::Border, "صورة"),
    row::label("Label1", 3, "\u0623\u0652", Navy, White, 6420, 6660, 1155, 1455, F48, 31, flag::Border),
    row::label("Label1", 2, "\u0623\u064F", Navy, White, 7680, 6720, 1095, 1395, F48, 30, flag::Border),
    row::label("Label1", 1, "\u0625\u0650", Navy, White, 8820, 6660, 1095, 1455, F48, 29, flag::Border),
    row::label("Label1", 0, "\u0623\u064E", Navy, White, 10020, 6720, 1095, 1395, F48, 28, flag::Border),
};

// Piece n's place, by index.
constexpr PiecePlaces Places{{
    {5460, 2100}, {2760, 240}, {5760, 2400}, {5760, 2100}, {5460, 2400},
    {5160, 2100}, {4860, 2100}, {4560, 2100}, {4260, 2400}, {4560, 2400},
    {4260, 2100}, {3960, 2100}, {3660, 2100}, {3660, 1800}, {3360, 2100},
    {3060, 2100}, {2760, 2100}, {2760, 1740}, {2760, 1380}, {2760, 1020},
    {2760, 600}, {3540, 960}, {3180, 960}, {2160, 1860}, {2100, 2220},
    {1860, 2520}, {1620, 2760}, {1320, 2940}, {900, 3000}, {2100, 960},
    {5580, 5100}, {5280, 5100}, {5880, 5100}, {4980, 5100}, {4680, 5100},
    {6180, 3300}, {5880, 3300}, {5580, 3300}, {5280, 3300}, {4980, 3300},
    {4680, 3300}, {4380, 3300}, {3360, 5160}, {1560, 3420}, {1200, 5160},
    {3300, 3720}, {2340, 5880}, {1920, 4560}, {2400, 4200}, {2880, 4680},
    {2640, 5160}, {2100, 5160}, {2640, 4080}, {3060, 4380}, {2880, 5160},
    {1740, 4680}, {1980, 3780}, {2520, 5460}, {2220, 5520}, {1800, 5160},
    {1860, 4320}, {3120, 4920}, {2940, 3900}, {3180, 4020}, {1740, 4020},
    {1980, 4860}, {1800, 3600}, {2160, 4380}, {3120, 5160}, {1500, 5160},
    {2400, 5160}, {2760, 4920}, {2640, 4440}, {1380, 4980}, {1980, 4080},
    {1560, 4800}, {1680, 3780}, {2160, 3960}, {2820, 4200}, {1740, 4920},
    {2340, 4740},
}};

// The pieces' control order: 1, 80, 79, down to 2, then 0.
constexpr PieceOrder Order = [] {
    // The lambda runs at compile time, so writing past the 81 slots would stop the build. Writing
    // too few would not: the slots left over keep the 0 set here and would list piece 0 again.
    PieceOrder order{};
    int i = 0;
    order[i++] = 1;
    // Counts 80 down to 2, which is 79 entries; with the 1 before it and the 0 after it they fill
    // all 81 slots.
    for (int n = StarBoard::PieceCount - 1; n >= 2; --n)
        order[i++] = n;
    order[i++] = 0;
    return order;
}();

// The name is also the string the menu passes to ShowScreen to open this drill.
constexpr WindowRow Form{frmg15::Name, "حركات الحروف", 11880, 8385, 0x004000, pictures::dart};

} // namespace

// Static because the constructor calls it, like layout(), to make the arguments of its base class,
// before the frmg15 object itself is ready for use. The reference stays valid because Form has
// static storage.
const WindowRow &frmg15::windowRow()
{
    return Form;
}

std::span<const ControlRow> frmg15::layout()
{
    // Built on the first call and kept until the program ends. The span returned points into this
    // vector, so a plain local would leave the caller with freed rows. The list has 129 rows: 41
    // from Before, 81 pieces and 7 from After. After also holds an Image1(81), the flowers
    // picture; it shares the pieces' name but lies outside their range of 0 to 80, so it is
    // neither placed by Places nor listed in Order.
    static const std::vector<ControlRow> rows = drillLayout(Before, Places, Order, After);
    return rows;
}
