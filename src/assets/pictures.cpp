// Gives the static library huruf_assets a source of its own; the pictures
// themselves are compiled in by qt_add_resources (see CMakeLists.txt).
#include "pictures.h"
