// What a drill says: the target as each turn begins (and as the start button
// sets the fall going), and a sound for each answer. It only watches: it
// listens to what the drill says its handlers did, and changes nothing on the
// screen.
#pragma once

#include <QObject>

class DrillScreen;
class Voice;

class DrillVoice : public QObject
{
    Q_OBJECT
public:
    // Watches the screen for as long as the screen lives.
    static void attach(DrillScreen &screen, Voice &voice);

    // Says what the event just ended asked for. It runs once control is back
    // in the event loop, so that it reads the target as the whole event left
    // it: a selector's click may begin a turn and then load new choices.
    void speak();

private:
    // What an event did that may call for a clip.
    enum class Seen { TurnBegun, Right, Wrong };

    DrillVoice(DrillScreen &screen, Voice &voice);
    void ask(Seen seen);

    DrillScreen &m_screen;
    Voice &m_voice;
    bool m_queued = false;
    bool m_turn = false, m_right = false, m_wrong = false;
};
