// The cost of each handler of the drills, one at a time, on Qt's offscreen
// platform: fall ticks, answers, selectors, advance ticks and opening a drill.
// Each iteration times only the handler; the state it needs (a target above
// or past the line, a choice unlocked) is set up untimed before it. The
// "+paint" variants also run the event loop pass that repaints what changed.
#include "button.h"
#include "drillscreen.h"
#include "formruntime.h"
#include "frmg15.h"
#include "frmgameaaaa.h"
#include "frmgameb.h"
#include "label.h"
#include "screens.h"
#include "timer.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

struct Game
{
    FormRuntime runtime;
    Game()
    {
        registerScreens(runtime);
        runtime.ShowScreen(QString::fromLatin1(frmgameAAAA::Name));
    }
    DrillScreen *open(const char *name)
    {
        return static_cast<DrillScreen *>(runtime.ShowScreen(QString::fromLatin1(name)));
    }
};

Game *g_game = nullptr;

void paint()
{
    QCoreApplication::processEvents();
}

// Times work() alone, after an untimed prepare().
template<class Prepare, class Work>
void timed(benchmark::State &state, bool withPaint, Prepare prepare, Work work)
{
    for (auto _ : state) {
        prepare();
        paint();
        const auto start = std::chrono::steady_clock::now();
        work();
        if (withPaint)
            paint();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

void fallTickAbove(benchmark::State &state, const char *screen, bool withPaint)
{
    DrillScreen *d = g_game->open(screen);
    timed(state, withPaint,
          [d] {
              if (d->target()->twipsTop() >= BottomLine)
                  d->fallTimer()->tick();
          },
          [d] { d->fallTimer()->tick(); });
}

void fallTickNewTurn(benchmark::State &state, const char *screen, bool withPaint)
{
    DrillScreen *d = g_game->open(screen);
    timed(state, withPaint,
          [d] {
              while (d->target()->twipsTop() < BottomLine)
                  d->fallTimer()->tick();
          },
          [d] { d->fallTimer()->tick(); });
}

void answer(benchmark::State &state, const char *screen, bool right, bool withPaint)
{
    DrillScreen *d = g_game->open(screen);
    d->selectorClick(d->profile().firstSelector);
    timed(state, withPaint,
          [d, right] {
              // A turn in play: the target shows choice 1, the choices unlocked,
              // and room on the board for the piece to come or go.
              d->target()->setCaption(d->choice(1)->caption());
              d->target()->show();
              for (int k = 0; k < 4; ++k)
                  d->choice(k)->setEnabled(true);
              const int shown = d->starBoard().shownCount();
              if (right && shown == StarBoard::PieceCount)
                  d->starBoard().RemovePiece();
              if (!right && shown == 0)
                  d->starBoard().RevealPiece();
          },
          [d, right] { d->AnswerCheck(right ? 1 : 0); });
}

void selector(benchmark::State &state, const char *screen, bool click, bool withPaint)
{
    DrillScreen *d = g_game->open(screen);
    const int first = d->profile().firstSelector, last = d->profile().lastSelector;
    int i = first;
    // Each iteration takes the next selector, so that every load changes the
    // captions as a child's choice would.
    timed(state, withPaint, [&] { i = i == last ? first : i + 1; },
          [&] { click ? d->selectorClick(i) : d->selectorGotFocus(i); });
}

void advanceTick(benchmark::State &state, const char *screen)
{
    DrillScreen *d = g_game->open(screen);
    timed(state, false,
          [d] {
              if (d->target()->twipsTop() <= BottomLine)
                  d->target()->setTwipsTop(BottomLine + 37.5f);
          },
          [d] { d->advanceTimer()->tick(); });
}

void openDrill(benchmark::State &state, const char *screen, bool withPaint)
{
    std::unique_ptr<Game> game;
    timed(state, withPaint, [&] { game = std::make_unique<Game>(); },
          [&] { game->open(screen); });
    game.reset();
}

void registerAll()
{
    struct Drill { const char *tag, *name; };
    for (const Drill s : {Drill{"letters", frmgameB::Name}, Drill{"vowels", frmg15::Name}}) {
        const std::string t = s.tag;
        auto add = [](const std::string &name, auto fn, auto... args) {
            benchmark::RegisterBenchmark(name.c_str(), fn, args...)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        };
        for (const bool p : {false, true}) {
            const std::string suffix = p ? "+paint" : "";
            add(t + "/fallTick/above" + suffix, fallTickAbove, s.name, p);
            add(t + "/fallTick/newTurn" + suffix, fallTickNewTurn, s.name, p);
            add(t + "/AnswerCheck/right" + suffix, answer, s.name, true, p);
            add(t + "/AnswerCheck/wrong" + suffix, answer, s.name, false, p);
            // The new captions are shaped when first painted: "+paint" counts it.
            add(t + "/selector/Click" + suffix, selector, s.name, true, p);
            add(t + "/selector/GotFocus" + suffix, selector, s.name, false, p);
        }
        add(t + "/advanceTick", advanceTick, s.name);
        add(t + "/open", openDrill, s.name, false);
        add(t + "/open+paint", openDrill, s.name, true);
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Game game;
    g_game = &game;
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_game = nullptr;
    return 0;
}
