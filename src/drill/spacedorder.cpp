// The order in which a shuffled activity asks for its letters.
#include "spacedorder.h"

#include <algorithm>
#include <vector>

namespace {

// A letter never seen counts as seen this many turns ago; the one just
// asked for, as seen 0 turns ago.
constexpr qint64 NeverSeenAge = 8;
// Each miss still standing makes a letter this much more likely.
constexpr double MissWeight = 2.0;
// Misses that count, so that one bad day does not fill every turn.
constexpr int MaxMisses = 6;

} // namespace

SpacedOrder::SpacedOrder(quint32 seed)
    : m_random(seed)
{
}

double SpacedOrder::weight(const QString &caption) const
{
    const Seen seen = m_seen.value(caption);
    const qint64 age = seen.lastTurn < 0 ? NeverSeenAge : std::min(NeverSeenAge, m_turn - seen.lastTurn);
    return double(1 + age) * (1.0 + MissWeight * seen.misses);
}

int SpacedOrder::next(const QStringList &captions)
{
    const bool anyAllowed = std::any_of(captions.begin(), captions.end(),
                                        [this](const QString &c) { return m_allowed.contains(c); });
    std::vector<int> candidates;
    for (int k = 0; k < captions.size(); ++k)
        if (m_allowed.isEmpty() || !anyAllowed || m_allowed.contains(captions[k]))
            candidates.push_back(k);
    // Not a third time running, while there is another to ask for.
    if (m_last == m_beforeLast && candidates.size() > 1)
        std::erase_if(candidates, [&](int k) { return captions[k] == m_last; });
    if (candidates.empty())
        return -1;

    std::vector<double> weights;
    double total = 0;
    for (int k : candidates) {
        weights.push_back(weight(captions[k]));
        total += weights.back();
    }
    double at = m_random.bounded(total);
    int pick = candidates.back();
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (at < weights[i]) {
            pick = candidates[i];
            break;
        }
        at -= weights[i];
    }

    ++m_turn;
    m_seen[captions[pick]].lastTurn = m_turn;
    m_beforeLast = m_last;
    m_last = captions[pick];
    return pick;
}

void SpacedOrder::answered(const QString &target, bool right)
{
    int &misses = m_seen[target].misses;
    // A wrong answer weighs more than a right one, so that a turn won only
    // on a second try still counts against the letter.
    misses = right ? std::max(0, misses - 1) : std::min(MaxMisses, misses + 2);
}
