// The order in which a shuffled activity asks for its letters: a letter
// missed more often, or seen longer ago, comes up more often, and none comes
// three times running. Seeded, so that a test can fix the draw.
#pragma once

#include <QHash>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

class SpacedOrder
{
public:
    explicit SpacedOrder(quint32 seed);

    void reseed(quint32 seed) { m_random.seed(seed); }
    // The draw's source, for the places a turn's choices take.
    QRandomGenerator &random() { return m_random; }
    // Which of the captions the next turn asks for. Only captions among the
    // allowed ones are drawn, unless none of them is.
    int next(const QStringList &captions);
    // The child answered this target right or wrong, or let its turn go by.
    void answered(const QString &target, bool right);
    // The targets to draw from; empty: all of them.
    void setAllowed(const QStringList &allowed) { m_allowed = allowed; }

    int misses(const QString &target) const { return m_seen.value(target).misses; }

private:
    struct Seen
    {
        int misses = 0;
        qint64 lastTurn = -1; // never
    };
    // How strongly a caption is drawn.
    double weight(const QString &caption) const;

    QRandomGenerator m_random;
    QHash<QString, Seen> m_seen;
    QStringList m_allowed;
    qint64 m_turn = 0;
    QString m_last, m_beforeLast;
};
