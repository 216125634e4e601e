// The game's voice: which clip speaks which caption, the one switch that mutes
// it, and the player behind it. Lower layers than the drills, so it knows no
// screen; the drills tell it what to say.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// Something that plays the embedded clips: the sound card, or a test's
// recorder. A new clip stops the one still playing.
class ClipPlayer
{
public:
    virtual ~ClipPlayer() = default;
    virtual void play(const QString &clip) = 0;
    virtual void stop() = 0;
};

namespace clips {
inline constexpr char Right[] = "right"; // a right answer: two bright notes
inline constexpr char Wrong[] = "wrong"; // a wrong answer: two soft low notes

// The clip that speaks the caption, from the clip table; empty when no clip
// does (an empty caption, a caption the table does not know).
QString forCaption(const QString &caption);
// Every clip the table names, in its order.
QStringList names();
// The resource path of a clip's WAV.
QString path(const QString &clip);
} // namespace clips

class Voice : public QObject
{
    Q_OBJECT
public:
    // With no player (nothing to play on) the voice is silent.
    explicit Voice(ClipPlayer *player = nullptr, QObject *parent = nullptr);

    // Plays the clip unless the voice is muted.
    void say(const QString &clip);

    bool isMuted() const { return m_muted; }
    // Muting stops a clip still playing at once.
    void setMuted(bool muted);
    void toggleMuted() { setMuted(!m_muted); }

private:
    ClipPlayer *m_player;
    bool m_muted = false;
};
