// The activities: their settings, the menu that offers them, and each one
// played on the drill engine with its speaker, letter forms and help.
#include "activities.h"
#include "activityscreen.h"
#include "activitysettingspage.h"
#include "gamefixture.h"
#include "helpring.h"
#include "host.h"
#include "record.h"
#include "targetcover.h"
#include "voice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Kind = ActivityScreen::Kind;

// A voice that keeps what it was asked to say.
struct Heard : ClipPlayer
{
    QStringList clips;
    void play(const QString &clip) override { clips << clip; }
    void stop() override {}
};

// The game as main starts it, with these settings.
struct ActivityGame
{
    Heard heard;
    Voice voice{&heard};
    FormRuntime runtime;

    explicit ActivityGame(const ActivitySettings &settings, Record *record = nullptr)
    {
        registerScreens(runtime, &voice, record, registerActivities(runtime, settings, &voice, record));
        runtime.ShowScreen(QString::fromLatin1(frmgameAAAA::Name));
    }
    Screen *menu() const { return runtime.screen(QString::fromLatin1(frmgameAAAA::Name)); }
    ActivityScreen *open(Kind kind)
    {
        return static_cast<ActivityScreen *>(runtime.ShowScreen(QString::fromLatin1(ActivityScreen::name(kind))));
    }
};

ActivitySettings allShown()
{
    ActivitySettings s;
    s.listenLetter = s.listenMark = s.letterForms = true;
    return s;
}

int choiceWith(DrillScreen *d, bool right)
{
    for (int k = 0; k < ChoiceCount; ++k)
        if ((d->choice(k)->caption() == d->target()->caption()) == right)
            return k;
    return -1;
}

// Where the settings are kept.
QSettings kept()
{
    return QSettings(host::settingsFormat(), QSettings::UserScope, QStringLiteral("huruf"), QStringLiteral("huruf"));
}

bool nothingKept()
{
    return kept().allKeys().isEmpty() && !QFileInfo::exists(kept().fileName());
}

} // namespace

class TestActivities : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void settingsKeptAndReadWithoutWriting();
    void pageEditsTheSettings_data();
    void pageEditsTheSettings();
    void menuWithNoActivityIsTodays();
    void menuOffersTheActivitiesShown_data();
    void menuOffersTheActivitiesShown();
    void activityPlayedRightAndWrong_data();
    void activityPlayedRightAndWrong();
    void speakerTapSaysTheTurnAgain();
    void helpRingsAndSaysTheRightChoice();
    void letterForms_data();
    void letterForms();
    void teachersLettersAreTheTargets();
    void onlyTheTeachersLettersAreAsked_data();
    void onlyTheTeachersLettersAreAsked();
    void orderStartsFromThePlayersRecord_data();
    void orderStartsFromThePlayersRecord();
    void exitUnloadsTheLastLoadedFirst();
};

void TestActivities::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // The settings in a folder of this run's own: the teacher's tests, run
    // beside these, keep theirs in a file of the same name.
    static QTemporaryDir settings;
    QVERIFY(settings.isValid());
    QSettings::setPath(host::settingsFormat(), QSettings::UserScope, settings.path());
}

void TestActivities::init()
{
    // Cleared only where something is kept: clearing writes.
    QFile::remove(kept().fileName());
    if (!kept().allKeys().isEmpty())
        kept().clear();
    QVERIFY(nothingKept());
}

void TestActivities::settingsKeptAndReadWithoutWriting()
{
    const ActivitySettings fresh = ActivitySettings::load();
    QVERIFY(!fresh.anyShown());
    QVERIFY(fresh.help && fresh.tryAgain && fresh.shuffled);
    QCOMPARE(fresh.waitForMe, ActivitySettings::Wait::SlowestSpeed);
    QCOMPARE(fresh.chosenLetters().size(), 28);
    QVERIFY2(nothingKept(), "reading wrote the settings");

    ActivitySettings s;
    s.listenMark = true;
    s.help = false;
    s.waitForMe = ActivitySettings::Wait::Always;
    s.letters = QStringLiteral("ثبxا");
    s.save();
    const ActivitySettings read = ActivitySettings::load();
    QVERIFY(read.anyShown() && read.listenMark && !read.listenLetter && !read.help && read.tryAgain);
    QCOMPARE(read.waitForMe, ActivitySettings::Wait::Always);
    // In the groups' order, and only letters of the alphabet.
    QCOMPARE(read.chosenLetters(), (QStringList{"ب", "ث", "أ"}));
}

