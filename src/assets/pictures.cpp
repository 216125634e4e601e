// Anchors the resource library; the pictures themselves are in pictures.qrc.
#include "pictures.h"
