// Twips to pixels: the one conversion between the layouts and the screen.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// 1440 twips to the inch at 96 dots per inch.
inline constexpr double TwipsPerPixel = 15.0;

// How a window draws its twips: pixels per pixel of the layout, and where the
// layout's top left lies in the window. A window has the identity, scale 1 at
// 0,0; in full screen its whole client area is drawn larger (or smaller) and
// centred.
struct TwipsMapping
{
    double scale = 1.0;
    QPoint offset;

    bool isIdentity() const { return scale == 1.0 && offset.isNull(); }
    friend bool operator==(const TwipsMapping &, const TwipsMapping &) = default;
};

// The pixel edge at a twips position. Controls are placed by converting their
// edges, not their sizes, so two controls that touch in twips touch on screen.
int twipsToPixels(double twips);
int twipsToPixels(double twips, double scale, int offset);

QRect twipsRect(double left, double top, double width, double height);
QRect twipsRect(double left, double top, double width, double height, const TwipsMapping &mapping);

// A client area of `client` pixels drawn as large as fits in `area`, whole,
// centred: s = min(width ratio, height ratio), not rounded.
TwipsMapping fitMapping(QSize client, QSize area);

// A length of the layout's pixels (a line, a bevel) at scale s: whole pixels,
// never thinner than one.
int scaledLine(int pixels, double scale);
