// Twips to pixels: the one conversion between the layouts and the screen.
#include "twips.h"

#include <cmath>

int twipsToPixels(double twips)
{
    return static_cast<int>(std::floor(twips / TwipsPerPixel + 0.5));
}

QRect twipsRect(double left, double top, double width, double height)
{
    const int x0 = twipsToPixels(left);
    const int y0 = twipsToPixels(top);
    const int x1 = twipsToPixels(left + width);
    const int y1 = twipsToPixels(top + height);
    return QRect(x0, y0, x1 - x0, y1 - y0);
}
