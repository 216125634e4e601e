// What every control drawn on a screen shares: its box in twips, and how it
// places and scales itself when the window draws its twips anew.
#pragma once

#include "fonts.h"
#include "twips.h"

class QImage;
class QRegion;
class QWidget;

// A box in twips, single precision, as the layouts write it.
struct TwipsBox
{
    float left = 0, top = 0, width = 0, height = 0;
};

class TwipsControl
{
public:
    virtual ~TwipsControl() = default;

    const TwipsBox &twips() const { return m_twips; }
    // The control moves to its new box at once; the box is kept as given,
    // never snapped to the pixels it lands on.
    void setTwips(const TwipsBox &box);
    // The typeface of the caption or text, sized for the scale drawn at.
    void setTypeface(const Typeface &face);

    // Where the window draws its twips: the control places itself anew from
    // its own box, lays its caption out again in a font of the new size, and
    // draws its lines and pictures at the new scale.
    void setMapping(const TwipsMapping &mapping);
    const TwipsMapping &mapping() const { return m_mapping; }
    double scale() const { return m_mapping.scale; }
    // The control's box in the window at a mapping.
    QRect boxAt(const TwipsMapping &mapping) const;

    // Makes ahead what drawing at another mapping costs most (a caption
    // shaped in that size of its font, a big button drawn), so that the first
    // frame after a change of mode finds it done. painted: what a whole
    // repaint of the window at that mapping paints of the control, in the
    // control's own pixels. canvas: an image of the window's size there, to
    // draw the control on where the window draws it (its contents are any).
    virtual void prepareMapping(const TwipsMapping &mapping, const QRegion &painted, QImage &canvas);

protected:
    enum class Text { None, Shown }; // whether the control draws a caption or text
    TwipsControl(QWidget *widget, Text text);
    // The font of the caption or text drawn at a scale.
    QFont fontAt(double scale) const;

private:
    void place();

    QWidget *m_widget;
    Text m_text;
    TwipsBox m_twips;
    Typeface m_face;
    TwipsMapping m_mapping;
};
