// Start-up: which starts are refused before the toolkit is asked, which
// scale factors are dropped or brought down to fit, which runtime folder
// is the user's own, and what each platform asks of the toolkit.
#include "startup.h"
#include "startup_p.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <string_view>

#include <vector>

namespace {

// The start-up this is built against, by its platform's file: this
// platform's own ("unix", "win"), or macOS's ("mac"), which needs nothing of
// a Mac and is tried here too.
constexpr std::string_view StartupFile = HURUF_STARTUP_FILE;
// Windows' (the rows of its own where its start differs).
constexpr bool OnWindows = StartupFile == "win";
// A desktop that is always there, whatever names a display or none.
constexpr bool DesktopAlways = OnWindows || StartupFile == "mac";
// Only where the desktop is an X server or a Wayland compositor is the
// runtime folder looked at.
constexpr bool LooksAtRuntimeFolder = StartupFile == "unix";

// argv as main() is given it.
struct Argv
{
    // The pointers in argv borrow the buffers that args owns, so args is filled completely before
    // any pointer is taken, and an Argv has to outlive the call it is passed to.
    explicit Argv(const QStringList &options)
    {
        // Index 0 is the program's name, as in a real start, so the options begin at 1.
        args.push_back("huruf");
        for (const QString &o : options)
            args.push_back(o.toLocal8Bit());
        for (QByteArray &a : args)
            argv.push_back(a.data());
        // The closing null is in argv but not in argc, which counts args: the options -platform
        // offscreen give argc 3 and four pointers.
        argv.push_back(nullptr);
    }
    int argc() const { return int(args.size()); }
    std::vector<QByteArray> args;
    std::vector<char *> argv;
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void onlyAStartNamingNoDisplayIsRefusedEarly_data();
    void onlyAStartNamingNoDisplayIsRefusedEarly();
    void scaleFactorOutsideWhatShowsTheGameIsDropped_data();
    void scaleFactorOutsideWhatShowsTheGameIsDropped();
    void platformAsksForWhatTheUserDidNot_data();
    void platformAsksForWhatTheUserDidNot();
    void windowsLargerThanTheScreenAreBroughtDown_data();
    void windowsLargerThanTheScreenAreBroughtDown();
    void runtimeFolderOfTheUsersOwnWhateverHomeIs_data();
    void runtimeFolderOfTheUsersOwnWhateverHomeIs();
};

void TestStartup::onlyAStartNamingNoDisplayIsRefusedEarly_data()
{
    QTest::addColumn<QString>("variable"); // set to value, the other two unset
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("refused");
    // Windows and macOS always have their desktop, whatever names a display
    // or none (a real Windows or Mac has no DISPLAY; wine passes the X
    // server's on): nothing is refused.
    QTest::addColumn<bool>("refusedWithDesktop");
    const QStringList none;
    QTest::newRow("nothing") << QString() << QString() << none << true << false;
    QTest::newRow("empty DISPLAY") << "DISPLAY" << "" << none << true << false;
    QTest::newRow("DISPLAY") << "DISPLAY" << ":0" << none << false << false;
    QTest::newRow("WAYLAND_DISPLAY") << "WAYLAND_DISPLAY" << "wayland-0" << none << false << false;
    QTest::newRow("QT_QPA_PLATFORM") << "QT_QPA_PLATFORM" << "offscreen" << none << false << false;
    QTest::newRow("-platform") << QString() << QString() << QStringList{"-platform", "offscreen"} << false << false;
    QTest::newRow("--platform") << QString() << QString() << QStringList{"--platform", "vnc"} << false << false;
    QTest::newRow("-display") << QString() << QString() << QStringList{"-display", ":3"} << false << false;
    QTest::newRow("-platform with no name") << QString() << QString() << QStringList{"-platform"} << true << false;
    QTest::newRow("-platformtheme") << QString() << QString() << QStringList{"-platformtheme", "gtk3"} << true
                                    << false;
    QTest::newRow("a name that is no option") << QString() << QString() << QStringList{"offscreen"} << true
                                              << false;
    // Names the toolkit would misread: told at once, as its X platform
    // crashes on a negative screen and takes a trailing space for a refusal.
    QTest::newRow("a screen") << "DISPLAY" << ":0.1" << none << false << false;
    QTest::newRow("a host") << "DISPLAY" << "host.example:10.0" << none << false << false;
    QTest::newRow("not X's form: the toolkit's to refuse") << "DISPLAY" << "foo" << none << false << false;
    QTest::newRow("a negative screen") << "DISPLAY" << ":0.-1" << none << true << false;
    QTest::newRow("a far negative screen") << "DISPLAY" << ":5.-99999" << none << true << false;
    QTest::newRow("a screen that is no number") << "DISPLAY" << ":0.x" << none << true << false;
    QTest::newRow("a signed screen") << "DISPLAY" << ":0.+1" << none << true << false;
    QTest::newRow("a trailing space") << "DISPLAY" << ":0 " << none << true << false;
    QTest::newRow("a trailing line break") << "DISPLAY" << ":0\n" << none << true << false;
    QTest::newRow("a leading space") << "DISPLAY" << " :0" << none << true << false;
    QTest::newRow("a tab inside") << "DISPLAY" << ":0\t.0" << none << true << false;
    QTest::newRow("-display with a negative screen") << QString() << QString()
                                                    << QStringList{"-display", ":0.-1"} << true << false;
    // The name is the X platform's only: another platform never reads it.
    QTest::newRow("a negative screen under offscreen") << "DISPLAY" << ":0.-1"
                                                       << QStringList{"-platform", "offscreen"} << false << false;
}

void TestStartup::onlyAStartNamingNoDisplayIsRefusedEarly()
{
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(QStringList, options);
    QFETCH(bool, refused);
    QFETCH(bool, refusedWithDesktop);
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        qunsetenv(name);
    if (!variable.isEmpty())
        qputenv(variable.toLatin1().constData(), value.toLocal8Bit());
    Argv a(options);
    QCOMPARE(!startup::missingDisplayReason(a.argc(), a.argv.data()).isEmpty(),
             DesktopAlways ? refusedWithDesktop : refused);
}

// A factor ends in one of three ways. "2" stays set for the toolkit and the game adds no scale of
// its own (1.0); "0.5" is taken from the environment and returned for the game to draw at; "0.2"
// is dropped and 1.0 returned.
void TestStartup::scaleFactorOutsideWhatShowsTheGameIsDropped_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("kept"); // for the toolkit
    QTest::addColumn<double>("scale"); // the game's windows draw at
    // Text that is not wholly a plain decimal number is mixed here with numbers out of range: 0.2
    // lies below the smallest factor honoured in these rows, 0.25, and 8.5 above the largest, 8.
    for (const char *bad : {"0", "0.0", "-1", "none", "nan", "inf", "1e400", "0x2", "2,5", "1.5.2", ".", "0.001",
                            "1e-6", "0.2", "8.5", "1000", "1e20"})
        QTest::newRow(bad) << QByteArray(bad) << false << 1.0;
    // Blanks at either end and an exponent are still accepted.
    for (const char *good : {"1", "2", "1.5", " 1.25", "1.25 ", "3e0", "8"})
        QTest::newRow(good) << QByteArray(good) << true << 1.0;
    for (const char *small : {"0.25", "0.5", "0.75", "0.9"})
        QTest::newRow(small) << QByteArray(small) << false << std::atof(small);
}

