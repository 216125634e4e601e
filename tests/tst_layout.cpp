// What a child sees on each drill screen as it is loaded: colours, the frame's
// dotted lines, the framed picture, the pieces in front, nothing overlapping.
#include "gamefixture.h"

#include "frame.h"
#include "piecerows.h"
#include "pictures.h"
#include "twips.h"

#include <QImage>
#include <QTest>

#include <algorithm>

namespace {

// The top byte sets this marker apart from the literal colours in the table, which leave that byte
// zero. Black, 0x00000000, differs from it only there.
constexpr QRgb Flower = 0x01000000; // stands for "the flower picture's own pixel here"

// Format_RGB32 gives each pixel as plain red, green and blue with full alpha, so results don't
// depend on the format the grab happens to return.
QImage render(Screen *s)
{
    return s->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Compares channel by channel and ignores alpha. The limit is inclusive: with a tolerance of 24, a
// channel of 0x80 matches 0x98 but not 0x99.
bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The flower picture as its control stretches it, sampled at a window pixel.
QRgb flowerAt(Picture *framed, QPoint windowPixel)
{
    // Repeats the control's stretching on the source picture. Smooth scaling blends neighbouring
    // pixels, so callers should compare the result with a tolerance.
    const QImage stretched = framed->picture().toImage().scaled(
        framed->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Subtracting the control's position turns a window pixel into a picture pixel, so the window
    // pixel has to lie inside the framed picture.
    return stretched.pixel(windowPixel - framed->pos());
}

// On the vowel screen the framed picture shares the name Image1 with the pieces, and only index 81
// tells it apart. On the letter screen it has a name of its own.
Picture *framedPicture(DrillScreen *d)
{
    return d->objectName() == "frmgameB" ? d->control<Picture>("Image2") : d->control<Picture>("Image1", 81);
}

} // namespace

// Qt Test pairs each slot with its _data slot by name: the _data slot fills the table, then the
// test slot runs once for each row. Renaming one of a pair without the other breaks the link.
class TestLayout : public QObject
{
    Q_OBJECT
private slots:
    void whatTheChildSees_data();
    void whatTheChildSees();
    void everyPieceShowsAtItsPlaceInFront_data();
    void everyPieceShowsAtItsPlaceInFront();
    void overlappingPiecesStackAsListed_data();
    void overlappingPiecesStackAsListed();
    void noButtonOrFieldOverlapsWhatIsDrawn_data();
    void noButtonOrFieldOverlapsWhatIsDrawn();
    void windowsAsDefined_data();
    void windowsAsDefined();
    void everyRoleIsAControlOfItsLayout_data();
    void everyRoleIsAControlOfItsLayout();
    void cleanupTestCase() { m_game.reset(); }

private:
    // One screen with every piece shown, rendered once for all its rows.
    QString m_openScreen;
    // Has to live as long as m_image is in use, because later rows still look up their piece's
    // control in this game while reading pixels from the cached image.
    std::unique_ptr<Game> m_game;
    QImage m_image;
};

void TestLayout::whatTheChildSees_data()
{
    // Every row streams its values in the order these columns are added, with exactly these types;
    // hence the uint(...) casts and the f suffix on the floats.
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<uint>("color");
    QTest::addColumn<float>("targetTop"); // < 0: as loaded
    const QString b = "frmgameB", v = "frmg15";
    QTest::newRow("letters: background") << b << QPoint(10, 10) << uint(0x000080) << -1.f;
    QTest::newRow("letters: choice 3 in group 1's colour") << b << QPoint(326, 430) << uint(0xC000C0) << -1.f;
    QTest::newRow("letters: choice 0 in group 1's colour") << b << QPoint(574, 430) << uint(0xC000C0) << -1.f;
    // This row and the next belong together: white at y 4 and the window's colour at y 9 on the
    // same x show that the line is dotted, not solid or missing.
    QTest::newRow("letters: frame's left line, a dot") << b << QPoint(350, 4) << uint(0xFFFFFF) << -1.f;
    QTest::newRow("letters: frame's left line, a gap") << b << QPoint(350, 9) << uint(0x000080) << -1.f;
    QTest::newRow("letters: frame's right line on the picture") << b << QPoint(622, 14) << uint(0xFFFFFF) << -1.f;
    QTest::newRow("letters: frame's bottom line across the picture") << b << QPoint(550, 422) << uint(0xFFFFFF) << -1.f;
    QTest::newRow("letters: the framed picture") << b << QPoint(400, 300) << uint(Flower) << -1.f;
    QTest::newRow("letters: target in front of the picture") << b << QPoint(445, 60) << uint(0x000000) << -1.f;
    // The last column is a top in twips. At 96 dpi a pixel is 15 twips, so 3690 puts the target's
    // top at pixel 246, and the sample at y 280 falls 34 pixels below it.
    QTest::newRow("letters: target low in its fall") << b << QPoint(445, 280) << uint(0x000000) << 3690.f;
    QTest::newRow("letters: the frame's bottom dot in front of the target") << b << QPoint(450, 422) << uint(0xFFFFFF) << 4537.5f;
    QTest::newRow("vowels: background") << v << QPoint(200, 520) << uint(0x004000) << -1.f;
    QTest::newRow("vowels: choice 3") << v << QPoint(430, 446) << uint(0x000040) << -1.f;
    QTest::newRow("vowels: choice border") << v << QPoint(428, 446) << uint(0x000000) << -1.f;
    QTest::newRow("vowels: frame's top line on the picture") << v << QPoint(448, 6) << uint(0xFFFFFF) << -1.f;
    QTest::newRow("vowels: frame's top line, a gap") << v << QPoint(443, 6) << uint(0x004000) << -1.f;
    QTest::newRow("vowels: frame's left line") << v << QPoint(438, 16) << uint(0xFFFFFF) << -1.f;
    QTest::newRow("vowels: frame's right line on the picture") << v << QPoint(730, 16) << uint(0xFFFFFF) << -1.f;
    QTest::newRow("vowels: frame's bottom line on the picture") << v << QPoint(448, 438) << uint(0xFFFFFF) << -1.f;
    QTest::newRow("vowels: the framed picture") << v << QPoint(600, 300) << uint(Flower) << -1.f;
    QTest::newRow("vowels: target in front of the frame") << v << QPoint(547, 6) << uint(0x000000) << -1.f;
    QTest::newRow("vowels: target low in its fall") << v << QPoint(548, 300) << uint(0x000000) << 3690.f;
}

void TestLayout::whatTheChildSees()
{
    QFETCH(QString, screen);
    QFETCH(QPoint, pixel);
    QFETCH(uint, color);
    QFETCH(float, targetTop);
    // Each row gets a game of its own, since a row may move the target and that must not carry
    // over to the next.
    Game game;
    DrillScreen *d = game.open(screen);
    if (targetTop >= 0)
        d->target()->setTwipsTop(targetTop);
    const QRgb seen = render(d).pixel(pixel);
    if (color == Flower) {
        const QRgb expected = flowerAt(framedPicture(d), pixel);
        QVERIFY2(near(seen, expected, 24), qPrintable(QString::number(seen, 16)));
        // Without this check, a flower pixel close to the window's colour would pass even if the
        // picture were never drawn. At least one channel has to differ from the background by more
        // than 8.
        QVERIFY(!near(seen, d->palette().color(QPalette::Window).rgb(), 8));
    } else {
        // Building a QColor from a QRgb drops the alpha, so the table's 0x000080 equals the
        // grabbed 0xFF000080.
        QCOMPARE(QColor(seen), QColor(QRgb(color)));
    }
}

void TestLayout::everyPieceShowsAtItsPlaceInFront_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("piece");
    // All rows of one screen come before those of the other. The test keeps a single rendered
    // screen, so mixing them would load and render again at every change.
    for (const QString &s : {QStringLiteral("frmgameB"), QStringLiteral("frmg15")})
        for (int n = 0; n < StarBoard::PieceCount; ++n)
            QTest::addRow("%s piece %d", qPrintable(s), n) << s << n;
}

void TestLayout::everyPieceShowsAtItsPlaceInFront()
{
    QFETCH(QString, screen);
    QFETCH(int, piece);
    // The name is empty at first and matches no screen, so the first row always loads, whichever
    // row that is. On a change of screen the new Game is built before the assignment destroys the
    // old one.
    if (m_openScreen != screen) {
        m_game = std::make_unique<Game>();
        DrillScreen *d = m_game->open(screen);
        // One call for each piece, all before the render, so that a single image serves every row
        // of the screen. A piece still hidden afterwards fails its own row below.
        for (int n = 0; n < StarBoard::PieceCount; ++n)
            d->starBoard().RevealPiece();
        m_image = render(d);
        m_openScreen = screen;
    }
    const QImage &image = m_image;
    auto *d = static_cast<DrillScreen *>(m_game->runtime.screen(screen));
    Picture *p = d->control<Picture>("Image1", piece);
    QVERIFY(!p->isHidden());
    const QSize natural = p->picture().size();
    QCOMPARE(p->size(), natural);
    // The control must have its picture's natural size, or the picture's centre would not be the
    // control's centre. The sample is (16, 16) for a sun and (8, 7) for the others.
    QCOMPARE(natural, isSun(piece) ? QSize(32, 32) : QSize(16, 15));
    const QPoint centre(natural.width() / 2, natural.height() / 2);
    const QPoint at = p->pos() + centre;
    if (!QRect(QPoint(0, 0), image.size()).contains(at)) {
        // Piece 46 of the letter screen lies below the client area.
        QCOMPARE(screen, QStringLiteral("frmgameB"));
        // The early return is open to this one piece only. Any other piece whose centre falls
        // outside the image fails here or on the line above instead of being skipped.
        QCOMPARE(piece, 46);
        QVERIFY(p->y() >= d->height());
        return;
    }
    const QRgb drawn = p->picture().toImage().pixel(centre);
    // An opaque centre is needed for the exact comparison that follows: through a transparent one,
    // whatever lies behind the piece would show.
    QCOMPARE(qAlpha(drawn), 255);
    QCOMPARE(QColor(image.pixel(at)), QColor(drawn));
}

void TestLayout::overlappingPiecesStackAsListed_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("front");
    QTest::addColumn<int>("back");
    // Each pair holds the lower index first, and the loop relies on that. The two screens stack in
    // opposite orders: {44, 73} becomes 44 over 73 for the letters and 73 over 44 for the vowels.
    const QList<QPair<int, int>> pairs{{44, 73}, {47, 55}, {52, 78}, {55, 75}, {56, 66}, {56, 77},
                                       {66, 76}, {69, 73}, {73, 75}, {74, 77}, {75, 79}};
    for (auto [low, high] : pairs) {
        QTest::addRow("letters %d over %d", low, high) << "frmgameB" << low << high;
        QTest::addRow("vowels %d over %d", high, low) << "frmg15" << high << low;
    }
    QTest::newRow("vowels sun 22 over sun 21") << "frmg15" << 22 << 21;
}

