// A long random game: a seeded stream of clicks, keys, focus moves, timer
// ticks and window closes over the menu and both drills, with what must
// always hold checked after every event. A failure names its seed and the
// shortest prefix of the stream that still fails, replayed from a new game.
//
// HURUF_LONGRUN_EVENTS (default 1000000) and HURUF_LONGRUN_SEED (default a
// fixed one; "random" for a new one) set the run.
#include "counter.h"
#include "gamefixture.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <cstdio>
#include <deque>
#include <functional>
#include <random>

namespace {

// Draws one random event at a time from a seeded generator, performs it on a real Game, and
// compares both drills with what they looked like after the event before. LongRun::step() acts and
// LongRun::check() judges; play() alternates them and stops at the first broken rule.
// playAndShrink() then replays shorter prefixes of the same seed, each in a new LongRun. This
// depends on every random decision of the stream coming from the one generator in the same order.
// The planted faults run through the same path, slipped in between the event and its check, to
// show that the rules do catch something.
constexpr qint64 DefaultEvents = 1'000'000;
// The planted-fault test plays this seed too and expects no broken rule before event 700, so a new
// value must still give a run that meets that.
constexpr quint64 DefaultSeed = 20240611;

// Tells whether a counter's text can be handed to notMore(). It looks at characters instead of
// converting to a number, so a count of any length passes, while a sign, an exponent as in "1e5"
// or a digit of another script does not.
bool plainDigits(const QString &s)
{
    // The loop below would accept an empty text, since it finds nothing wrong in it.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// a <= b for counts kept as plain digits without leading zeros.
bool notMore(const QString &a, const QString &b)
{
    // The longer text is the larger number, so "9" is not more than "10" although it sorts after
    // it. At equal length, character order is number order: "12" against "11" gives false. Nothing
    // is converted, so no count can overflow here.
    return a.size() != b.size() ? a.size() < b.size() : a <= b;
}

// The four captions a drill may show: each group's letters, each letter's
// forms, and the layout's own before anything is loaded.
QSet<QStringList> choiceSets(DrillScreen *d, bool letters)
{
    // The captions are kept as ordered lists, so the right four letters in the wrong places do not
    // count as a known set.
    QSet<QStringList> sets;
    if (letters) {
        for (const auto &g : frmgameB::LetterGroup())
            sets << QStringList{utf(g[0]), utf(g[1]), utf(g[2]), utf(g[3])};
    } else {
        // Both ends of the selector range belong to the drill, hence the <=.
        for (int i = frmg15::drillProfile().firstSelector; i <= frmg15::drillProfile().lastSelector; ++i) {
            QStringList forms;
            for (const char *mark : frmg15::VowelMarks())
                forms << d->selector(i)->caption() + utf(mark);
            sets << forms;
        }
    }
    QStringList layout;
    for (int k = 0; k < ChoiceCount; ++k)
        layout << d->choice(k)->caption();
    sets << layout; // read before the first focus has loaded anything
    return sets;
}

// What one drill looked like after the last event.
struct DrillState
{
    // Filled by check() when it first meets the drill. checkDrill() uses these pointers without a
    // null test, so it must not run before that.
    std::array<Picture *, StarBoard::PieceCount> pieces{};
    // Kept as text, as the counters show them. They start from "0" instead of being read from the
    // drill, so an answer counted by the time of the first check is still judged as a step from
    // zero.
    QString right = QStringLiteral("0"), tries = QStringLiteral("0");
    int shown = 0;
    // The target's height after the last event; a jump from the bottom line back to 0 is how
    // checkDrill() recognises a new turn.
    float top = 0;
    // Goes back to 0 at a new turn; reaching 2 is an error.
    int answersThisTurn = 0;
};

// One game and its random stream. Both move on with each event, so a replay needs a new LongRun:
// calling play() again would carry on with the same game while counting its events from 0.
class LongRun
{
public:
    using Sabotage = std::function<void(Game &, qint64 index)>;

    LongRun(quint64 seed, Sabotage sabotage = {}) : m_rng(seed), m_sabotage(std::move(sabotage))
    {
        // Qt gives a widget the keyboard focus when its window is the active one, and the key and
        // focus events of the stream depend on that.
        m_game.menu()->activateWindow();
    }

    // Plays up to n events; the index of the first that broke something, or -1.
    qint64 play(qint64 n, bool describe = false)
    {
        // Describing draws nothing from the generator, so a described replay plays the same game
        // as a silent one.
        m_describe = describe;
        for (qint64 i = 0; i < n; ++i) {
            step();
            // Runs after the event and before the check, so that a fault planted at index i is
            // reported at index i and not one event later.
            if (m_sabotage)
                m_sabotage(m_game, i);
            m_error = check();
            // The index counts from 0: a failure at i means that i + 1 events were played.
            if (!m_error.isEmpty())
                return i;
        }
        return -1;
    }

    QString error() const { return m_error; }
    // Refers into this object; a caller that outlives the run has to copy it, as playAndShrink()
    // does.
    const std::deque<QString> &lastEvents() const { return m_events; }

private:
    // A number from 0 to n - 1. n must not be 0, because n - 1 would wrap round to the largest
    // quint32. How the distribution turns raw numbers into a range is left to the standard
    // library, so a seed may name a different game when built with another one.
    quint32 pick(quint32 n) { return std::uniform_int_distribution<quint32>(0, n - 1)(m_rng); }

    void note(const QString &what)
    {
        if (!m_describe)
            return;
        m_events.push_back(what);
        // Keeps the last 40 notes: the 41st pushes the first one out.
        if (m_events.size() > 40)
            m_events.pop_front();
    }

    QList<Screen *> visibleScreens() const
    {
        // step() picks from this list by position, so its order is part of what makes a seed
        // repeatable.
        QList<Screen *> out;
        for (Screen *s : m_game.runtime.LoadedScreens())
            if (s->isVisible())
                out << s;
        return out;
    }

    DrillScreen *drill(const char *name) const
    {
        // The cast is unchecked, so the name must be that of a drill. A null pointer stays null
        // through it, and both callers test for that before they use the drill.
        return static_cast<DrillScreen *>(m_game.runtime.screen(QString::fromLatin1(name)));
    }

    // A control of the screen the child could click; never the exit buttons.
    QWidget *someControl(Screen *s)
    {
        if (s == m_game.menu()) {
            static const char *names[] = {"Command1", "Command2", "Command4", "Image1"};
            // step() uses the result without a null test, so the four names must exist on the
            // menu.
            return s->findChild<QWidget *>(QString::fromLatin1(names[pick(4)]));
        }
        // Any screen other than the menu is taken for a drill; a further kind of screen would need
        // a branch of its own before this cast.
        auto *d = static_cast<DrillScreen *>(s);
        const DrillProfile &p = d->profile();
        // The ten numbers are weights: four go to the choices, two to the selectors and one to
        // each remaining group.
        switch (pick(10)) {
        case 0: case 1: case 2: case 3:
            return d->choice(int(pick(ChoiceCount)));
        case 4: case 5:
            // Both ends are included: for selectors 1 to 28 pick(28) gives 0 to 27, which becomes
            // 1 to 28.
            return d->selector(p.firstSelector + int(pick(p.lastSelector - p.firstSelector + 1)));
        case 6:
            return pick(2) ? d->startButton() : d->speedButton(int(pick(3)));
        case 7:
            // The back button gets one draw in four here, so about one drill click in forty leaves
            // the drill and most of the play stays inside it.
            return pick(4) ? d->allLettersButton() : d->backButton();
        case 8:
            return d->control<Picture>(p.pieces, int(pick(StarBoard::PieceCount)));
        default: {
            QWidget *w[] = {d->target(), d->rightCounter(), d->triesCounter(), d->fallCounter()};
            return w[pick(4)];
        }
        }
    }

    // Plays one event. Out of 100 draws 45 are timer ticks, 40 clicks, 3 double clicks, 8 keys, 3
    // focus moves and 1 a window close. A draw added, dropped or moved anywhere in here changes
    // all that follows it, and so the meaning of every seed. An event that finds nothing to do
    // still counts.
    void step()
    {
        const QList<Screen *> shown = visibleScreens();
        // pick() cannot choose from nothing; check() reports the missing window right after.
        if (shown.isEmpty())
            return;
        Screen *s = shown[int(pick(quint32(shown.size())))];
        const quint32 kind = pick(100);
        // Ticks do not depend on the screen picked above: the drill is drawn by name, so one that
        // is loaded but hidden gets its turn as well.
        if (kind < 45) {
            // The clock: any timer of a loaded drill that is running.
            DrillScreen *d = drill(pick(2) ? frmgameB::Name : frmg15::Name);
            if (!d)
                return;
            // Two ticks in three go to the fall timer.
            Timer *t = pick(3) ? d->fallTimer() : d->advanceTimer();
            note(QStringLiteral("tick %1 %2").arg(d->name(), t == d->fallTimer() ? "fall" : "advance"));
            // The tick is made by hand instead of waiting for the clock. A stopped timer is left
            // alone, though the event has been noted.
            if (t->isEnabled())
                t->tick();
        } else if (kind < 85) {
            QWidget *w = someControl(s);
            note(QStringLiteral("click %1 %2").arg(s->name(), w->objectName()));
            QTest::mouseClick(w, Qt::LeftButton);
        } else if (kind < 88) {
            QWidget *w = someControl(s);
            note(QStringLiteral("double click %1 %2").arg(s->name(), w->objectName()));
            // As the platform delivers it: the second press comes as a
            // double-click event.
            QTest::mousePress(w, Qt::LeftButton);
            QTest::mouseRelease(w, Qt::LeftButton);
            QTest::mouseDClick(w, Qt::LeftButton);
            QTest::mouseRelease(w, Qt::LeftButton);
        } else if (kind < 96) {
            static const Qt::Key keys[] = {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Escape, Qt::Key_Return,
                                           Qt::Key_Space, Qt::Key_Left, Qt::Key_A};
            const Qt::Key key = keys[pick(std::size(keys))];
            // Keys go where the window would send them: to its focused control, or to the screen
            // itself when nothing in it has the focus.
            QWidget *to = s->focusWidget() ? s->focusWidget() : s;
            // Return or space on an exit button would end the game.
            if ((key == Qt::Key_Return || key == Qt::Key_Space) && to->objectName() == u"Command3")
                return;
            note(QStringLiteral("key %1 on %2 %3").arg(key).arg(s->name(), to->objectName()));
            QTest::keyClick(to, key);
        } else if (kind < 99) {
            // A focus move the platform makes.
            QList<Button *> buttons = s->findChildren<Button *>();
            // Exit buttons are not left out here as they are in someControl(), which is why the
            // key branch tests for them itself.
            Button *b = buttons[int(pick(quint32(buttons.size())))];
            note(QStringLiteral("focus %1 %2").arg(s->name(), b->objectName()));
            if (b->isEnabled())
                b->setFocus(Qt::TabFocusReason);
        } else if (s != m_game.menu()) {
            // The drill's frame closed: it goes back to the menu.
            note(QStringLiteral("close %1").arg(s->name()));
            s->close();
        }
    }

    // Compares the drill with its state after the previous event and returns the first broken
    // rule, or an empty string. The order counts: notMore() relies on texts that plainDigits() has
    // passed, and the piece count relies on tries and right having moved by at most one step.
    QString checkDrill(DrillScreen *d, DrillState &was, const QSet<QStringList> &sets)
    {
        const QString name = d->name();
        // Pieces 0..k-1, no gaps.
        int k = 0;
        for (int n = 0; n < StarBoard::PieceCount; ++n) {
            // isHidden() tells about the piece itself. isVisible() would be false for every piece
            // while the drill stands hidden behind the menu, and the count would drop to 0.
            const bool hidden = was.pieces[n]->isHidden();
            // k stays behind at the first hidden piece. With 0 and 1 shown, 2 hidden and 3 shown,
            // k is 2 when n is 3, and piece 3 is named.
            if (!hidden && n != k)
                return name + QStringLiteral(": piece %1 shown after a hidden one").arg(n);
            if (!hidden)
                ++k;
        }
        const QString right = d->rightCounter()->text(), tries = d->triesCounter()->text();
        for (TextField *f : {d->rightCounter(), d->triesCounter(), d->fallCounter(), d->advanceCounter()})
            if (!plainDigits(f->text()))
                return name + QStringLiteral(": counter %1 reads \"%2\"").arg(f->objectName(), f->text());
        if (!notMore(right, tries))
            return name + QStringLiteral(": %1 right of %2 tries").arg(right, tries);
        const bool answered = tries != was.tries;
        // An answer is recognised by the tries text changing, and one event may move it by one
        // step at most.
        if (answered && tries != counterIncrement(was.tries))
            return name + QStringLiteral(": tries went from %1 to %2").arg(was.tries, tries);
        const bool wasRight = right != was.right;
        // A right answer is also a try, so right may not move while tries stands still.
        if (wasRight && (!answered || right != counterIncrement(was.right)))
            return name + QStringLiteral(": right went from %1 to %2 (tries %3 to %4)")
                              .arg(was.right, right, was.tries, tries);
        // A right answer adds a piece and a wrong one takes one away, within 0 and PieceCount:
        // from 5 the count goes to 6 or 4, and a wrong answer at 0 leaves it at 0.
        const int wantShown = !answered ? was.shown
                                        : wasRight ? std::min(was.shown + 1, StarBoard::PieceCount)
                                                   : std::max(was.shown - 1, 0);
        if (k != wantShown)
            return name + QStringLiteral(": %1 pieces shown, %2 expected").arg(k).arg(wantShown);
        // One answer a turn; a new turn starts with the target back at the top.
        const float top = d->target()->twipsTop();
        // Must come before the count below, so that an answer given in the new turn is not added
        // to the one before.
        if (was.top >= BottomLine && top == 0.0f)
            was.answersThisTurn = 0;
        // The count goes up only when this event was an answer, since && skips the increment
        // otherwise.
        if (answered && ++was.answersThisTurn > 1)
            return name + QStringLiteral(": a second answer in one turn");
        QStringList captions;
        for (int c = 0; c < ChoiceCount; ++c)
            captions << d->choice(c)->caption();
        if (!sets.contains(captions))
            return name + QStringLiteral(": choices ") + captions.join(u' ');
        const QString target = d->target()->caption();
        // An empty target is allowed: focusing a letter group without clicking it leaves the
        // target blank.
        if (!target.isEmpty() && !captions.contains(target))
            return name + QStringLiteral(": target \"%1\" is no choice").arg(target);
        // Comparing with the first choice is enough: if the others agree with it, the four are all
        // open or all locked.
        for (int c = 1; c < ChoiceCount; ++c)
            if (d->choice(c)->isEnabled() != d->choice(0)->isEnabled())
                return name + QStringLiteral(": the choices are half locked");
        // A drill that went back to the menu stays loaded, so a timer left on would go on changing
        // it unseen.
        if (d->isHidden() && (d->fallTimer()->isEnabled() || d->advanceTimer()->isEnabled()))
            return name + QStringLiteral(": a timer runs while the screen is hidden");
        // Reached when every rule held; from here on this state is what the next event is measured
        // against.
        was.right = right;
        was.tries = tries;
        was.shown = k;
        was.top = top;
        return {};
    }

    // Checks the game as a whole first, then each drill that is loaded. The first message found is
    // the one reported.
    QString check()
    {
        if (m_game.runtime.hasEnded())
            return QStringLiteral("the game ended");
        if (visibleScreens().isEmpty())
            return QStringLiteral("no window in sight");
        for (const char *name : {frmgameB::Name, frmg15::Name}) {
            DrillScreen *d = drill(name);
            if (!d)
                continue;
            // The first access creates an empty entry, and the empty set of captions marks a drill
            // not met before. This has to happen at the first check after loading, while the
            // layout's own captions can still be read.
            auto &[state, sets] = m_drills[QString::fromLatin1(name)];
            if (sets.isEmpty()) {
                // Compares pointers, not text, which works because name comes from the list in the
                // loop above.
                sets = choiceSets(d, name == frmgameB::Name);
                state.top = d->target()->twipsTop();
                for (int n = 0; n < StarBoard::PieceCount; ++n)
                    state.pieces[n] = d->control<Picture>(d->profile().pieces, n);
            }
            if (QString e = checkDrill(d, state, sets); !e.isEmpty())
                return e;
        }
        return {};
    }

    Game m_game;
    std::mt19937_64 m_rng;
    // Empty in an ordinary run, so play() tests it before calling.
    Sabotage m_sabotage;
    QHash<QString, std::pair<DrillState, QSet<QStringList>>> m_drills;
    QString m_error;
    bool m_describe = false;
    std::deque<QString> m_events;
};

// Hides the toolkit's note that a click on a disabled control went nowhere:
// those clicks belong to the run. So does the offscreen platform's note that
// it cannot stack windows, which every screen brought forward raises.
void quietUnacceptedClicks(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    // Other warnings still get through, so a new complaint from Qt shows up in the output.
    if (type == QtWarningMsg
        && (msg.startsWith(QLatin1String("Mouse event")) || msg == QLatin1String("This plugin does not support raise()")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(msg));
    if (type == QtFatalMsg)
        std::abort();
}

// failedAt is an index from 0 and shortest is a number of events, so a fault at index 700 goes
// with a prefix of 701.
struct Outcome
{
    qint64 failedAt = -1;
    qint64 shortest = 0;
    QString error;
    std::deque<QString> events;
};

// Plays the run; on a failure finds the shortest failing prefix by replaying
// prefixes from a fresh game.
Outcome playAndShrink(quint64 seed, qint64 n, const LongRun::Sabotage &sabotage = {})
{
    Outcome out;
    {
        // The block ends this run's Game before a replay opens its own; two games never exist side
        // by side here.
        LongRun run(seed, sabotage);
        out.failedAt = run.play(n);
        out.error = run.error();
    }
    if (out.failedAt < 0)
        return out;
    // Halves the range between 1 and the known failing length. play() stops at the first broken
    // rule, so in a repeatable game every longer prefix fails as well and halving is valid. From
    // 701 the first middle is 351; if that passes, lo becomes 352.
    qint64 lo = 1, hi = out.failedAt + 1; // hi fails
    while (lo < hi) {
        const qint64 mid = lo + (hi - lo) / 2;
        LongRun replay(seed, sabotage);
        if (replay.play(mid) >= 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    out.shortest = hi;
    LongRun last(seed, sabotage);
    last.play(hi, true);
    // Replaces the first run's message, so that the error and the events told with it come from
    // the same replay.
    out.error = last.error();
    out.events = last.lastEvents();
    return out;
}

qint64 eventsFromEnvironment()
{
    bool ok = false;
    const qint64 n = qEnvironmentVariable("HURUF_LONGRUN_EVENTS").toLongLong(&ok);
    // An unset variable, a text that is not a whole number, 0 and a negative count all give the
    // default.
    return ok && n > 0 ? n : DefaultEvents;
}

quint64 seedFromEnvironment()
{
    const QString s = qEnvironmentVariable("HURUF_LONGRUN_SEED");
    // The drawn seed is printed with the result, so a random run can be repeated.
    if (s == u"random")
        return QRandomGenerator::system()->generate64();
    bool ok = false;
    const quint64 seed = s.toULongLong(&ok);
    return ok ? seed : DefaultSeed;
}

} // namespace

class TestLongRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qInstallMessageHandler(quietUnacceptedClicks); }
    // A null handler gives Qt its own message output back.
    void cleanupTestCase() { qInstallMessageHandler(nullptr); }
    void plantedFaultsAreCaughtAndShrunk_data();
    void plantedFaultsAreCaughtAndShrunk();
    void sameSeedSameGame();
    void aLongRandomGameBreaksNothing();
};

void TestLongRun::plantedFaultsAreCaughtAndShrunk_data()
{
    // Each fault is planted once, after event 700 of a run that reaches both
    // drills; the checker must name it there and not before.
    QTest::addColumn<LongRun::Sabotage>("plant");
    QTest::addColumn<QString>("reported");
    // The rows below copy this lambda with [=], because their closures are called after this
    // function has returned.
    auto letters = [](Game &g) {
        return static_cast<DrillScreen *>(g.runtime.ShowScreen(QStringLiteral("frmgameB")));
    };
    // Piece 40 makes a gap as long as fewer than 40 pieces are shown at that point.
    QTest::newRow("a gap in the pieces") << LongRun::Sabotage([=](Game &g, qint64 i) {
        if (i == 700)
            letters(g)->control<Picture>("Image1", 40)->show();
    }) << "shown after a hidden one";
    QTest::newRow("more right than tries") << LongRun::Sabotage([=](Game &g, qint64 i) {
        if (i == 700) {
            DrillScreen *d = letters(g);
            // Two steps above tries: with 5 tries right becomes 7, which notMore() refuses before
            // the step rules are reached.
            d->rightCounter()->setText(counterIncrement(counterIncrement(d->triesCounter()->text())));
        }
    }) << "right";
    QTest::newRow("a counter not in digits") << LongRun::Sabotage([=](Game &g, qint64 i) {
        if (i == 700)
            letters(g)->fallCounter()->setText(QStringLiteral("1e5"));
    }) << "reads \"1e5\"";
    QTest::newRow("a target from elsewhere") << LongRun::Sabotage([=](Game &g, qint64 i) {
        if (i == 700)
            letters(g)->target()->setCaption(QStringLiteral("x"));
    }) << "is no choice";
    QTest::newRow("a timer left running behind") << LongRun::Sabotage([=](Game &g, qint64 i) {
        if (i == 700) {
            DrillScreen *d = letters(g);
            d->backClick();
            // Has to follow backClick(), which stops the advance timer itself.
            d->advanceTimer()->setEnabled(true);
        }
    }) << "while the screen is hidden";
    QTest::newRow("two answers counted at once") << LongRun::Sabotage([=](Game &g, qint64 i) {
        if (i == 700) {
            DrillScreen *d = letters(g);
            d->AnswerCheck(0);
            // The first answer locked the choices; opening them by hand lets the click below count
            // as a second answer within the same event.
            for (int k = 0; k < ChoiceCount; ++k)
                d->choice(k)->setEnabled(true);
            QTest::mouseClick(d->choice(1), Qt::LeftButton);
        }
    }) << "tries went";
}

void TestLongRun::plantedFaultsAreCaughtAndShrunk()
{
    QFETCH(LongRun::Sabotage, plant);
    QFETCH(QString, reported);
    // 3000 events leave room after index 700, so a fault noticed late shows as a wrong index and
    // not as a run without failure.
    const Outcome o = playAndShrink(DefaultSeed, 3000, plant);
    QCOMPARE(o.failedAt, qint64(700));
    QCOMPARE(o.shortest, qint64(701));
    QVERIFY2(o.error.contains(reported), qPrintable(o.error));
    QVERIFY(!o.events.empty());
}

void TestLongRun::sameSeedSameGame()
{
    // Replaying a prefix is only worth something if a seed always plays the
    // same game.
    auto snapshot = [](quint64 seed) {
        LongRun run(seed);
        // The notes must be switched on: without them the lists would be empty and equal for any
        // seed.
        run.play(20000, true);
        return QStringList(run.lastEvents().begin(), run.lastEvents().end());
    };
    QCOMPARE(snapshot(7), snapshot(7));
    // Guards against a seed that is ignored, which the comparison above would not notice.
    QVERIFY(snapshot(7) != snapshot(8));
}

void TestLongRun::aLongRandomGameBreaksNothing()
{
    const quint64 seed = seedFromEnvironment();
    const qint64 n = eventsFromEnvironment();
    QElapsedTimer clock;
    clock.start();
    const Outcome o = playAndShrink(seed, n);
    const double seconds = clock.elapsed() / 1000.0;
    if (o.failedAt >= 0) {
        QString story;
        for (const QString &e : o.events)
            story += QStringLiteral("\n  ") + e;
        QFAIL(qPrintable(QStringLiteral("seed %1 (HURUF_LONGRUN_SEED=%1): %2\nshortest failing prefix: "
                                        "%3 events; its last events:%4")
                             .arg(seed)
                             .arg(o.error)
                             .arg(o.shortest)
                             .arg(story)));
    }
    // The lower bound keeps a very short run from dividing by zero.
    qInfo("%lld events, seed %llu, %.1f s, %.0f events/s", n, seed, seconds, n / std::max(seconds, 1e-3));
}

QTEST_MAIN(TestLongRun)
#include "tst_longrun.moc"