void TestStartup::scaleFactorOutsideWhatShowsTheGameIsDropped()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, kept);
    QFETCH(double, scale);
    qputenv("QT_SCALE_FACTOR", value);
    // The call may remove the variable as well as return a scale, so the check of what is left in
    // the environment has to follow it.
    QCOMPARE(startup::takeScaleFactor(), scale);
    QCOMPARE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"), kept);
    qunsetenv("QT_SCALE_FACTOR");
}

void TestStartup::platformAsksForWhatTheUserDidNot_data()
{
    QTest::addColumn<QByteArray>("platform"); // QT_QPA_PLATFORM before; empty: unset
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("after"); // on Linux and macOS
    // On Windows the FreeType font engine, which draws the counters' digits
    // (the default engine drops them), unless a platform is named.
    QTest::addColumn<QByteArray>("afterOnWindows");
    const QStringList none;
    QTest::newRow("nothing named") << QByteArray() << none << QByteArray() << QByteArray("windows:fontengine=freetype");
    QTest::newRow("QT_QPA_PLATFORM") << QByteArray("offscreen") << none << QByteArray("offscreen")
                                     << QByteArray("offscreen");
    QTest::newRow("-platform") << QByteArray() << QStringList{"-platform", "windows:fontengine=gdi"} << QByteArray()
                               << QByteArray();
    QTest::newRow("another option") << QByteArray() << QStringList{"--fullscreen"} << QByteArray()
                                    << QByteArray("windows:fontengine=freetype");
}

void TestStartup::platformAsksForWhatTheUserDidNot()
{
    QFETCH(QByteArray, platform);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, afterOnWindows);
    // Kept apart from the value because qgetenv returns an empty array both for an unset variable
    // and for an empty one.
    const bool wasSet = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    const QByteArray saved = qgetenv("QT_QPA_PLATFORM");
    qunsetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    Argv a(options);
    startup::platform::prepareToolkit(a.argc(), a.argv.data());
    // The result is read before the old value goes back, and compared only afterwards: a failing
    // QCOMPARE leaves the function at once and would skip the restoring.
    const QByteArray got = qgetenv("QT_QPA_PLATFORM");
    if (wasSet)
        qputenv("QT_QPA_PLATFORM", saved);
    else
        qunsetenv("QT_QPA_PLATFORM");
    QCOMPARE(got, OnWindows ? afterOnWindows : after);
}