void TestLayout::overlappingPiecesStackAsListed()
{
    QFETCH(QString, screen);
    QFETCH(int, front);
    QFETCH(int, back);
    Game game;
    DrillScreen *d = game.open(screen);
    Picture *f = d->control<Picture>("Image1", front);
    Picture *b = d->control<Picture>("Image1", back);
    // The stacking order only matters where the two really overlap, so a pair that has moved apart
    // fails here rather than passing for nothing. Geometry and child order can be read without
    // revealing the pieces.
    QVERIFY(f->geometry().intersects(b->geometry()));
    // Qt paints a parent's children in list order: later is in front.
    const auto &children = d->children();
    QVERIFY(children.indexOf(f) > children.indexOf(b));
    // And every piece is in front of the framed picture and the target.
    QVERIFY(children.indexOf(b) > children.indexOf(framedPicture(d)));
    // Checking the back piece is enough, because the front one comes later still in the list.
    QVERIFY(children.indexOf(b) > children.indexOf(d->target()));
}

void TestLayout::noButtonOrFieldOverlapsWhatIsDrawn_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("underAll"); // a drawn control every button may lie on
    // The menu's photograph lies under all its buttons by design.
    QTest::newRow("menu") << "frmgameAAAA" << "Image1";
    QTest::newRow("letters") << "frmgameB" << QString();
    QTest::newRow("vowels") << "frmg15" << QString();
}

