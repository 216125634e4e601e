// The command line: the game's own options, --help and --version, and a
// wrong option refused in one line; the toolkit's own options go on to it.
#include "commandline.h"

#include <QCommandLineParser>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifndef HURUF_VERSION
#error "HURUF_VERSION comes from the project's version in CMake"
#endif

namespace {

// What Qt's application objects read from the command line themselves
// (QGuiApplication, QApplication and the X11 platform): accepted, and
// left in place for them.
struct ToolkitOption
{
    // Without its dash, as QCommandLineOption takes it.
    const char *name;
    // Decides whether the argument after it is taken as its value. Were "style" false, "-style
    // fusion" would leave "fusion" over as an unexpected argument, and the start would end with
    // StatusUsage.
    bool takesValue;
};
// A toolkit option that is not listed is unknown to the parser and refused before the toolkit sees
// it. A name here must differ from the game's own options, since the parser takes each name once.
constexpr ToolkitOption ToolkitOptions[] = {
    {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"display", true}, {"geometry", true}, {"qwindowgeometry", true}, {"title", true},
    {"qwindowtitle", true}, {"qwindowicon", true}, {"name", true}, {"style", true}, {"stylesheet", true},
    {"session", true}, {"qmljsdebugger", true}, {"reverse", false}, {"widgetcount", false},
    {"nograb", false}, {"dograb", false}, {"sync", false},
};

// Printed after the parser's own help. The statuses are written out by hand, so they must change
// together with the constants in commandline.h; the text is read as Latin-1.
const char *const Keys =
    "Keys:\n"
    "  F11      Full screen on or off, for all the game's windows at once.\n"
    "  Ctrl+M   Mutes the voice, and unmutes it again.\n"
    "  Esc      Goes back from a drill to the menu.\n"
    "\n"
    "Exit status:\n"
    "  0  the game was left through an exit button (or --help, --version)\n"
    "  1  no display could be used, or the help or the version could not be\n"
    "     written; one line on standard error says why\n"
    "  2  the command line is not the game's; one line says what is wrong\n";

// False where the text could not be written (a full disk, a closed pipe).
bool print(std::FILE *to, const QString &text)
{
    // Success here may only mean that the text reached the stream's buffer; a full disk can show
    // as late as the flush.
    const bool put = std::fputs(text.toLocal8Bit().constData(), to) >= 0;
    // The flush stands first so that it runs even when fputs failed.
    return std::fflush(to) == 0 && put && !std::ferror(to);
}

// The help or the version on standard output; where it cannot be written,
// one line on standard error says so, as a program that prints nothing
// must not say it did.
int answer(const char *what, const QString &text)
{
    if (print(stdout, text))
        return commandline::StatusOk;
    // Kept before the message is built and printed, as those calls may change errno.
    const int error = errno;
    print(stderr, QStringLiteral("huruf: the %1 could not be written: %2\n")
                      .arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(error))));
    // The same number as StatusNoDisplay: a caller tells the two apart by the line on standard
    // error.
    return commandline::StatusNotWritten;
}

} // namespace

namespace commandline {

std::optional<int> read(int argc, char **argv, Options &options)
{
    QStringList arguments;
    // The program's name, argv[0], goes in too: the parser skips the first entry, and would
    // otherwise skip a real option.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return read(arguments, options);
}

// The checks run in order: unknown options, stray arguments, help, version, then options that do
// not go together. So "--help extra" ends with StatusUsage, while "--help --report A" prints the
// help.
std::optional<int> read(const QStringList &arguments, Options &options)
{
    QCommandLineParser parser;
    // -platform and -display are spelt with one dash, as Qt spells them.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("A game that teaches young children the Arabic alphabet: a menu and two drills."));
    const QCommandLineOption fullScreen(QStringLiteral("fullscreen"),
                                        QStringLiteral("Starts full screen: each window covers its screen and "
                                                       "draws the whole game scaled to fit."));
    const QCommandLineOption mute(QStringLiteral("mute"), QStringLiteral("Starts with the voice muted."));
    // With one-dash words read as long options, "-h" works but "-hv" is one unknown name, not two
    // options.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Prints this help and ends."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Prints the version and ends."));
    const QCommandLineOption teacher(QStringLiteral("teacher"),
                                     QStringLiteral("Opens the teacher's page (the children, their report, "
                                                    "the activities) instead of the menu."));
    const QCommandLineOption child(QStringLiteral("child"),
                                   QStringLiteral("Starts as the child of that name, without asking who is playing."),
                                   QStringLiteral("name"));
    const QCommandLineOption report(QStringLiteral("report"),
                                    QStringLiteral("Writes the report of the child of that name (with --csv, "
                                                   "--pdf) and ends, with no window."),
                                    QStringLiteral("name"));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("With --report: every answer, a row each, as CSV."),
                                 QStringLiteral("file"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("With --report: a one-page report as PDF."),
                                 QStringLiteral("file"));
    parser.addOptions({fullScreen, mute, teacher, child, report, csv, pdf, help, version});
    for (const ToolkitOption &t : ToolkitOptions) {
        QCommandLineOption o(QString::fromLatin1(t.name));
        if (t.takesValue)
            o.setValueName(QStringLiteral("value"));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        // Known to the parser only so that it is not refused; its value is never read here.
        parser.addOption(o);
    }
    const QString hint = QStringLiteral("Try 'huruf --help'.");
    // parse() only reports an error, where process() would print it and end the program with a
    // status of its own.
    if (!parser.parse(arguments)) {
        print(stderr, QStringLiteral("huruf: %1 %2\n").arg(parser.errorText(), hint));
        return StatusUsage;
    }
    if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty()) {
        // Both texts are filled in by one arg() call, so a "%2" typed by the user is printed as it
        // is.
        print(stderr, QStringLiteral("huruf: unexpected argument '%1'. %2\n").arg(extra.first(), hint));
        return StatusUsage;
    }
    if (parser.isSet(help)) {
        // No application object yet to name the program.
        QString text = parser.helpText();
        text.replace(QLatin1String("<executable_name>"), QLatin1String("huruf"));
        return answer("help", text + u'\n' + QString::fromLatin1(Keys));
    }
    if (parser.isSet(version)) {
        return answer("version", QStringLiteral("huruf %1\n").arg(QStringLiteral(HURUF_VERSION)));
    }
    // Refuses one side without the other: "--report A" alone (true, false) and "--csv f" alone
    // (false, true). With both files, or with none of the three, the sides are equal and it
    // passes.
    if (parser.isSet(report) != (parser.isSet(csv) || parser.isSet(pdf))) {
        print(stderr, QStringLiteral("huruf: --report NAME goes with --csv FILE or --pdf FILE. %1\n").arg(hint));
        return StatusUsage;
    }
    if (parser.isSet(report) && (parser.isSet(teacher) || parser.isSet(child))) {
        print(stderr, QStringLiteral("huruf: --report opens no window; it goes with neither --teacher nor "
                                     "--child. %1\n").arg(hint));
        return StatusUsage;
    }
    // Reached only when every check has passed, so a refused command line leaves options
    // untouched. All the fields are set, so a second read replaces what the first found.
    options.fullScreen = parser.isSet(fullScreen);
    options.teacher = parser.isSet(teacher);
    // Empty when the option was not given; given twice, the last value counts.
    options.child = parser.value(child);
    options.report = parser.value(report);
    options.csv = parser.value(csv);
    options.pdf = parser.value(pdf);
    options.mute = parser.isSet(mute);
    return std::nullopt;
}

} // namespace commandline
