// The teacher's page and its doors: the command line's options, the report's
// words and colours, a child's name and picture, who is playing, the first
// window, the practice letters and the report's files.
#include "activitysettings.h"
#include "childdialog.h"
#include "childpictures.h"
#include "childrenpage.h"
#include "commandline.h"
#include "formruntime.h"
#include "frmgameaaaa.h"
#include "gamestart.h"
#include "host.h"
#include "record.h"
#include "reportfiles.h"
#include "reportpage.h"
#include "reportwidget.h"
#include "reportwords.h"
#include "screens.h"
#include "teacherpage.h"
#include "whoisplaying.h"

#include <QDir>
#include <QLabel>
#include <QDirIterator>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

Q_DECLARE_METATYPE(reportwords::Band)

namespace {

// Read as the game has the last word on them, from the application's own
// arguments: argv on Windows holds an Arabic name in the machine's code page.
std::optional<int> readLine(const QStringList &args, commandline::Options &options)
{
    return commandline::read(QStringList{QStringLiteral("huruf")} + args, options);
}

Turn answer(qint64 child, const QString &target, const QString &clicked)
{
    Turn t;
    t.child = child;
    t.activity = QStringLiteral("letters");
    t.screen = QStringLiteral("frmgameB");
    t.material = QStringLiteral("1");
    t.target = target;
    t.choices = QStringList{target, clicked, QStringLiteral("ج"), QStringLiteral("د")};
    t.clicked = clicked;
    t.right = target == clicked;
    t.ms = 1500;
    t.at = QDateTime::currentDateTime();
    return t;
}

QStringList filesUnder(const QString &dir)
{
    QStringList all;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        all << it.next();
    return all;
}

} // namespace

