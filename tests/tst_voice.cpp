// What the drills say: the clip each event asks for, heard through a player
// that only writes down what it is asked to play.
#include "gamefixture.h"

#include "audioplayer.h"
#include "mutekey.h"
#include "soundschedule.h"
#include "soundworker.h"
#include "voice.h"
#include "wavclip.h"

#include <QFile>
#include <QtTest>

namespace {

struct FakePlayer : ClipPlayer
{
    QStringList asked; // "name" for each clip played, "stop" for each stop
    void play(const QString &clip) override { asked << clip; }
    void stop() override { asked << QStringLiteral("stop"); }
    QStringList take() { return std::exchange(asked, {}); }
};

// The letters in the order of the alphabet with the names their clips go by,
// written out here apart from the clip table so that a wrong row shows.
struct Letter
{
    const char *letter; // as the selectors and groups write it
    const char *key;
};
constexpr Letter Alphabet[] = {
    {"أ", "alif"}, {"ب", "ba"}, {"ت", "ta"}, {"ث", "tha"}, {"ج", "jim"}, {"ح", "hha"},
    {"خ", "kha"}, {"د", "dal"}, {"ذ", "dhal"}, {"ر", "ra"}, {"ز", "zay"}, {"س", "sin"},
    {"ش", "shin"}, {"ص", "sad"}, {"ض", "dad"}, {"ط", "tta"}, {"ظ", "zza"}, {"ع", "ayn"},
    {"غ", "ghayn"}, {"ف", "fa"}, {"ق", "qaf"}, {"ك", "kaf"}, {"ل", "lam"}, {"م", "mim"},
    {"ن", "nun"}, {"\u0647\u0640", "ha"}, {"و", "waw"}, {"ي", "ya"},
};
constexpr const char *MarkNames[] = {"fatha", "kasra", "damma", "sukun"};

QString keyOf(const QString &letter)
{
    for (const Letter &l : Alphabet)
        if (letter == QString::fromUtf8(l.letter))
            return QString::fromLatin1(l.key);
    return {};
}

// The game as main() starts it, with a voice on the fake player.
struct SpeakingGame
{
    FakePlayer player;
    Voice voice{&player};
    FormRuntime runtime;

    SpeakingGame()
    {
        installMuteKey(voice);
        registerScreens(runtime, &voice);
        runtime.ShowScreen(QString::fromLatin1(frmgameAAAA::Name));
    }

    DrillScreen *open(const char *name)
    {
        auto *d = static_cast<DrillScreen *>(runtime.ShowScreen(QString::fromLatin1(name)));
        settle();
        player.take();
        return d;
    }

    // Back in the event loop after an event: what the voice was asked for.
    QStringList settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        return player.take();
    }

    // One fall tick; true when it began a turn.
    bool tick(DrillScreen *d)
    {
        QSignalSpy began(d, &DrillScreen::turnBegan);
        d->fallTimer()->tick();
        return began.count() == 1;
    }

};

} // namespace

class tst_Voice : public QObject
{
    Q_OBJECT
private slots:
    void everyTurnSaysItsTarget_data();
    void everyTurnSaysItsTarget();
    void answers_data();
    void answers();
    void startButton_data();
    void startButton();
    void selectorClickThatBeginsATurnSaysTheNewTarget();
    void nothingElseSpeaks_data();
    void nothingElseSpeaks();
    void ctrlMMutesOnEveryWindow_data();
    void ctrlMMutesOnEveryWindow();
    void everyClipIsEmbeddedAndShort();
    void readWav_data();
    void readWav();
    void newestRequestWins_data();
    void newestRequestWins();
    void messageFilterGoesWithThePlayer();
    void schedule_data();
    void schedule();
};

// Each selector and each of its four choices as the target of a turn: the
// letter drill says the letter's name, the vowel drill the syllable.
void tst_Voice::everyTurnSaysItsTarget_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("selector");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("clip");
    const auto &groups = frmgameB::LetterGroup();
    for (int g = 0; g < int(groups.size()); ++g)
        for (int k = 0; k < 4; ++k) {
            const QString key = keyOf(QString::fromUtf8(groups[g][k]));
            QTest::addRow("letters group %d %s", g, groups[g][k])
                << QString::fromLatin1(frmgameB::Name) << g << k << QStringLiteral("letter-") + key;
        }
    for (int i = 1; i <= 28; ++i) {
        const Letter &l = Alphabet[i - 1];
        for (int k = 0; k < 4; ++k)
            QTest::addRow("vowels %s %s", l.key, MarkNames[k])
                << QString::fromLatin1(frmg15::Name) << i << k
                << QString::fromLatin1(l.key) + u'-' + QString::fromLatin1(MarkNames[k]);
    }
}