void TestActivities::pageEditsTheSettings_data()
{
    QTest::addColumn<int>("letterChoice");
    QTest::addColumn<QString>("letters");
    QTest::newRow("all 28") << 0 << QString();
    QTest::newRow("group 2") << 2 << QStringLiteral("بتثي");
    QTest::newRow("group 6, heh without its tatweel") << 6 << QStringLiteral("عغنه");
}

// What the teacher picks is what the page gives back, and a report's letters
// set from outside show as the teacher's own set.
void TestActivities::pageEditsTheSettings()
{
    QFETCH(int, letterChoice);
    QFETCH(QString, letters);
    ActivitySettingsPage page;
    QSignalSpy changed(&page, &ActivitySettingsPage::changed);
    auto *forms = page.findChild<QCheckBox *>();
    QVERIFY(forms);
    for (QCheckBox *box : page.findChildren<QCheckBox *>()) {
        QVERIFY(!box->accessibleName().isEmpty());
        if (box->accessibleName() == QStringLiteral("Letter forms"))
            box->click();
    }
    auto *choice = page.findChildren<QComboBox *>().last();
    choice->setCurrentIndex(letterChoice);
    emit choice->activated(letterChoice);
    QVERIFY(changed.size() >= 2);
    const ActivitySettings s = page.settings();
    QVERIFY(s.letterForms && !s.listenLetter && s.help);
    QCOMPARE(s.letters, letters);

    page.setLetters(QStringLiteral("سش"));
    QCOMPARE(page.settings().letters, QStringLiteral("سش"));
    QCOMPARE(choice->currentIndex(), choice->count() - 1);
    page.save();
    QCOMPARE(ActivitySettings::load().letters, QStringLiteral("سش"));
}

// Nothing turned on: the same menu to the pixel, and nothing on disk.
void TestActivities::menuWithNoActivityIsTodays()
{
    Game today;
    ActivityGame withNone(ActivitySettings::load());
    const QImage expected = today.menu()->grab().toImage();
    QCOMPARE(withNone.menu()->grab().toImage(), expected);
    QVERIFY(withNone.menu()->findChildren<Button *>().size() == today.menu()->findChildren<Button *>().size());
    QVERIFY(nothingKept());
}

void TestActivities::menuOffersTheActivitiesShown_data()
{
    QTest::addColumn<bool>("listenLetter");
    QTest::addColumn<bool>("listenMark");
    QTest::addColumn<bool>("letterForms");
    QTest::addColumn<QStringList>("screens");
    QTest::newRow("one") << false << true << false << QStringList{"frmListenMark"};
    QTest::newRow("all three") << true << true << true
                               << QStringList{"frmListenLetter", "frmListenMark", "frmLetterForms"};
}

// One click on the menu opens an activity; the menu's own buttons keep their
// places and nothing covers them.
void TestActivities::menuOffersTheActivitiesShown()
{
    QFETCH(bool, listenLetter);
    QFETCH(bool, listenMark);
    QFETCH(bool, letterForms);
    QFETCH(QStringList, screens);
    ActivitySettings s;
    s.listenLetter = listenLetter;
    s.listenMark = listenMark;
    s.letterForms = letterForms;
    Game today;
    ActivityGame game(s);
    const char *own[] = {"Command1", "Command2", "Command3", "Command4"};
    for (int i = 0; i < screens.size(); ++i) {
        auto *entry = game.menu()->control<Button>("Command5", i);
        QVERIFY(!entry->caption().isEmpty());
        QVERIFY(!game.menu()->control<Picture>("Image2", i)->picture().isNull());
        for (const char *name : own) {
            const QRect place = game.menu()->control<Button>(name)->geometry();
            QCOMPARE(place, today.menu()->control<Button>(name)->geometry());
            QVERIFY2(!place.intersects(entry->geometry()), name);
        }
        // As tall as the menu's own buttons.
        QCOMPARE(entry->height(), game.menu()->control<Button>("Command1")->height());
        // Its picture, beside it, clicks it.
        auto *picture = game.menu()->control<Picture>("Image2", i);
        QVERIFY(!picture->geometry().intersects(entry->geometry()));
        QTest::mouseClick(picture, Qt::LeftButton);
        Screen *opened = game.runtime.screen(screens[i]);
        QVERIFY2(opened && opened->isVisible(), qPrintable(screens[i]));
        static_cast<DrillScreen *>(opened)->backClick();
    }
    QCOMPARE(game.menu()->findChildren<Button *>().size(), 4 + screens.size());
}

