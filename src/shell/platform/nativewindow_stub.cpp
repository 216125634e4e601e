// The game's windows below Qt where they are not X windows (Windows, the
// browser): Qt's own handling is all there is.
#include "nativewindow.h"

namespace nativewindow {

void setLegacyTitle(QWidget *) {}

bool takeDestroyedElsewhere(QWidget *)
{
    return false;
}

void whenDestroyedElsewhere(std::function<void(QWidget *)>) {}

bool hasWindowManager()
{
    return false;
}

bool managerShowsFullScreen(QWidget *)
{
    return false;
}

void refreshGeometry(QWidget *) {}

bool sizeIsCurrent(QWidget *)
{
    return true;
}

int xScreenCount(const char *)
{
    return 0;
}

} // namespace nativewindow