class TstTeacher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The settings and the default record under a folder of the test's own.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(QStringLiteral("huruf-test-teacher"));
        // The activities' settings in a folder of this run's own: the
        // activities' tests, run beside these, keep theirs in the same file.
        static QTemporaryDir settings;
        QVERIFY(settings.isValid());
        QSettings::setPath(host::settingsFormat(), QSettings::UserScope, settings.path());
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    }

    void commandLineOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status"); // -1: the game starts
        QTest::addColumn<bool>("teacher");
        QTest::addColumn<QString>("child");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("pdf");
        QTest::newRow("nothing: the menu") << QStringList{} << -1 << false << "" << "" << "" << "";
        QTest::newRow("--teacher") << QStringList{"--teacher"} << -1 << true << "" << "" << "" << "";
        QTest::newRow("--child with an Arabic name")
            << QStringList{"--child", "مريم"} << -1 << false << "مريم" << "" << "" << "";
        QTest::newRow("--report with --csv")
            << QStringList{"--report", "Sami", "--csv", "s.csv"} << -1 << false << "" << "Sami" << "s.csv" << "";
        QTest::newRow("--report with both files")
            << QStringList{"--report=Sami", "--pdf", "s.pdf", "--csv", "s.csv"} << -1 << false << ""
            << "Sami" << "s.csv" << "s.pdf";
        QTest::newRow("--report with no file") << QStringList{"--report", "Sami"} << 2 << false << "" << "" << ""
                                               << "";
        QTest::newRow("--csv with no report") << QStringList{"--csv", "s.csv"} << 2 << false << "" << "" << ""
                                              << "";
        QTest::newRow("--report opens no teacher's page")
            << QStringList{"--report", "Sami", "--pdf", "s.pdf", "--teacher"} << 2 << false << "" << "" << ""
            << "";
        QTest::newRow("--report starts no child")
            << QStringList{"--report", "Sami", "--pdf", "s.pdf", "--child", "Sami"} << 2 << false << "" << ""
            << "" << "";
        QTest::newRow("--child needs a name") << QStringList{"--child"} << 2 << false << "" << "" << "" << "";
    }

    void commandLineOptions()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        commandline::Options options;
        const std::optional<int> ended = readLine(args, options);
        QCOMPARE(ended.value_or(-1), status);
        if (ended)
            return;
        QTEST(options.teacher, "teacher");
        QTEST(options.child, "child");
        QTEST(options.report, "report");
        QTEST(options.csv, "csv");
        QTEST(options.pdf, "pdf");
    }

    void arabicCounts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("words");
        QTest::newRow("once") << 1 << "مرة واحدة";
        QTest::newRow("twice, the dual") << 2 << "مرتين";
        QTest::newRow("three, the plural") << 3 << "٣ مرات";
        QTest::newRow("ten, the plural") << 10 << "١٠ مرات";
        QTest::newRow("eleven, the singular") << 11 << "١١ مرة";
        QTest::newRow("ninety-nine, the singular") << 99 << "٩٩ مرة";
        QTest::newRow("a hundred and three, the plural again") << 103 << "١٠٣ مرات";
    }

    void arabicCounts()
    {
        QFETCH(int, count);
        QTEST(reportwords::times(count), "words");
    }

    void confusionSaysWhatWasClickedForWhat()
    {
        const Confusion c{QStringLiteral("ت"), QStringLiteral("ث"), 5};
        QCOMPARE(reportwords::confusion(c), QStringLiteral("ث بدل ت: ٥ مرات"));
    }

    void bands_data()
    {
        QTest::addColumn<int>("tries");
        QTest::addColumn<int>("right");
        QTest::addColumn<reportwords::Band>("band");
        QTest::newRow("never tried") << 0 << 0 << reportwords::Band::NotYet;
        QTest::newRow("none right of ten") << 10 << 0 << reportwords::Band::Starting;
        QTest::newRow("four of ten") << 10 << 4 << reportwords::Band::Starting;
        QTest::newRow("half") << 10 << 5 << reportwords::Band::Growing;
        QTest::newRow("seven of ten") << 10 << 7 << reportwords::Band::Growing;
        QTest::newRow("eight of ten") << 10 << 8 << reportwords::Band::Known;
        QTest::newRow("one of one") << 1 << 1 << reportwords::Band::Known;
        QTest::newRow("two of three") << 3 << 2 << reportwords::Band::Growing;
    }

    void bands()
    {
        QFETCH(int, tries);
        QFETCH(int, right);
        QTEST(reportwords::band(LetterShare{QStringLiteral("ب"), tries, right}), "band");
    }

    // Printed on a grey printer, the bands still go from light to dark in
    // their order, far enough apart to tell.
    void legendReadsInGrey()
    {
        using reportwords::Band;
        const Band order[] = {Band::NotYet, Band::Starting, Band::Growing, Band::Known};
        constexpr int ApartAtLeast = 30;
        for (size_t i = 1; i < std::size(order); ++i) {
            const int lighter = qGray(reportwords::bandColour(order[i - 1]).rgb());
            const int darker = qGray(reportwords::bandColour(order[i]).rgb());
            QVERIFY2(lighter - darker >= ApartAtLeast, qPrintable(reportwords::bandName(order[i])));
        }
    }

    void childNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("kept");
        QTest::newRow("a new name") << "سامي" << true;
        QTest::newRow("nothing") << "" << false;
        QTest::newRow("spaces only") << "   " << false;
        QTest::newRow("another child's") << "مريم" << false;
        QTest::newRow("another child's, spaced") << "  مريم " << false;
        QTest::newRow("another child's, in capitals") << "ADAM" << false;
        QTest::newRow("longer than another's") << "مريم ع" << true;
    }

    void childNames()
    {
        QFETCH(QString, name);
        const QStringList others{QStringLiteral("مريم"), QStringLiteral("Adam")};
        QTEST(ChildDialog::problemWith(name, others).isEmpty(), "kept");
    }

    // A child who cannot read finds their own picture: at least twelve, each
    // drawn, each with a name of its own for the screen reader.
    void picturesToChooseFrom()
    {
        const QStringList keys = childpictures::keys();
        QVERIFY(keys.size() >= 12);
        QSet<QString> names;
        QSet<QByteArray> drawn;
        for (const QString &key : keys) {
            const QImage image = childpictures::pixmap(key).toImage();
            QVERIFY2(!image.isNull(), qPrintable(key));
            drawn.insert(QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
            names.insert(childpictures::name(key));
        }
        QCOMPARE(drawn.size(), keys.size());
        QCOMPARE(names.size(), keys.size());
        QCOMPARE(childpictures::firstFree({keys[0], keys[2]}), keys[1]);
    }

    void whoIsPlaying_data()
    {
        QTest::addColumn<int>("children");
        QTest::newRow("one child") << 1;
        QTest::newRow("twelve children") << 12;
    }

    // The last to play comes first and largest, the guest last; a tap on a
    // tile chooses that child, the guest's chooses nobody.
    void whoIsPlaying()
    {
        QFETCH(int, children);
        QList<Child> list;
        const QStringList keys = childpictures::keys();
        for (int i = 0; i < children; ++i)
            list << Child{100 + i, QStringLiteral("طفل %1").arg(i), keys[i % keys.size()], {}};
        WhoIsPlaying who(list);
        who.resize(1100, 800);
        who.show();
        QVERIFY(QTest::qWaitForWindowExposed(&who));
        const QList<QToolButton *> tiles = who.tiles();
        QCOMPARE(tiles.size(), children + 1);
        QCOMPARE(tiles.first()->accessibleName(), list.first().name);
        QCOMPARE(tiles.last()->accessibleName(), QStringLiteral("ضيف"));
        for (int i = 1; i < tiles.size(); ++i) {
            QVERIFY(tiles.first()->iconSize().width() > tiles[i]->iconSize().width());
            // Every tile is in sight, none over another.
            QVERIFY2(who.rect().contains(tiles[i]->geometry()), qPrintable(tiles[i]->text()));
            QVERIFY(!tiles[i]->geometry().intersects(tiles[i - 1]->geometry()));
        }
        QSignalSpy chosen(&who, &WhoIsPlaying::chosen);
        tiles.last()->click();
        tiles[children - 1]->click();
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen[0][0].value<std::optional<qint64>>(), std::nullopt);
        QCOMPARE(chosen[1][0].value<std::optional<qint64>>(), std::optional<qint64>(list.last().id));
    }

    // With no child made, the menu comes at once and nothing is written; with
    // a child, the question first, and the answer sets who plays.
    void firstWindow()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("record.sqlite"));
        {
            Record empty(path);
            FormRuntime runtime;
            registerScreens(runtime);
            QObject *first = gamestart::open(runtime, empty, false);
            QCOMPARE(first, runtime.screen(QString::fromLatin1(frmgameAAAA::Name)));
            QCOMPARE(filesUnder(dir.path()), QStringList());
        }
        Record record(path);
        const qint64 sami = record.addChild(QStringLiteral("سامي"), QStringLiteral("cat")).value();
        FormRuntime runtime;
        registerScreens(runtime);
        auto *who = qobject_cast<WhoIsPlaying *>(gamestart::open(runtime, record, false));
        QVERIFY(who);
        QVERIFY(!runtime.screen(QString::fromLatin1(frmgameAAAA::Name)));
        // F11 on the question, as on the game's windows: the menu then
        // opens in the mode it left.
        for (const bool on : {true, false, true}) {
            QTest::keyClick(who->tiles().first(), Qt::Key_F11);
            QCOMPARE(runtime.isFullScreen(), on);
            QCOMPARE(who->isFullScreen(), on);
        }
        who->tiles().first()->click();
        QCOMPARE(record.player(), std::optional<qint64>(sami));
        QVERIFY(runtime.screen(QString::fromLatin1(frmgameAAAA::Name)));
        QVERIFY(runtime.screen(QString::fromLatin1(frmgameAAAA::Name))->isFullScreenMode());
        QTRY_VERIFY(!who->isVisible());
    }

    void childFromTheCommandLine()
    {
        QTemporaryDir dir;
        Record record(dir.filePath(QStringLiteral("record.sqlite")));
        QCOMPARE(gamestart::choosePlayer(record, QStringLiteral("سامي")), std::optional<int>(2));
        QCOMPARE(filesUnder(dir.path()), QStringList());
        const qint64 sami = record.addChild(QStringLiteral("سامي"), QStringLiteral("cat")).value();
        QCOMPARE(gamestart::choosePlayer(record, QStringLiteral("سامي")), std::nullopt);
        QCOMPARE(record.player(), std::optional<qint64>(sami));
        // Started as a child, the game asks nobody.
        FormRuntime runtime;
        registerScreens(runtime);
        QObject *first = gamestart::open(runtime, record, false);
        QCOMPARE(first, runtime.screen(QString::fromLatin1(frmgameAAAA::Name)));
    }

    // The children's page removes a child with their answers, and the report
    // page's list follows it.
    void childrenPageKeepsTheReportInStep()
    {
        QTemporaryDir dir;
        Record record(dir.filePath(QStringLiteral("record.sqlite")));
        TeacherPage page(record);
        page.childrenPage()->addChild(QStringLiteral("سامي"), QStringLiteral("fish"));
        page.childrenPage()->addChild(QStringLiteral("مريم"), QStringLiteral("cat"));
        const qint64 sami = record.childNamed(QStringLiteral("سامي"))->id;
        QVERIFY(record.addTurn(answer(sami, QStringLiteral("ت"), QStringLiteral("ث"))));
        page.reportPage()->showChild(sami);
        QCOMPARE(page.reportPage()->child(), std::optional<qint64>(sami));
        page.childrenPage()->removeChild(sami);
        QCOMPARE(record.children().size(), 1);
        QVERIFY(record.turns(sami).isEmpty());
        QCOMPARE(page.reportPage()->child(), std::nullopt);
    }

    // "To practise next" becomes the activities' letter set in one click.
    void practiseNextSetsTheActivitiesLetters()
    {
        QTemporaryDir dir;
        Record record(dir.filePath(QStringLiteral("record.sqlite")));
        const qint64 sami = record.addChild(QStringLiteral("سامي"), QStringLiteral("fish")).value();
        for (int i = 0; i < 3; ++i)
            QVERIFY(record.addTurn(answer(sami, QStringLiteral("ث"), QStringLiteral("ت"))));
        TeacherPage page(record);
        page.showPage(TeacherPage::Reports);
        page.reportPage()->showChild(sami);
        const QStringList next = page.reportPage()->reportWidget()->report().practiseNext;
        QVERIFY(next.contains(QStringLiteral("ث")));
        // The page speaks the system's language (English under an English
        // Windows): its controls are looked for by their names in it.
        QPushButton *practise = nullptr;
        for (QPushButton *b : page.reportPage()->findChildren<QPushButton *>()) {
            if (b->accessibleName() == ReportPage::tr("تدرّب على هذه الحروف"))
                practise = b;
        }
        QVERIFY(practise && practise->isEnabled());
        practise->click();
        QCOMPARE(ActivitySettings::load().letters, next.join(QString()));
    }

    // A record that cannot be written says so once on the page, in a line
    // the teacher sees, and the page goes on.
    void problemShownOnThePage()
    {
        Record record(QStringLiteral("/proc/huruf-test/record.sqlite"));
        TeacherPage page(record);
        page.show();
        QLabel *notice = nullptr;
        for (QLabel *l : page.findChildren<QLabel *>()) {
            if (l->accessibleName() == TeacherPage::tr("تنبيه"))
                notice = l;
        }
        QVERIFY(notice);
        QVERIFY(!notice->isVisible());
        page.childrenPage()->addChild(QStringLiteral("سامي"), QStringLiteral("cat"));
        QVERIFY(record.children().isEmpty());
        QVERIFY(notice->isVisible());
        QVERIFY(notice->text().contains(record.problem()));
    }

    // A parent's PDF is one page; a name no child has writes nothing.
    void reportFiles()
    {
        QTemporaryDir dir;
        Record record(dir.filePath(QStringLiteral("record.sqlite")));
        const qint64 sami = record.addChild(QStringLiteral("سامي"), QStringLiteral("fish")).value();
        QVERIFY(record.addTurn(answer(sami, QStringLiteral("ت"), QStringLiteral("ث"))));
        QVERIFY(record.addTurn(answer(sami, QStringLiteral("ب"), QStringLiteral("ب"))));
        const QString pdf = dir.filePath(QStringLiteral("sami.pdf")), csv = dir.filePath(QStringLiteral("s.csv"));
        QCOMPARE(reportfiles::write(record, QStringLiteral("مريم"), csv, pdf), 2);
        QVERIFY(!QFile::exists(pdf) && !QFile::exists(csv));
        QCOMPARE(reportfiles::write(record, QStringLiteral("سامي"), csv, pdf), 0);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);
        QVERIFY(QFileInfo(csv).size() > 0);
    }
};

QTEST_MAIN(TstTeacher)
#include "tst_teacher.moc"
