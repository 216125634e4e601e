// Layout rows of a StarBoard: 81 hidden pictures at their places, stars of
// 16 x 15 pixels and three suns of 32 x 32.
#pragma once

#include "layout.h"

#include <array>
#include <vector>

struct PiecePlace
{
    float left, top;
};

using PiecePlaces = std::array<PiecePlace, 81>;

// Rows for pieces Image1(0..80), listed in the screen's control order.
std::vector<ControlRow> pieceRows(const char *name, const PiecePlaces &places,
                                  const std::array<int, 81> &controlOrder);

// True for the pieces that are suns rather than stars.
bool isSun(int piece);
