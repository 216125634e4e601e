// The record's figures: a class's record of many turns made in one go, the
// report built over it, an answer's row committed, and the file's size.
//   huruf-record-bench fill FILE TURNS   makes FILE with TURNS turns of 25 children
//   huruf-record-bench figures TURNS     prints the figures as table rows
#include "record.h"
#include "recordstore.h"
#include "report.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// fill() adds this many children and then gives turn n to child id 1 + n % 25: turn 0 goes to id
// 1, turn 24 to id 25 and turn 25 to id 1 again. This counts on a new record numbering its
// children from 1 upward.
constexpr int Children = 25;
// A fixed day, so that the made-up turns and the reports cover the same dates whenever the bench
// runs.
const QDate Today(2026, 12, 31);

// The 28 bare letters stand at 0 to 27, then each letter's four marked forms: letter i with mark m
// is at 28 + 4 * i + m, so the second letter with the second mark is at 33. someTurn() draws by
// these positions, so the order and the counts must stay in step with it.
const QStringList &targets()
{
    static const QStringList letters = [] {
        const QStringList base = QString::fromUtf8("أ ب ت ث ج ح خ د ذ ر ز س ش ص ض ط ظ ع غ ف ق ك ل م ن "
                                                    "\u0647\u0640 و ي")
                                     .split(QLatin1Char(' '));
        QStringList all = base;
        for (const QString &l : base)
            for (const char *mark : {"\u064E", "\u0650", "\u064F", "\u0652"})
                all << l + QString::fromUtf8(mark);
        return all;
    }();
    return letters;
}

// A turn as a child of the class plays it: mostly right, now and then missed.
Turn someTurn(QRandomGenerator &rng, qint64 child, int n, int turns)
{
    const QStringList &all = targets();
    Turn t;
    t.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    t.child = child;
    // Integer division by 1000: the children take turns one by one, so each run of 1000 turns
    // holds 40 of every child, and turn 1000 opens everybody's second session.
    t.session = QStringLiteral("session-%1-%2").arg(child).arg(n / (40 * Children));
    const bool form = rng.bounded(3) == 0;
    t.activity = form ? QStringLiteral("vowels") : QStringLiteral("letters");
    t.screen = form ? QStringLiteral("frmg15") : QStringLiteral("frmgameB");
    // bounded() leaves out its upper limit, so a marked target comes from 28 to 139 and a bare one
    // from 0 to 27.
    t.target = form ? all[28 + rng.bounded(28 * 4)] : all[rng.bounded(28)];
    t.material = t.target.left(1);
    for (int k = 0; k < 4; ++k)
        t.choices << all[form ? 28 + rng.bounded(28 * 4) : rng.bounded(28)];
    const int roll = rng.bounded(100);
    // Of 100 rolls, 0 to 4 leave the turn unanswered, 5 to 84 click the target, and 85 to 99 click
    // one of the four choices at random.
    t.clicked = roll < 5 ? QString() : roll < 85 ? t.target : t.choices[rng.bounded(4)];
    // Compared rather than taken from the roll, because a randomly clicked choice can happen to be
    // the target.
    t.right = !t.clicked.isEmpty() && t.clicked == t.target;
    // An unanswered turn has -1 for its time; an answered one has 400 to 3399 ms.
    t.ms = t.clicked.isEmpty() ? -1 : 400 + rng.bounded(3000);
    // Spread over the last sixty days, oldest first.
    t.at = QDateTime(Today.addDays(-60 + 60LL * n / std::max(turns, 1)), QTime(8, 0)).addSecs(n % 20000);
    return t;
}

bool fill(const QString &file, int turns)
{
    {
        // The block closes this Record before the store opens the same file.
        Record record(file);
        for (int c = 0; c < Children; ++c)
            if (!record.addChild(QStringLiteral("child %1").arg(c + 1), QStringLiteral("cat")))
                return false;
    }
    RecordStore store(file);
    if (!store.open(false))
        return false;
    // The fixed seed repeats the same targets, clicks and times on each run with the same number
    // of turns; only the turns' ids differ, since they don't come from rng.
    QRandomGenerator rng(26);
    return store.write([&] {
        for (int n = 0; n < turns; ++n)
            if (!store.insertTurn(someTurn(rng, 1 + n % Children, n, turns)))
                return false;
        return true;
    });
}

