// What a record says about a child, or a whole class: the letters' and the
// forms' shares over their last tries, what was clicked for what, the tries
// per day and the time an answer takes.
#include "report.h"

#include "record.h"
#include "recordstore.h"

#include <QHash>

#include <algorithm>

namespace {

// The letters as the drills show them, in alphabet order.
const QStringList &alphabet()
{
    static const QStringList letters = QString::fromUtf8("أ ب ت ث ج ح خ د ذ ر ز س ش ص ض ط ظ ع غ ف ق ك ل م ن "
                                                          "\u0647\u0640 و ي")
                                           .split(QLatin1Char(' '));
    return letters;
}

// The vowel marks in the order the vowel drill offers them.
const QStringList &marks()
{
    static const QStringList list{QStringLiteral("\u064E"), QStringLiteral("\u0650"), QStringLiteral("\u064F"),
                                  QStringLiteral("\u0652")};
    return list;
}

// The ways a letter is written as a target: heh with or without its
// tatweel, alef with or without its hamza.
QStringList spellings(const QString &letter, const QString &mark = QString())
{
    QStringList list{letter + mark};
    if (letter.endsWith(QChar(0x0640)))
        list << letter.chopped(1) + mark;
    if (letter == QString(QChar(0x0623)))
        list << QString(QChar(0x0627)) + mark;
    return list;
}

// How many tries of a letter make its share count for "practise next".
constexpr int TriesCounted = 10;
// Letters at or above this share are going well.
constexpr double GoingWell = 0.8;
constexpr int PractiseAtMost = 5;

} // namespace

Report buildReport(const Record &record, std::optional<qint64> child, QDate today, int weeks)
{
    Report report;
    const QDate first = today.addDays(1 - 7 * std::max(weeks, 1));
    const QDateTime from = first.startOfDay();

    RecordStore *store = record.ensureOpen(false) ? record.m_store.get() : nullptr;
    if (store) {
        store->resetFailure();
        report.confusions = store->confusions(child);
    }
    for (const QString &letter : alphabet()) {
        LetterShare share = store ? store->lastTries(child, spellings(letter), TriesCounted) : LetterShare();
        share.letter = letter;
        report.letters.append(share);
        for (const QString &mark : marks()) {
            LetterShare form = store ? store->lastTries(child, spellings(letter, mark), TriesCounted) : LetterShare();
            form.letter = letter + mark;
            report.forms.append(form);
        }
    }

    QHash<QDate, int> perDay;
    if (store) {
        for (const DayCount &d : store->triesPerDay(child, from))
            perDay.insert(d.day, d.tries);
        report.medianMs = store->medianMs(child, from);
    }
    for (QDate d = first; d <= today; d = d.addDays(1))
        report.days.append({d, perDay.value(d)});

    // What to practise next: the letters going least well, each judged by
    // its own tries or, where it has none, by its forms'.
    struct Candidate
    {
        int index;
        double share;
    };
    std::vector<Candidate> candidates;
    for (int i = 0; i < int(report.letters.size()); ++i) {
        int tries = report.letters[i].tries, right = report.letters[i].right;
        if (tries == 0) {
            for (int m = 0; m < int(marks().size()); ++m) {
                tries += report.forms[i * marks().size() + m].tries;
                right += report.forms[i * marks().size() + m].right;
            }
        }
        if (tries > 0 && double(right) / tries < GoingWell)
            candidates.push_back({i, double(right) / tries});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return a.share < b.share; });
    for (int i = 0; i < int(candidates.size()) && i < PractiseAtMost; ++i)
        report.practiseNext.append(report.letters[candidates[i].index].letter);

    if (store && store->failure() != RecordStore::Failure::None)
        record.failed();
    return report;
}
