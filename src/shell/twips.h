// Twips to pixels: the one conversion between the layouts and the screen.
#pragma once

#include <QRect>

// 1440 twips to the inch at 96 dots per inch.
inline constexpr double TwipsPerPixel = 15.0;

// The pixel edge at a twips position. Controls are placed by converting their
// edges, not their sizes, so two controls that touch in twips touch on screen.
int twipsToPixels(double twips);

QRect twipsRect(double left, double top, double width, double height);