void tst_Voice::everyTurnSaysItsTarget()
{
    QFETCH(QString, screen);
    QFETCH(int, selector);
    QFETCH(int, choice);
    QFETCH(QString, clip);
    SpeakingGame game;
    DrillScreen *d = game.open(screen.toLatin1().constData());
    // The vowel drill's selector k carries the k-th letter of the alphabet.
    if (screen == QLatin1String(frmg15::Name))
        QCOMPARE(keyOf(d->selector(selector)->caption()), clip.section(u'-', 0, 0));
    d->selectorClick(selector);
    game.settle();
    // Turns come round every choice within a few; each says its own target
    // once, and the steps between them say nothing.
    bool heard = false;
    for (int n = 0; n < 200 && !heard; ++n) {
        const bool turn = game.tick(d);
        const QStringList asked = game.settle();
        if (!turn) {
            QCOMPARE(asked, QStringList());
            continue;
        }
        QCOMPARE(asked, QStringList{clips::forCaption(d->target()->caption())});
        heard = d->target()->caption() == d->choice(choice)->caption();
        if (heard)
            QCOMPARE(asked, QStringList{clip});
    }
    QVERIFY2(heard, "no turn took that choice");
}

void tst_Voice::answers_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<QStringList>("heard");
    const QStringList right{QString::fromLatin1(clips::Right)};
    const QStringList wrong{QString::fromLatin1(clips::Wrong)};
    for (const char *screen : {frmgameB::Name, frmg15::Name}) {
        const QString s = QString::fromLatin1(screen);
        QTest::addRow("%s right", screen) << s << true << false << false << right;
        QTest::addRow("%s wrong", screen) << s << false << false << false << wrong;
        QTest::addRow("%s locked after right", screen) << s << true << true << false << QStringList();
        QTest::addRow("%s locked after wrong", screen) << s << false << true << false << QStringList();
        QTest::addRow("%s right muted", screen) << s << true << false << true << QStringList();
        QTest::addRow("%s wrong muted", screen) << s << false << false << true << QStringList();
    }
}

void tst_Voice::answers()
{
    QFETCH(QString, screen);
    QFETCH(bool, right);
    QFETCH(bool, locked);
    QFETCH(bool, muted);
    QFETCH(QStringList, heard);
    SpeakingGame game;
    DrillScreen *d = game.open(screen.toLatin1().constData());
    game.voice.setMuted(muted);
    QVERIFY(Game::tickToNewTurn(d));
    game.settle();
    int k = 0;
    while (d->choice(k)->caption() != d->target()->caption())
        ++k;
    const int clicked = right ? k : (k + 1) % ChoiceCount;
    QTest::mouseClick(d->choice(clicked), Qt::LeftButton);
    if (locked) {
        game.settle();
        // The turn is locked: the second click (right or wrong) does nothing.
        for (int c = 0; c < ChoiceCount; ++c)
            QTest::mouseClick(d->choice(c), Qt::LeftButton);
    }
    QCOMPARE(game.settle(), heard);
}

// The start button says the target it gives choice 2's caption, but only when
// it sets the fall going.
void tst_Voice::startButton_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("says");
    for (const char *screen : {frmgameB::Name, frmg15::Name}) {
        const QString s = QString::fromLatin1(screen);
        QTest::addRow("%s start", screen) << s << 1 << true;
        QTest::addRow("%s stop", screen) << s << 2 << false;
        QTest::addRow("%s start again", screen) << s << 3 << true;
    }
}

