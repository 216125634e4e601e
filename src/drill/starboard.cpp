// The reward pieces of a drill screen: the shown pieces are always 0..k-1.
#include "starboard.h"

#include "picture.h"

StarBoard::StarBoard(const std::array<Picture *, PieceCount> &pieces)
    : m_pieces(pieces)
{
}

void StarBoard::RevealPiece()
{
    // The last piece is left to the line after the loop: with 0..79 shown, nothing matches here
    // and piece 80 appears.
    for (int n = 0; n < PieceCount - 1; ++n)
        if (m_pieces[n]->isHidden()) {
            m_pieces[n]->show();
            return;
        }
    m_pieces[PieceCount - 1]->show();
}

void StarBoard::RemovePiece()
{
    // Scanning down from the top leaves no gap: with 0..4 shown, piece 4 goes and 0..3 stay.
    for (int n = PieceCount - 1; n >= 1; --n)
        if (!m_pieces[n]->isHidden()) {
            m_pieces[n]->hide();
            return;
        }
    m_pieces[0]->hide();
}

int StarBoard::shownCount() const
{
    int k = 0;
    for (const Picture *p : m_pieces)
        if (!p->isHidden())
            ++k;
    return k;
}
