// Layout rows of a StarBoard: 81 hidden pictures at their places, stars of
// 16 x 15 pixels and three suns of 32 x 32.
#include "piecerows.h"

#include "pictures.h"

#include <algorithm>

namespace {
// The pixel sizes at 15 twips to the pixel: 16 gives 240, 15 gives 225 and 32 gives 480.
constexpr float TwipsStarWidth = 240, TwipsStarHeight = 225, TwipsSunSize = 480;
// The pieces that are suns, on both boards.
constexpr std::array SunPieces{21, 22, 29};
}

bool isSun(int piece)
{
    return std::find(SunPieces.begin(), SunPieces.end(), piece) != SunPieces.end();
}

// controlOrder decides only where a row stands in the list. Its index and place both come from n,
// so an entry of 80 gives piece 80 at places[80] wherever it is listed. Entries must lie in 0..80,
// since the lookup is unchecked, and a repeated one would make two rows with the same index.
std::vector<ControlRow> pieceRows(const char *name, const PiecePlaces &places,
                                  const PieceOrder &controlOrder)
{
    std::vector<ControlRow> rows;
    rows.reserve(controlOrder.size());
    for (int n : controlOrder) {
        const PiecePlace p = places[n];
        if (isSun(n))
            rows.push_back(row::picture(name, n, pictures::sun, p.twipsLeft, p.twipsTop, TwipsSunSize,
                                        TwipsSunSize, flag::Hidden, "شمس"));
        else
            rows.push_back(row::picture(name, n, pictures::star, p.twipsLeft, p.twipsTop, TwipsStarWidth,
                                        TwipsStarHeight, flag::Hidden, "نجمة"));
    }
    return rows;
}

std::vector<ControlRow> drillLayout(std::span<const ControlRow> before, const PiecePlaces &places,
                                    const PieceOrder &pieceOrder,
                                    std::span<const ControlRow> after)
{
    // The rows are copied, so the result does not depend on the arrays behind the two spans.
    std::vector<ControlRow> all(before.begin(), before.end());
    const auto pieces = pieceRows("Image1", places, pieceOrder);
    all.insert(all.end(), pieces.begin(), pieces.end());
    all.insert(all.end(), after.begin(), after.end());
    return all;
}