void tst_Voice::startButton()
{
    QFETCH(QString, screen);
    QFETCH(int, clicks);
    QFETCH(bool, says);
    SpeakingGame game;
    DrillScreen *d = game.open(screen.toLatin1().constData());
    for (int n = 1; n < clicks; ++n) {
        d->startButton()->click();
        game.settle();
    }
    d->startButton()->click();
    const QStringList asked = game.settle();
    QCOMPARE(d->target()->caption(), d->choice(2)->caption());
    const QString clip = clips::forCaption(d->choice(2)->caption());
    QVERIFY(!clip.isEmpty());
    QCOMPARE(asked, says ? QStringList{clip} : QStringList());
}

// Resetting the fall counter may begin a turn before the new choices are in;
// what is said is the letter the target shows once the click is done.
void tst_Voice::selectorClickThatBeginsATurnSaysTheNewTarget()
{
    SpeakingGame game;
    DrillScreen *d = game.open(frmgameB::Name);
    QVERIFY(Game::tickPastLine(d));
    game.settle();
    d->selectorClick(3); // the group of س ش ص ض; its choice 1 becomes the target
    QCOMPARE(d->target()->twipsTop(), 0.0f);
    QCOMPARE(game.settle(), QStringList{QStringLiteral("letter-shin")});
}

void tst_Voice::nothingElseSpeaks_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("event");
    for (const char *screen : {frmgameB::Name, frmg15::Name})
        for (const char *event : {"speed", "selector", "focus", "advance", "back"})
            QTest::addRow("%s %s", screen, event)
                << QString::fromLatin1(screen) << QString::fromLatin1(event);
}

void tst_Voice::nothingElseSpeaks()
{
    QFETCH(QString, screen);
    QFETCH(QString, event);
    SpeakingGame game;
    DrillScreen *d = game.open(screen.toLatin1().constData());
    // Mid-fall, so that no event here begins a turn.
    QVERIFY(Game::tickToNewTurn(d));
    game.tick(d);
    game.settle();
    const int other = d->profile().firstSelector + 1;
    if (event == QLatin1String("speed")) {
        for (int i = 0; i < 3; ++i)
            d->speedButton(i)->click();
    } else if (event == QLatin1String("selector")) {
        d->selectorClick(other);
    } else if (event == QLatin1String("focus")) {
        d->SetFocus(d->selector(other));
    } else if (event == QLatin1String("advance")) {
        d->advanceTimer()->tick();
    } else {
        d->backButton()->click();
    }
    QCOMPARE(game.settle(), QStringList());
}

void tst_Voice::ctrlMMutesOnEveryWindow_data()
{
    QTest::addColumn<QString>("screen");
    for (const char *screen : {frmgameAAAA::Name, frmgameB::Name, frmg15::Name})
        QTest::newRow(screen) << QString::fromLatin1(screen);
}

void tst_Voice::ctrlMMutesOnEveryWindow()
{
    QFETCH(QString, screen);
    SpeakingGame game;
    DrillScreen *letters = game.open(frmgameB::Name);
    QWidget *window = game.runtime.ShowScreen(screen);
    game.settle();

    // Muting stops the clip still playing; a held key (auto-repeat) switches
    // once. The key is the game's: no control behind the filter sees it.
    struct Seen : QObject
    {
        int keys = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            keys += e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_M;
            return false;
        }
    } seen;
    window->installEventFilter(&seen);
    QTest::keyClick(window, Qt::Key_M, Qt::ControlModifier);
    QVERIFY(game.voice.isMuted());
    QCOMPARE(seen.keys, 0);
    window->removeEventFilter(&seen);
    QCOMPARE(game.player.take(), QStringList{QStringLiteral("stop")});
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_M, Qt::ControlModifier, QString(), true);
    QApplication::sendEvent(window, &repeat);
    QVERIFY(game.voice.isMuted());

    QVERIFY(Game::tickToNewTurn(letters));
    QCOMPARE(game.settle(), QStringList());

    QTest::keyClick(window, Qt::Key_M, Qt::ControlModifier);
    QVERIFY(!game.voice.isMuted());
    QVERIFY(Game::tickToNewTurn(letters));
    QCOMPARE(game.settle().size(), 1);

    // M alone, or with another modifier, is no mute key.
    QTest::keyClick(window, Qt::Key_M);
    QTest::keyClick(window, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!game.voice.isMuted());
}

