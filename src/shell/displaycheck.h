// Whether a graphical display can be reached, asked before Qt starts (Qt's
// own start-up aborts the process when it finds none).
#pragma once

#include <string>

// Empty when the game can open its windows; otherwise the reason, one line.
std::string missingDisplayReason();
