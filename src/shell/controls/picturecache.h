// Pictures decoded once for all screens: the 78 stars of a screen share one.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace picturecache {

// The picture at path; of an icon file, its largest image.
QPixmap picture(const char *path);
// An icon file with all its sizes, for window icons.
QIcon icon(const char *path);

} // namespace picturecache