// Every clip the table names is in the program, is PCM it can play and is
// short enough to be heard whole at the fastest pace.
void tst_Voice::everyClipIsEmbeddedAndShort()
{
    const QStringList names = clips::names();
    QCOMPARE(names.size(), 28 + 28 * 4 + 2);
    for (const QString &name : names) {
        QFile file(clips::path(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
        const QByteArray bytes = file.readAll();
        const std::optional<WavClip> clip = ::readWav(bytes);
        QVERIFY2(clip, qPrintable(name));
        QVERIFY2(clip->samples.size() > 0, qPrintable(name));
        QVERIFY2(clip->format.durationForBytes(clip->samples.size()) <= 800000, qPrintable(name));
    }
}

namespace {

QByteArray le16(int v) { return QByteArray(1, char(v & 0xff)) + char((v >> 8) & 0xff); }
QByteArray le32(qint64 v) { return le16(int(v & 0xffff)) + le16(int((v >> 16) & 0xffff)); }

QByteArray wav(int tag, int channels, int rate, int bits, const QByteArray &data, bool extensible = false)
{
    QByteArray fmt = le16(extensible ? 0xFFFE : tag) + le16(channels) + le32(rate)
        + le32(qint64(rate) * channels * bits / 8) + le16(channels * bits / 8) + le16(bits);
    if (extensible)
        fmt += le16(22) + le16(bits) + le32(0) + le16(tag) + QByteArray(14, '\0');
    // A chunk the reader must step over, odd-sized and so padded.
    const QByteArray list = "LIST" + le32(3) + "abc" + '\0';
    const QByteArray body = "WAVE" + ("fmt " + le32(fmt.size()) + fmt) + list
        + ("data" + le32(data.size()) + data);
    return "RIFF" + le32(body.size()) + body;
}

} // namespace

void tst_Voice::readWav_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("sampleFormat");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("samples");
    const QByteArray four(8, '\x01');
    QTest::newRow("16-bit mono") << wav(1, 1, 22050, 16, four) << true << int(WavFormat::Int16) << 1 << 8;
    QTest::newRow("16-bit stereo, extensible") << wav(1, 2, 48000, 16, four, true) << true
                                               << int(WavFormat::Int16) << 2 << 8;
    QTest::newRow("float") << wav(3, 1, 44100, 32, four) << true << int(WavFormat::Float) << 1 << 8;
    QTest::newRow("8-bit") << wav(1, 1, 8000, 8, four) << true << int(WavFormat::UInt8) << 1 << 8;
    QTest::newRow("half a frame at the end dropped") << wav(1, 2, 22050, 16, four + "xy") << true
                                                     << int(WavFormat::Int16) << 2 << 8;
    QTest::newRow("24-bit") << wav(1, 1, 22050, 24, four) << false << 0 << 0 << 0;
    QTest::newRow("compressed") << wav(2, 1, 22050, 4, four) << false << 0 << 0 << 0;
    QTest::newRow("no channels") << wav(1, 0, 22050, 16, four) << false << 0 << 0 << 0;
    QTest::newRow("cut short") << wav(1, 1, 22050, 16, four).chopped(3) << false << 0 << 0 << 0;
    QTest::newRow("not a WAV") << QByteArray("OggS\0\0\0\0WAVEfmt ", 16) << false << 0 << 0 << 0;
    QTest::newRow("empty") << QByteArray() << false << 0 << 0 << 0;
}

void tst_Voice::readWav()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, read);
    const std::optional<WavClip> clip = ::readWav(bytes);
    QCOMPARE(bool(clip), read);
    if (!clip)
        return;
    QFETCH(int, sampleFormat);
    QFETCH(int, channels);
    QFETCH(int, samples);
    QCOMPARE(int(clip->format.sampleFormat()), sampleFormat);
    QCOMPARE(clip->format.channelCount(), channels);
    QCOMPARE(int(clip->samples.size()), samples);
}

namespace {

// The sound thread's worker without the sound: what it is given to play.
struct ServedWorker : SoundWorker
{
    QStringList served;
    void open(const QHash<QString, QString> &) override {}
    void close() override {}
    void serve(const QString &clip) override { served << (clip.isEmpty() ? QStringLiteral("stop") : clip); }
};

} // namespace