void TestActivities::activityPlayedRightAndWrong_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("hear the letter") << int(Kind::ListenLetter);
    QTest::newRow("hear the mark") << int(Kind::ListenMark);
    QTest::newRow("letter forms") << int(Kind::LetterForms);
}

// The target is covered (a speaker, or a letter's form) but its caption is
// the choice's, so the answer check is the drills' own; try again and help
// are on by default.
void TestActivities::activityPlayedRightAndWrong()
{
    QFETCH(int, kind);
    ActivityGame game(allShown());
    ActivityScreen *d = game.open(Kind(kind));
    d->spacedOrder().reseed(3);
    auto *cover = d->findChild<TargetCover *>();
    QVERIFY(cover);
    // The start's target is the first turn, and waits at the slow speed.
    d->startClick();
    QVERIFY(cover->isVisibleTo(d) && !d->target()->isHidden());
    QCOMPARE(cover->geometry().intersected(d->target()->rect()), cover->geometry());
    if (Kind(kind) == Kind::LetterForms)
        QCOMPARE(QString(cover->shownText()).remove(QChar(0x0640)),
                 QString(d->target()->caption()).remove(QChar(0x0640)));

    QTest::mouseClick(d->choice(choiceWith(d, false)), Qt::LeftButton);
    QCOMPARE(d->triesCounter()->text(), QStringLiteral("1"));
    QVERIFY2(!cover->isVisibleTo(d), "help shows the letter itself");
    QTest::mouseClick(d->choice(choiceWith(d, true)), Qt::LeftButton);
    QCOMPARE(d->rightCounter()->text(), QStringLiteral("1"));
    QCOMPARE(d->triesCounter()->text(), QStringLiteral("2"));
    QVERIFY(Game::tickToNewTurn(d));
    QVERIFY(cover->isVisibleTo(d));

    // Back to the menu, and the exit closes the activity with the rest.
    d->backClick();
    QVERIFY(!d->isVisible());
    QVERIFY(game.menu()->isVisible());
}

void TestActivities::speakerTapSaysTheTurnAgain()
{
    ActivityGame game(allShown());
    for (const Kind kind : {Kind::ListenLetter, Kind::ListenMark}) {
        ActivityScreen *d = game.open(kind);
        d->startClick();
        QCoreApplication::processEvents();
        game.heard.clips.clear();
        auto *cover = d->findChild<TargetCover *>();
        QTest::mouseClick(cover, Qt::LeftButton);
        QCOMPARE(game.heard.clips, QStringList{clips::forCaption(d->target()->caption())});
        QVERIFY(!game.heard.clips.first().isEmpty());
        d->backClick();
    }
}

// After the "wrong" sound: the ring on the right choice, its name once, and
// the ring gone when its time is over or the right answer comes.
void TestActivities::helpRingsAndSaysTheRightChoice()
{
    ActivityGame game(allShown());
    ActivityScreen *d = game.open(Kind::ListenLetter);
    auto *ring = d->findChild<HelpRing *>();
    QVERIFY(ring);
    d->startClick();
    QCoreApplication::processEvents();
    game.heard.clips.clear();
    const int right = choiceWith(d, true);
    QTest::mouseClick(d->choice(choiceWith(d, false)), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(ring->ringed(), right);
    QVERIFY(ring->isVisibleTo(d));
    QVERIFY(ring->geometry().contains(d->choice(right)->geometry()));
    QCOMPARE(game.heard.clips, QStringList{QString::fromLatin1(clips::Wrong)});
    ring->sayTick();
    QCOMPARE(game.heard.clips.last(), clips::forCaption(d->choice(right)->caption()));
    ring->sayTick();
    QCOMPARE(game.heard.clips.size(), 2);
    ring->ringTick();
    QVERIFY(!ring->isVisibleTo(d));

    // Rung again, then the right answer ends the help before its name.
    QTest::mouseClick(d->choice(choiceWith(d, false)), Qt::LeftButton);
    QVERIFY(ring->isVisibleTo(d));
    QTest::mouseClick(d->choice(right), Qt::LeftButton);
    QVERIFY(!ring->isVisibleTo(d));
    QCoreApplication::processEvents();
    ring->sayTick();
    QCOMPARE(game.heard.clips.last(), QString::fromLatin1(clips::Right));
}

void TestActivities::letterForms_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("forms");
    const QString t(QChar(0x0640));
    QTest::newRow("beh: all four") << "ب" << QStringList{"ب", t + "ب", "ب" + t, t + "ب" + t};
    QTest::newRow("heh's caption carries a tatweel") << "ه" + t << QStringList{"ه", t + "ه", "ه" + t, t + "ه" + t};
    for (const char *one : {"أ", "د", "ذ", "ر", "ز", "و"})
        QTest::newRow(one) << QString::fromUtf8(one) << QStringList{QString::fromUtf8(one), t + QString::fromUtf8(one)};
}

