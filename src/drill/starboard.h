// The reward pieces of a drill screen: the shown pieces are always 0..k-1.
#pragma once

#include <array>

class Picture;

class StarBoard
{
public:
    static constexpr int PieceCount = 81;

    explicit StarBoard(const std::array<Picture *, PieceCount> &pieces);

    // A right answer: the lowest hidden piece appears (all shown: nothing new).
    void RevealPiece();
    // A wrong answer: the highest shown piece vanishes (none shown: nothing).
    void RemovePiece();
    // k, read from the pieces' own visible flags.
    int shownCount() const;

private:
    std::array<Picture *, PieceCount> m_pieces;
};
