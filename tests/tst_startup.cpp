// Start-up: which starts are refused before the toolkit is asked, and which
// scale factors are dropped.
#include "startup.h"

#include <QTest>

#include <cstdlib>

#include <vector>

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void onlyAStartNamingNoDisplayIsRefusedEarly_data();
    void onlyAStartNamingNoDisplayIsRefusedEarly();
    void scaleFactorOutsideWhatShowsTheGameIsDropped_data();
    void scaleFactorOutsideWhatShowsTheGameIsDropped();
};

void TestStartup::onlyAStartNamingNoDisplayIsRefusedEarly_data()
{
    QTest::addColumn<QString>("variable"); // set to value, the other two unset
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("refused");
    const QStringList none;
    QTest::newRow("nothing") << QString() << QString() << none << true;
    QTest::newRow("empty DISPLAY") << "DISPLAY" << "" << none << true;
    QTest::newRow("DISPLAY") << "DISPLAY" << ":0" << none << false;
    QTest::newRow("WAYLAND_DISPLAY") << "WAYLAND_DISPLAY" << "wayland-0" << none << false;
    QTest::newRow("QT_QPA_PLATFORM") << "QT_QPA_PLATFORM" << "offscreen" << none << false;
    QTest::newRow("-platform") << QString() << QString() << QStringList{"-platform", "offscreen"} << false;
    QTest::newRow("--platform") << QString() << QString() << QStringList{"--platform", "vnc"} << false;
    QTest::newRow("-display") << QString() << QString() << QStringList{"-display", ":3"} << false;
    QTest::newRow("-platform with no name") << QString() << QString() << QStringList{"-platform"} << true;
    QTest::newRow("-platformtheme") << QString() << QString() << QStringList{"-platformtheme", "gtk3"} << true;
    QTest::newRow("a name that is no option") << QString() << QString() << QStringList{"offscreen"} << true;
}

void TestStartup::onlyAStartNamingNoDisplayIsRefusedEarly()
{
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(QStringList, options);
    QFETCH(bool, refused);
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        qunsetenv(name);
    if (!variable.isEmpty())
        qputenv(variable.toLatin1().constData(), value.toLocal8Bit());
    std::vector<QByteArray> args{"huruf"};
    for (const QString &o : options)
        args.push_back(o.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    QCOMPARE(!startup::missingDisplayReason(int(args.size()), argv.data()).isEmpty(), refused);
}

void TestStartup::scaleFactorOutsideWhatShowsTheGameIsDropped_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("kept"); // for the toolkit
    QTest::addColumn<double>("scale"); // the game's windows draw at
    for (const char *bad : {"0", "0.0", "-1", "none", "nan", "inf", "1e400", "0x2", "2,5", "1.5.2", ".", "0.001",
                            "1e-6", "0.2", "8.5", "1000", "1e20"})
        QTest::newRow(bad) << QByteArray(bad) << false << 1.0;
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
    QCOMPARE(startup::takeScaleFactor(), scale);
    QCOMPARE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"), kept);
    qunsetenv("QT_SCALE_FACTOR");
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