void TestLayout::noButtonOrFieldOverlapsWhatIsDrawn()
{
    QFETCH(QString, screen);
    QFETCH(QString, underAll);
    Game game;
    Screen *s = screen == "frmgameAAAA" ? game.menu() : game.open(screen);
    QList<QWidget *> windowed, drawn;
    // Sorts the screen's direct children into two groups. A hidden text field joins neither, while
    // hidden labels and pictures still count as drawn, so a button may not cover a piece that is
    // yet to appear.
    for (QObject *o : s->children()) {
        if (auto *b = qobject_cast<Button *>(o))
            windowed << b;
        else if (auto *t = qobject_cast<TextField *>(o); t && !t->isHidden())
            windowed << t;
        else if (qobject_cast<Label *>(o) || qobject_cast<Picture *>(o) || qobject_cast<Frame *>(o))
            drawn << static_cast<QWidget *>(o);
    }
    // With no buttons or fields found, the loops below would have nothing to check and the test
    // would pass.
    QVERIFY(!windowed.isEmpty());
    if (!underAll.isEmpty()) {
        // It lies under them: every button and field is in front of it.
        QWidget *under = s->control<QWidget>(qPrintable(underAll));
        // Takes the control out of the overlap check below. A count of 1 also confirms that it was
        // found among the drawn controls.
        QVERIFY(drawn.removeAll(under) == 1);
        for (QWidget *w : windowed)
            QVERIFY2(s->children().indexOf(w) > s->children().indexOf(under),
                     qPrintable(w->objectName() + " is behind " + underAll));
    }
    // All of these are children of the same screen, so their geometries share one coordinate
    // system. Controls that merely touch do not intersect.
    for (QWidget *w : windowed)
        for (QWidget *d : drawn)
            QVERIFY2(!w->geometry().intersects(d->geometry()),
                     qPrintable(w->objectName() + " overlaps " + d->objectName()));
}