// Turn after turn, a letter shows each of its forms; a letter that joins
// only on one side never shows an initial or medial form.
void TestActivities::letterForms()
{
    QFETCH(QString, caption);
    QFETCH(QStringList, forms);
    QStringList shown;
    for (int turn = 0; turn < 8; ++turn)
        if (!shown.contains(TargetCover::letterForm(caption, turn)))
            shown << TargetCover::letterForm(caption, turn);
    QCOMPARE(shown, forms);
}

// The teacher's own letters: a shuffled turn asks only for them.
void TestActivities::teachersLettersAreTheTargets()
{
    ActivitySettings s = allShown();
    s.letters = QStringLiteral("تي");
    s.waitForMe = ActivitySettings::Wait::Never;
    ActivityGame game(s);
    ActivityScreen *d = game.open(Kind::ListenLetter);
    d->selectorClick(1);
    d->startClick();
    for (int turn = 0; turn < 20; ++turn) {
        QVERIFY(Game::tickToNewTurn(d));
        QVERIFY2(s.letters.contains(d->target()->caption()), qPrintable(d->target()->caption()));
    }
}

void TestActivities::onlyTheTeachersLettersAreAsked_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<bool>("shuffled");
    QTest::addColumn<QList<int>>("selectorsInUse");
    const QList<int> allGroups{0, 1, 2, 3, 4, 5, 6};
    for (const bool shuffled : {true, false}) {
        const char *order = shuffled ? ", shuffled" : ", in the fixed cycle";
        QTest::addRow("hear the letter, two of group 2%s", order)
            << int(Kind::ListenLetter) << QStringLiteral("تي") << shuffled << QList<int>{1};
        QTest::addRow("letter forms, groups 4 and 6%s", order)
            << int(Kind::LetterForms) << QStringLiteral("سنه") << shuffled << QList<int>{3, 5};
        QTest::addRow("hear the mark, three letters%s", order)
            << int(Kind::ListenMark) << QStringLiteral("بسه") << shuffled << QList<int>{2, 12, 26};
        QTest::addRow("hear the letter, all 28%s", order)
            << int(Kind::ListenLetter) << QString() << shuffled << allGroups;
    }
}

// With the teacher's letters, an activity opens on them, its selectors load
// only them, the walk through the material passes the rest by, and every
// turn, shuffled or not, asks for one of them, until each has been asked.
void TestActivities::onlyTheTeachersLettersAreAsked()
{
    QFETCH(int, kind);
    QFETCH(QString, letters);
    QFETCH(bool, shuffled);
    QFETCH(QList<int>, selectorsInUse);
    ActivitySettings s = allShown();
    s.letters = letters;
    s.shuffled = shuffled;
    s.waitForMe = ActivitySettings::Wait::Never;
    const QStringList chosen = s.chosenLetters();
    ActivityGame game(s);
    ActivityScreen *d = game.open(Kind(kind));
    d->spacedOrder().reseed(5);
    const DrillProfile &p = d->DrillScreen::profile();
    QList<int> enabled;
    for (int i = p.firstSelector; i <= p.lastSelector; ++i)
        if (d->selector(i)->isEnabled())
            enabled << i;
    QCOMPARE(enabled, selectorsInUse);

    // A target's letter is its first code unit: a mark or heh's tatweel
    // comes after it.
    QStringList asked;
    const auto ask = [&](const QString &target) {
        QVERIFY2(chosen.contains(target.left(1)), qPrintable(target));
        if (!asked.contains(target.left(1)))
            asked << target.left(1);
    };
    connect(d, &DrillScreen::turnBegan, this, ask);
    // The walk loads each material once, as the drills do: one that is in
    // use, and never the one already loaded.
    QStringList loaded{d->selector(selectorsInUse.first())->caption()};
    connect(d, &DrillScreen::materialLoaded, this, [&](const QString &material) {
        QVERIFY2(material != loaded.last(), qPrintable(material));
        loaded << material;
    });
    d->startClick();
    ask(d->target()->caption());
    d->allLettersClick();
    // Each turn answered right, and three steps of the walk at its end, so
    // that over the turns every band of the walk comes at the bottom line.
    for (int turn = 0; turn < 2 * p.schedulePeriod && !QTest::currentTestFailed(); ++turn) {
        d->AnswerCheck(choiceWith(d, true));
        QVERIFY(Game::tickPastLine(d));
        for (int step = 0; step < 3; ++step)
            d->advanceTimer()->tick();
        QVERIFY(Game::tickToNewTurn(d));
    }
    for (const QString &material : std::as_const(loaded)) {
        int i = p.firstSelector;
        while (d->selector(i)->caption() != material)
            ++i;
        QVERIFY2(selectorsInUse.contains(i), qPrintable(material));
    }
    asked.sort();
    QStringList all = chosen;
    all.sort();
    QCOMPARE(asked, all);
}