void TestStartup::windowsLargerThanTheScreenAreBroughtDown_data()
{
    QTest::addColumn<double>("windowed"); // the scale the windows would draw at
    QTest::addColumn<double>("ratio");    // the toolkit's pixels to the screen's
    QTest::addColumn<QSize>("screen");    // the free area, in the screen's pixels
    QTest::addColumn<double>("drawn");    // on the screen: windowed x ratio
    // The largest window is 792x559 at its own size.
    QTest::newRow("at its own size") << 1.0 << 1.0 << QSize(1920, 1080) << 1.0;
    QTest::newRow("twice, with room") << 1.0 << 2.0 << QSize(2560, 1440) << 2.0;
    QTest::newRow("twice, too tall") << 1.0 << 2.0 << QSize(1920, 1080) << 1.84;
    QTest::newRow("three times") << 1.0 << 3.0 << QSize(1920, 1080) << 1.84;
    QTest::newRow("eight times") << 1.0 << 8.0 << QSize(1920, 1080) << 1.84;
    QTest::newRow("three times, too wide") << 1.0 << 3.0 << QSize(1600, 4000) << 1.99;
    QTest::newRow("just fitting, frame and all") << 1.0 << 2.0 << QSize(1600, 1166) << 2.0;
    QTest::newRow("a pixel short") << 1.0 << 2.0 << QSize(1600, 1164) << 1.99;
    // Never smaller on the screen than the game's own size.
    QTest::newRow("a small screen at its own size") << 1.0 << 1.0 << QSize(640, 480) << 1.0;
    QTest::newRow("a small screen at twice") << 1.0 << 2.0 << QSize(640, 480) << 1.0;
    QTest::newRow("drawn smaller already") << 0.5 << 1.0 << QSize(1920, 1080) << 0.5;
    QTest::newRow("drawn smaller on a small screen") << 0.5 << 1.0 << QSize(320, 240) << 0.5;
}

void TestStartup::windowsLargerThanTheScreenAreBroughtDown()
{
    QFETCH(double, windowed);
    QFETCH(double, ratio);
    QFETCH(QSize, screen);
    QFETCH(double, drawn);
    const QSize area(qRound(screen.width() / ratio), qRound(screen.height() / ratio));
    const double scale = startup::fittingScale(windowed, QSize(792, 559), ratio, area);
    QCOMPARE(qRound(scale * ratio * 100), qRound(drawn * 100));
}

void TestStartup::runtimeFolderOfTheUsersOwnWhateverHomeIs_data()
{
    QTest::addColumn<QString>("runtime"); // "own": a 0700 folder of the user's; "file"; "none": nothing there
    QTest::addColumn<QString>("home");    // "unset", "own", "missing", "/"
    QTest::addColumn<bool>("usable");     // where it is looked at (LooksAtRuntimeFolder)
    for (const char *home : {"own", "unset", "missing", "/"})
        QTest::addRow("own folder, HOME %s", home) << "own" << home << true;
    QTest::newRow("a file") << "file" << "own" << false;
    QTest::newRow("nothing there") << "none" << "own" << false;
    QTest::newRow("nothing there, HOME unset") << "none" << "unset" << false;
}

void TestStartup::runtimeFolderOfTheUsersOwnWhateverHomeIs()
{
    QFETCH(QString, runtime);
    QFETCH(QString, home);
    QFETCH(bool, usable);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString own = dir.filePath("runtime");
    QVERIFY(QDir().mkdir(own));
    QVERIFY(QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QFile file(dir.filePath("file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString path = runtime == "own" ? own : runtime == "file" ? file.fileName() : dir.filePath("none");
    const QByteArray savedHome = qgetenv("HOME"), savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const bool hadHome = qEnvironmentVariableIsSet("HOME"), hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    if (home == "unset")
        qunsetenv("HOME");
    else
        qputenv("HOME", QFile::encodeName(home == "own" ? dir.path() : home == "missing" ? dir.filePath("gone") : home));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path));
    const QString unusable = startup::unusableRuntimeDir();
    hadHome ? qputenv("HOME", savedHome) : qunsetenv("HOME");
    hadRuntime ? qputenv("XDG_RUNTIME_DIR", savedRuntime) : qunsetenv("XDG_RUNTIME_DIR");
    QCOMPARE(unusable, !LooksAtRuntimeFolder || usable ? QString() : path);
}

// Creates only a QCoreApplication, so the tests themselves run without a display.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
