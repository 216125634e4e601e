// The command line: the game's own options, --help and --version, and a
// wrong option refused in one line; the toolkit's own options go on to it.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace commandline {

struct Options
{
    bool fullScreen = false; // --fullscreen
    bool mute = false;       // --mute
    bool teacher = false;    // --teacher: the teacher's page instead of the menu
    QString child;           // --child NAME: starts as that child
    QString report;          // --report NAME, with --csv FILE and/or --pdf FILE
    QString csv;
    QString pdf;
};

// Exit statuses: the game left through its buttons (or --help, --version),
// no display to be had, a command line that is not the game's. The help or
// the version that could not be written ends as a start that failed.
inline constexpr int StatusOk = 0, StatusNoDisplay = 1, StatusUsage = 2, StatusNotWritten = 1;

// Reads the command line before anything starts, so that --help, --version
// and a mistyped option answer with no display at all. Returns the status
// to end with at once (after printing the help, the version, or one line
// naming what is wrong and the usage hint), or nothing to start the game.
std::optional<int> read(int argc, char **argv, Options &options);
// The same from the application's own arguments, once it stands: on Windows
// they come whole from the system, where argv has a name in the machine's
// code page (an Arabic name as question marks).
std::optional<int> read(const QStringList &arguments, Options &options);

} // namespace commandline
