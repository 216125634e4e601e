// Start-up: which starts are refused before the toolkit is asked, which
// scale factors are dropped, and what each platform asks of the toolkit.
#include "startup.h"
#include "startup_p.h"

#include <QTest>

#include <cstdlib>

#include <vector>

namespace {

// Built for Windows (the rows of its own where its start differs).
constexpr bool OnWindows = HURUF_ON_WINDOWS;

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

// Each test runs once per row of the table its _data slot fills. The code under test is steered
// through the process environment, which outlasts a row, so each row first puts the variables it
// depends on into a known state.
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
};

void TestStartup::onlyAStartNamingNoDisplayIsRefusedEarly_data()
{
    QTest::addColumn<QString>("variable"); // set to value, the other two unset
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("refused");
    // Windows always has its desktop, whatever names a display or none (a
    // real Windows has no DISPLAY; wine passes the X server's on).
    QTest::addColumn<bool>("refusedOnWindows");
    const QStringList none;
    QTest::newRow("nothing") << QString() << QString() << none << true << false;
    // A variable that is set but empty names no display, so testing only whether it is set would
    // not be enough.
    QTest::newRow("empty DISPLAY") << "DISPLAY" << "" << none << true << false;
    QTest::newRow("DISPLAY") << "DISPLAY" << ":0" << none << false << false;
    QTest::newRow("WAYLAND_DISPLAY") << "WAYLAND_DISPLAY" << "wayland-0" << none << false << false;
    QTest::newRow("QT_QPA_PLATFORM") << "QT_QPA_PLATFORM" << "offscreen" << none << false << false;
    QTest::newRow("-platform") << QString() << QString() << QStringList{"-platform", "offscreen"} << false << false;
    QTest::newRow("--platform") << QString() << QString() << QStringList{"--platform", "vnc"} << false << false;
    QTest::newRow("-display") << QString() << QString() << QStringList{"-display", ":3"} << false << false;
    // The option is the last argument and no value follows it, so it names nothing.
    QTest::newRow("-platform with no name") << QString() << QString() << QStringList{"-platform"} << true << false;
    // The whole option has to match: this one merely begins with -platform.
    QTest::newRow("-platformtheme") << QString() << QString() << QStringList{"-platformtheme", "gtk3"} << true
                                    << false;
    QTest::newRow("a name that is no option") << QString() << QString() << QStringList{"offscreen"} << true
                                              << false;
}

void TestStartup::onlyAStartNamingNoDisplayIsRefusedEarly()
{
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(QStringList, options);
    QFETCH(bool, refused);
    QFETCH(bool, refusedOnWindows);
    // Clears what the caller's environment or the row before left behind, so that the row's own
    // variable is the only one that can name a display.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        qunsetenv(name);
    // The name decides, not the value: the empty DISPLAY row still sets its variable, while rows
    // without a name leave all three unset.
    if (!variable.isEmpty())
        qputenv(variable.toLatin1().constData(), value.toLocal8Bit());
    Argv a(options);
    // An empty reason means that the start may go on; the wording of a reason is not compared.
    QCOMPARE(!startup::missingDisplayReason(a.argc(), a.argv.data()).isEmpty(),
             OnWindows ? refusedOnWindows : refused);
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
    QTest::addColumn<QByteArray>("after"); // on Linux
    // On Windows the FreeType font engine, which draws the counters' digits
    // (the default engine drops them), unless a platform is named.
    QTest::addColumn<QByteArray>("afterOnWindows");
    const QStringList none;
    QTest::newRow("nothing named") << QByteArray() << none << QByteArray() << QByteArray("windows:fontengine=freetype");
    QTest::newRow("QT_QPA_PLATFORM") << QByteArray("offscreen") << none << QByteArray("offscreen")
                                     << QByteArray("offscreen");
    // Naming a platform on the command line counts too: the variable stays unset even on Windows.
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

// Creates only a QCoreApplication, so the tests themselves run without a display.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