// Sorts its own copy, so the caller's order stays. An odd count gives the middle value, an even
// one the mean of the middle two: 1, 2, 3, 10 gives 2.5. No values give 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Takes a measured value without interpolating: for 300 values and p = 99 the index is 297, which
// leaves two larger values above it. The clamp keeps p = 100 on the last value.
double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p / 100 * v.size()))];
}

// An empty goal leaves the last column blank and ok unused. A missed goal shows in the table alone
// and doesn't change the exit code.
void row(const char *figure, const char *unit, double value, const QString &spread, const char *goal, bool ok)
{
    std::printf("| %s | %s | %.2f%s | %s | %s |\n", figure, unit, value, qPrintable(spread), goal,
                *goal ? (ok ? "ok" : "MISSED") : "");
}

// Needs at least one value, since both iterators are dereferenced.
QString range(const std::vector<double> &v)
{
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return QStringLiteral(" (%1–%2)").arg(*lo, 0, 'f', 2).arg(*hi, 0, 'f', 2);
}

int figures(int turns)
{
    // Declared before the record, so it is destroyed after it, and the directory is removed only
    // once the record is closed.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    if (!fill(file, turns))
        return 1;
    Record record(file);

    // The report, for the whole class and for one child.
    constexpr int ReportRuns = 11;
    std::vector<double> all, one;
    for (int i = 0; i < ReportRuns; ++i) {
        QElapsedTimer t;
        t.start();
        const Report r = buildReport(record, std::nullopt, Today);
        all.push_back(t.nsecsElapsed() / 1e6);
        // Restarted so that the one-child time leaves out the whole-class report and the storing
        // of its figure.
        t.restart();
        const Report c = buildReport(record, 1, Today);
        one.push_back(t.nsecsElapsed() / 1e6);
        if (r.letters.size() != 28 || c.letters.size() != 28)
            return 1;
    }

    // Answers as the recorder writes them: each its own transaction, on the
    // disk when the commit returns.
    constexpr int Answers = 300;
    QRandomGenerator rng(27);
    record.setPlayer(1);
    record.beginSession();
    std::vector<double> commit;
    for (int i = 0; i < Answers; ++i) {
        Turn t = someTurn(rng, 1, turns, turns);
        // The id and the time are set before the timer starts, so the figure covers addTurn()
        // alone.
        t.id.clear();
        t.at = QDateTime::currentDateTime();
        QElapsedTimer timer;
        timer.start();
        if (!record.addTurn(t))
            return 1;
        commit.push_back(timer.nsecsElapsed() / 1e6);
    }
    record.endSession();

    // The size, with the journal folded into the file.
    std::vector<double> size;
    {
        RecordStore store(file);
        store.open(false);
        // Until the checkpoint, recent rows may sit in the separate journal file, which the size
        // read next doesn't count.
        store.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        // Bytes to megabytes, then per 10,000 turns, with the answers just added counted in:
        // 20,000 turns make 20,300, so a file of 4.06 MB gives 2.00.
        size.push_back(QFileInfo(file).size() / 1e6 / ((turns + Answers) / 10000.0));
    }

    std::printf("| figure (%d turns of %d children) | unit | median (min–max) | goal | |\n", turns, Children);
    std::printf("|---|---|---|---|---|\n");
    row("report built, whole class", "ms", median(all), range(all), "", true);
    row("report built, one child", "ms", median(one), range(one), "", true);
    row("an answer's row committed: median", "ms", median(commit), range(commit), "< 5", median(commit) < 5);
    row("an answer's row committed: 99th percentile", "ms", percentile(commit, 99), QString(), "", true);
    row("the file's size per 10,000 turns", "MB", size[0], QString(), "", true);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name is the first argument, so fill with its two values makes four. The
    // exit code is 0 when done, 1 when a step failed and 2 for wrong usage.
    if (args.size() == 4 && args[1] == QLatin1String("fill"))
        return fill(args[2], args[3].toInt()) ? 0 : 1;
    if (args.size() == 3 && args[1] == QLatin1String("figures"))
        return figures(args[2].toInt());
    std::fputs("usage: huruf-record-bench fill FILE TURNS | figures TURNS\n", stderr);
    return 2;
}