void TestLayout::windowsAsDefined_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QColor>("background");
    QTest::newRow("menu") << "frmgameAAAA" << utf("اختر لعبة    مع تحياتي / فريق لعبة حروف") << QSize(758, 447)
                          << QColor(0xC0C0C0);
    QTest::newRow("letters") << "frmgameB" << utf("التعرف على الحروف") << QSize(774, 551) << QColor(0x000080);
    QTest::newRow("vowels") << "frmg15" << utf("حركات الحروف") << QSize(792, 559) << QColor(0x004000);
}

void TestLayout::windowsAsDefined()
{
    QFETCH(QString, screen);
    QFETCH(QString, title);
    QFETCH(QSize, client);
    QFETCH(QColor, background);
    Game game;
    // The menu comes from its own accessor and the drills are opened by name, so the checks below
    // use only what Screen offers.
    Screen *s = screen == "frmgameAAAA" ? game.menu() : game.open(screen);
    QCOMPARE(s->windowTitle(), title);
    QCOMPARE(s->size(), client);
    QCOMPARE(s->palette().color(QPalette::Window), background);
    QCOMPARE(s->layoutDirection(), Qt::RightToLeft);
    QVERIFY(!s->windowIcon().isNull());
    // An icon can be non-null with just one image in it; counting the sizes catches a missing one.
    QCOMPARE(s->windowIcon().availableSizes().size(), 2);
}