// Requests wait in the sound thread's queue while it is busy (connecting, or
// reading the clips): of those waiting, only the newest is served. An older
// one played after a newer was asked for would be heard out of turn, or would
// cut the newer one short.
void tst_Voice::newestRequestWins_data()
{
    QTest::addColumn<QString>("script"); // a clip's name, "-" silence, "|" the thread serves
    QTest::addColumn<QString>("served");
    QTest::newRow("one at a time") << "a | b | - |" << "a b stop";
    QTest::newRow("three waiting") << "a b c |" << "c";
    QTest::newRow("silence after a clip") << "a - |" << "stop";
    QTest::newRow("a clip after silence") << "a - b |" << "b";
    QTest::newRow("waiting twice") << "a b | c - d e |" << "b e";
}

void tst_Voice::newestRequestWins()
{
    QFETCH(QString, script);
    QFETCH(QString, served);
    ServedWorker worker;
    for (const QString &step : script.split(u' ')) {
        if (step == u'|')
            QCoreApplication::sendPostedEvents(&worker, QEvent::MetaCall);
        else
            worker.ask(step == u'-' ? QString() : step);
    }
    QCOMPARE(worker.served, served.split(u' '));
}

namespace {
QStringList g_messages;
void keepMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}
} // namespace

// The player holds back only what the sound's threads say, and only while it
// lives: the game's own warnings pass, and its handler goes with it.
void tst_Voice::messageFilterGoesWithThePlayer()
{
    const QtMessageHandler before = qInstallMessageHandler(keepMessage);
    {
        AudioPlayer player; // no sound module beside the tests: silent
        player.start();
        qWarning("from the game");
        QVERIFY(player.shutdown(QDeadlineTimer(0)));
    }
    qWarning("after the player");
    QVERIFY(qInstallMessageHandler(before) == keepMessage);
    QCOMPARE(g_messages, (QStringList{QStringLiteral("from the game"), QStringLiteral("after the player")}));
}

namespace {

// What the fake module was told to do, and the lines said, in their order.
QStringList g_calls;
void keepNews(SoundNews news)
{
    g_calls << (news == SoundNews::NoOutput ? QStringLiteral("[no output]")
               : news == SoundNews::Lost   ? QStringLiteral("[lost]")
                                           : QStringLiteral("[back]"));
}
QStringList g_promises;
void keepPromise(const char *clip, qint64 heardAtNs)
{
    g_promises << QStringLiteral("%1@%2").arg(QLatin1String(clip)).arg(heardAtNs / 1000000);
}

// A sound module that writes down each primitive the schedule calls, on a
// clock the test moves; the test answers for the sound system.
struct FakeModule : SoundSchedule
{
    FakeModule() : SoundSchedule(&keepNews, &keepPromise) {}
    QStringList &calls = g_calls;
    qint64 nowMsValue = 1000000;

    // The test's side: a clip asked for, and the sound system's answers.
    void askFor(const QString &clip) { serve(clip); }
    using SoundSchedule::heardIn;
    using SoundSchedule::lost;
    using SoundSchedule::playedOut;
    using SoundSchedule::reached;
    using SoundSchedule::streamReady;
    using SoundSchedule::taken;

protected:
    void reach() override { calls << QStringLiteral("reach"); }
    void openStream(const WavFormat &) override { calls << QStringLiteral("open"); }
    void write(const QByteArray &samples) override { calls << QStringLiteral("write %1").arg(name(samples)); }
    void drop() override { calls << QStringLiteral("drop"); }
    void pause() override { calls << QStringLiteral("pause"); }
    void resume() override { calls << QStringLiteral("resume"); }
    void closeStream() override { calls << QStringLiteral("close"); }
    qint64 nowNs() const override { return nowMsValue * 1000000; }

private:
    static QString name(const QByteArray &samples)
    {
        for (const char *clip : {"right", "wrong"})
            if (samples.size() == bytesOf(QLatin1String(clip)))
                return QLatin1String(clip);
        return QStringLiteral("?");
    }
    static qsizetype bytesOf(const QString &clip)
    {
        return readClips({{clip, clips::path(clip)}}).constFind(clip)->samples.size();
    }
};

} // namespace

