// Twips to pixels: the one conversion between the layouts and the screen.
#include "twips.h"

#include <algorithm>
#include <cmath>

int twipsToPixels(double twips)
{
    return twipsToPixels(twips, 1.0, 0);
}

int twipsToPixels(double twips, double scale, int offset)
{
    // Adding 0.5 and flooring rounds halves upwards on both sides of zero: 7.5 twips give 1, -7.5
    // give 0. The offset joins after rounding, so it shifts every edge alike.
    return static_cast<int>(std::floor(twips / TwipsPerPixel * scale + 0.5)) + offset;
}

QRect twipsRect(double left, double top, double width, double height)
{
    return twipsRect(left, top, width, height, TwipsMapping{});
}

QRect twipsRect(double left, double top, double width, double height, const TwipsMapping &m)
{
    const int x0 = twipsToPixels(left, m.scale, m.offset.x());
    const int y0 = twipsToPixels(top, m.scale, m.offset.y());
    const int x1 = twipsToPixels(left + width, m.scale, m.offset.x());
    const int y1 = twipsToPixels(top + height, m.scale, m.offset.y());
    // The size is what lies between the rounded edges, so it can vary with position: 20 twips of
    // width make 1 pixel at left 0 but 2 at left 5 (edges 0 and 2).
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

TwipsMapping fitMapping(QSize client, QSize area)
{
    if (client.isEmpty() || area.isEmpty())
        return {};
    // 800x600 in 1920x1080 gives min(2.4, 1.8) = 1.8, so 1440x1080 is drawn with dx 240 and dy 0.
    const double s = std::min(double(area.width()) / client.width(),
                              double(area.height()) / client.height());
    // The margins split evenly; whole pixels keep every edge sharp.
    const int dx = static_cast<int>(std::floor((area.width() - client.width() * s) / 2 + 0.5));
    const int dy = static_cast<int>(std::floor((area.height() - client.height() * s) / 2 + 0.5));
    return {s, QPoint(std::max(0, dx), std::max(0, dy))};
}

int scaledLine(int pixels, double scale)
{
    return std::max(1, static_cast<int>(std::lround(pixels * scale)));
}
