// Layout rows of a StarBoard: 81 hidden pictures at their places, stars of
// 16 x 15 pixels and three suns of 32 x 32.
#pragma once

#include "layout.h"
#include "starboard.h"

#include <array>
#include <span>
#include <vector>

struct PiecePlace
{
    float twipsLeft, twipsTop;
};

using PiecePlaces = std::array<PiecePlace, StarBoard::PieceCount>;
using PieceOrder = std::array<int, StarBoard::PieceCount>;

// Rows for pieces Image1(0..80), listed in the screen's control order.
std::vector<ControlRow> pieceRows(const char *name, const PiecePlaces &places,
                                  const PieceOrder &controlOrder);

// A drill screen's whole layout: the rows before its pieces, the pieces, and
// the rows after them, in control order.
std::vector<ControlRow> drillLayout(std::span<const ControlRow> before, const PiecePlaces &places,
                                    const PieceOrder &pieceOrder,
                                    std::span<const ControlRow> after);

// True for the pieces that are suns rather than stars.
bool isSun(int piece);