void TestActivities::orderStartsFromThePlayersRecord_data()
{
    QTest::addColumn<QString>("player");
    QTest::addColumn<int>("missesOfTha");
    QTest::addColumn<int>("missesOfBa");
    // Sara missed ث twice and let it fall once, then got it right once; she
    // got ب right. Omar missed ب.
    QTest::newRow("Sara") << QStringLiteral("سارة") << 5 << 0;
    QTest::newRow("Omar") << QStringLiteral("عمر") << 0 << 2;
    QTest::newRow("a guest") << QString() << 0 << 0;
}

void TestActivities::orderStartsFromThePlayersRecord()
{
    QFETCH(QString, player);
    QFETCH(int, missesOfTha);
    QFETCH(int, missesOfBa);
    QTemporaryDir dir;
    Record record(dir.filePath(QStringLiteral("r.sqlite")));
    const qint64 sara = *record.addChild(QStringLiteral("سارة"), QStringLiteral("cat"));
    const qint64 omar = *record.addChild(QStringLiteral("عمر"), QStringLiteral("fish"));
    int minute = 0;
    const auto add = [&](qint64 child, const char *target, const char *clicked) {
        Turn t;
        t.child = child;
        t.session = QStringLiteral("s");
        t.target = QString::fromUtf8(target);
        t.clicked = QString::fromUtf8(clicked);
        t.right = t.clicked == t.target;
        t.at = QDateTime(QDate(2026, 12, 1), QTime(8, 0)).addSecs(60 * minute++);
        QVERIFY(record.addTurn(t));
    };
    add(sara, "ث", "ت");
    add(sara, "ث", "");
    add(sara, "ث", "ت");
    add(sara, "ث", "ث");
    add(sara, "ب", "ب");
    add(omar, "ب", "ت");
    if (!player.isEmpty())
        record.setPlayer(record.childNamed(player)->id);

    ActivityGame game(allShown(), &record);
    ActivityScreen *d = game.open(Kind::ListenLetter);
    QCOMPARE(d->spacedOrder().misses(QStringLiteral("ث")), missesOfTha);
    QCOMPARE(d->spacedOrder().misses(QStringLiteral("ب")), missesOfBa);
}

// An activity's exit button ends the game as the drills' does: every loaded
// screen unloaded, the last loaded first, the activities among them.
void TestActivities::exitUnloadsTheLastLoadedFirst()
{
    ActivityGame game(allShown());
    game.open(Kind::LetterForms)->backClick();
    game.runtime.ShowScreen(QString::fromLatin1(frmgameB::Name));
    static_cast<DrillScreen *>(game.runtime.screen(QString::fromLatin1(frmgameB::Name)))->backClick();
    ActivityScreen *last = game.open(Kind::ListenMark);
    QStringList order;
    connect(&game.runtime, &FormRuntime::screenUnloaded, this, [&](const QString &n) { order << n; });
    QSignalSpy ended(&game.runtime, &FormRuntime::programEnded);
    last->exitButton()->click();
    QCOMPARE(order, (QStringList{"frmListenMark", "frmgameB", "frmLetterForms", "frmgameAAAA"}));
    QCOMPARE(ended.count(), 1);
}

QTEST_MAIN(TestActivities)
#include "tst_activities.moc"
