// "من يلعب؟": a tile per child, and the guest's.
#include "whoisplaying.h"

#include "childpictures.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Stands in the place of a picture's name: addTile() compares against it to choose the guest's own
// image, so no child's picture may be called this.
constexpr char Guest[] = "guest";
constexpr int TitlePixels = 40, NamePixels = 24;

} // namespace

// Lays out one tile per child, then the guest's. The list's order decides everything: the first
// child gets the large tile, the others fill the grid. A click only emits chosen(); closing or
// moving on is left to whoever listens.
WhoIsPlaying::WhoIsPlaying(const QList<Child> &children, QWidget *parent)
    : QWidget(parent)
{
    // A child's screen, as the menu is: in Arabic whatever the system speaks.
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(QStringLiteral("whoIsPlaying"));
    setWindowTitle(QStringLiteral("حروف"));
    setAccessibleName(QStringLiteral("من يلعب؟"));
    // Without this a child widget would not paint the Window colour set in the palette below.
    setAutoFillBackground(true);
    QPalette warm = palette();
    warm.setColor(QPalette::Window, QColor(0xff, 0xf8, 0xe7));
    setPalette(warm);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(18);
    auto *title = new QLabel(QStringLiteral("من يلعب؟"), this);
    QFont big = title->font();
    big.setPixelSize(TitlePixels);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);

    // The last to play stands alone on the first row, so that most days a
    // child finds their own picture at once.
    auto *first = new QHBoxLayout;
    column->addLayout(first);
    auto *grid = new QGridLayout;
    grid->setSpacing(12);
    column->addLayout(grid);
    column->addStretch();

    for (int i = 0; i < children.size(); ++i) {
        const Child &child = children[i];
        QToolButton *tile = addTile(child.name, child.picture, i == 0 ? FirstPicture : OtherPicture);
        // Copied for the lambda: child refers into the caller's list, which may be gone by the
        // time of the click.
        const qint64 id = child.id;
        connect(tile, &QToolButton::clicked, this, [this, id] { emit chosen(id); });
        // The grid starts with the second child, hence i - 1: with six columns, i = 6 lands in row
        // 0, column 5, and i = 7 in row 1, column 0.
        if (i == 0)
            first->addWidget(tile, 0, Qt::AlignCenter);
        else
            grid->addWidget(tile, (i - 1) / Columns, (i - 1) % Columns);
    }
    // Added last, so that tiles() ends with the guest. Its place is the one the next child would
    // have had: after seven children, row 1, column 0; with no children it takes the first row
    // alone.
    QToolButton *guest = addTile(QStringLiteral("ضيف"), QString::fromLatin1(Guest), OtherPicture);
    guest->setAccessibleDescription(QStringLiteral("يلعب دون أن يُحفظ شيء"));
    connect(guest, &QToolButton::clicked, this, [this] { emit chosen(std::nullopt); });
    // After the other children's tiles in the grid.
    if (const int at = int(children.size()) - 1; at < 0)
        first->addWidget(guest, 0, Qt::AlignCenter);
    else
        grid->addWidget(guest, at / Columns, at % Columns);
    // The first tile is the last child to play, or the guest when there are no children, so the
    // keyboard starts there.
    if (!m_tiles.isEmpty())
        m_tiles.first()->setFocus();
}

void WhoIsPlaying::keyPressEvent(QKeyEvent *event)
{
    // Holding the key down asks only once, so the window doesn't flicker between the two states;
    // repeats go to the base class like other keys.
    if (event->key() == Qt::Key_F11 && !event->isAutoRepeat()) {
        emit fullScreenAsked();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Makes the tile and appends it to m_tiles, but leaves placing it and connecting its click to the
// caller. The order of calls is therefore the order of tiles().
QToolButton *WhoIsPlaying::addTile(const QString &name, const QString &picture, int size)
{
    auto *tile = new QToolButton(this);
    tile->setText(name);
    tile->setAccessibleName(name);
    tile->setIcon(picture == QLatin1String(Guest)
                      ? QIcon(QStringLiteral(":/pictures/children/guest.png"))
                      : QIcon(childpictures::pixmap(picture)));
    tile->setIconSize(QSize(size, size));
    tile->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tile->setAutoRaise(true);
    tile->setCursor(Qt::PointingHandCursor);
    QFont font = tile->font();
    // The size also tells which kind of tile this is: the first one's name is half as large again,
    // 24 * 3 / 2 = 36 pixels.
    font.setPixelSize(size == FirstPicture ? NamePixels * 3 / 2 : NamePixels);
    tile->setFont(font);
    m_tiles << tile;
    return tile;
}