// The one schedule every sound module plays by, through a module that only
// writes down what it is told: a clip is let play only once the server holds
// it and the stream rests only once the server says it has played out; the
// newest clip cuts the one before; one asked for too long ago is never heard;
// the stream closes after a long quiet; a lost output is said once, tried
// again at a measured pace, and said back once a clip can be heard.
void tst_Voice::schedule_data()
{
    // Steps: a clip's name (asked for), "-" (silence asked for), "+N" (the
    // clock moves N ms, then the schedule's timer ticks), and the sound
    // system's answers: "reached", "ready", "taken", "heard N" (in N ms),
    // "out", "lost".
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("calls"); // the primitives called, and the lines said in []
    QTest::addColumn<QString>("promises");
    const QString played = QStringLiteral("reach open pause drop write right");
    QTest::newRow("played out, then rests")
        << "reached right ready taken heard 300 +600 out" << played + " resume pause" << "right@1000300";
    QTest::newRow("not let play before the server holds it")
        << "reached right ready +100" << played << "";
    QTest::newRow("not rested while the server still plays it")
        << "reached right ready taken heard 300 +799" << played + " resume" << "right@1000300";
    QTest::newRow("held up past the promised end: dropped")
        << "reached right ready taken heard 300 +799 +1" << played + " resume pause drop" << "right@1000300";
    QTest::newRow("cut by the next: held, dropped, then the next")
        << "reached right ready taken +100 wrong taken"
        << played + " resume pause drop write wrong resume" << "";
    QTest::newRow("silence stops it at once")
        << "reached right ready taken +100 -" << played + " resume pause drop" << "";
    QTest::newRow("the stream's first clip, fresh enough")
        << "reached right +250 ready taken" << played + " resume" << "";
    QTest::newRow("the stream's first clip, too old once it stands")
        << "reached right +251 ready" << "reach open pause" << "";
    QTest::newRow("a clip the server took too long to take")
        << "reached right ready +300 taken" << played + " drop" << "";
    QTest::newRow("closed after half a minute of quiet")
        << "reached right ready taken +600 out +29399 +1"
        << played + " resume pause close" << "";
    QTest::newRow("the quiet counts from the last clip asked for")
        << "reached right ready taken +600 out +20000 wrong taken +600 out +20000"
        << played + " resume pause drop write wrong resume pause" << "";
    QTest::newRow("after the close the next clip opens a stream")
        << "reached right ready taken +600 out +30000 wrong"
        << played + " resume pause close open" << "";
    QTest::newRow("no output at the start: said once")
        << "lost right +100 wrong" << "reach [no output]" << "";
    QTest::newRow("a server that never answers")
        << "+2000" << "reach close [no output]" << "";
    QTest::newRow("a stream that never stands")
        << "reached right +1999 +1" << "reach open close [lost]" << "";
    QTest::newRow("lost, tried again at most every half second, then back")
        << "reached right ready taken lost +100 wrong +399 right +1 wrong ready taken"
        << played + " resume [lost] open [back] pause drop write wrong resume" << "";
    QTest::newRow("lost twice before it is back: said once")
        << "reached right ready lost +500 wrong lost +500 right lost"
        << "reach open pause drop write right [lost] open open" << "";
}

void tst_Voice::schedule()
{
    QFETCH(QString, steps);
    QFETCH(QString, calls);
    QFETCH(QString, promises);
    g_calls.clear();
    g_promises.clear();
    FakeModule module;
    module.open({{QStringLiteral("right"), clips::path(QStringLiteral("right"))},
                 {QStringLiteral("wrong"), clips::path(QStringLiteral("wrong"))}});
    const QStringList words = steps.split(u' ');
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &step = words[i];
        if (step.startsWith(u'+')) {
            module.nowMsValue += step.mid(1).toInt();
            module.tick();
        } else if (step == u"reached") {
            module.reached();
        } else if (step == u"ready") {
            module.streamReady();
        } else if (step == u"taken") {
            module.taken();
        } else if (step == u"heard") {
            module.heardIn(words[++i].toLongLong() * 1000);
        } else if (step == u"out") {
            module.playedOut();
        } else if (step == u"lost") {
            module.lost();
        } else {
            module.askFor(step == u'-' ? QString() : step);
        }
    }
    QCOMPARE(module.calls.join(u' '), calls);
    QCOMPARE(g_promises.join(u' '), promises);
}

QTEST_MAIN(tst_Voice)
#include "tst_voice.moc"