void TestLayout::everyRoleIsAControlOfItsLayout_data()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("letters") << "frmgameB";
    QTest::newRow("vowels") << "frmg15";
}

// Every control the profile names, by role, against the rows of the layout
// itself, so that a wrong name or index reads as the role that has it.
void TestLayout::everyRoleIsAControlOfItsLayout()
{
    QFETCH(QString, screen);
    const bool letters = screen == u"frmgameB";
    const DrillProfile &p = letters ? frmgameB::drillProfile() : frmg15::drillProfile();
    const std::span<const ControlRow> layout = letters ? frmgameB::layout() : frmg15::layout();
    struct Role
    {
        QString role;
        ControlRef ref;
        ControlKind kind;
    };
    // The same control may be listed under several roles. That is harmless, and the role's name in
    // a failure message tells which use of it is wrong.
    QList<Role> roles{
        {"fall timer", p.fallTimer, ControlKind::Timer},
        {"fall counter", p.fallCounter, ControlKind::TextField},
        {"advance timer", p.advanceTimer, ControlKind::Timer},
        {"advance counter", p.advanceCounter, ControlKind::TextField},
        {"right counter", p.rightCounter, ControlKind::TextField},
        {"tries counter", p.triesCounter, ControlKind::TextField},
        {"start", p.start, ControlKind::Button},
        {"back", p.back, ControlKind::Button},
        {"exit", p.exit, ControlKind::Button},
        {"all letters", p.allLetters, ControlKind::Button},
        {"target", p.target, ControlKind::Label},
    };
    for (const SpeedPreset &s : p.speeds)
        roles << Role{"speed", s.button, ControlKind::Button};
    for (int k = 0; k < ChoiceCount; ++k)
        roles << Role{"choice", {p.choices, k}, ControlKind::Label};
    // The choices a turn, a start, a click or a focus copies into the target.
    QList<int> copied(p.pickTable.begin(), p.pickTable.end());
    // These indexes are checked apart from the loop over ChoiceCount because they come from other
    // places and could fall outside that range.
    copied << PickOutside << 2 << p.clickTargetChoice;
    // A negative value means there is no such choice, so there is nothing to look up.
    if (p.focusTargetChoice >= 0)
        copied << p.focusTargetChoice;
    for (int k : copied)
        roles << Role{"copied choice", {p.choices, k}, ControlKind::Label};
    // Both ends are included: the last selector is checked too.
    for (int i = p.firstSelector; i <= p.lastSelector; ++i)
        roles << Role{"selector", {p.selectors, i}, ControlKind::Button};
    // The schedule names selectors by index on its own, so its entries are looked up even where
    // the range above already covers them.
    for (int i : p.scheduleBands)
        roles << Role{"scheduled selector", {p.selectors, i}, ControlKind::Button};
    for (int n = 0; n < StarBoard::PieceCount; ++n)
        roles << Role{"piece", {p.pieces, n}, ControlKind::Picture};

    for (const Role &r : roles) {
        const QString what = QStringLiteral("%1 %2(%3)").arg(r.role, r.ref.name).arg(r.ref.index);
        // A control is identified by name and index together, since controls of an array share a
        // name. qstrcmp compares the text, not the pointers.
        const auto row = std::find_if(layout.begin(), layout.end(), [&](const ControlRow &c) {
            return qstrcmp(c.name, r.ref.name) == 0 && c.index == r.ref.index;
        });
        // Has to come before the check of the kind: on failure it leaves the test, so the end
        // iterator is never dereferenced.
        QVERIFY2(row != layout.end(), qPrintable(what + " is not in the layout"));
        QVERIFY2(row->kind == r.kind, qPrintable(what + " is another kind of control"));
    }
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
