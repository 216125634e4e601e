// The help after a mistake: a ring around the right choice for a moment, and
// its name said once the "wrong" sound is over. It watches the engine's
// rightChoiceShown and changes nothing the engine keeps.
#pragma once

#include <QObject>
#include <array>
#include <QTimer>
#include <QWidget>

class DrillScreen;
class Voice;

class HelpRing : public QWidget
{
    Q_OBJECT
public:
    // How long the ring stays, and when the right choice is said: after the
    // "wrong" sound, which lasts about a third of a second.
    static constexpr int RingMs = 2000;
    static constexpr int SayAfterMs = 450;

    // Rings the screen's right choices for as long as the screen lives; with
    // a voice, names them too.
    static HelpRing *attach(DrillScreen &screen, Voice *voice);

    // The choice ringed now, or -1.
    int ringed() const { return m_choice; }
    // The ring's time is over.
    void ringTick();
    // The right choice's name is due.
    void sayTick();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    HelpRing(DrillScreen &screen, Voice *voice);
    void ring(int choice);
    void fit();

    DrillScreen &m_screen;
    // Kept apart from the screen: their events reach the filter while the
    // screen is taken down.
    std::array<QWidget *, 4> m_choices;
    Voice *m_voice;
    int m_choice = -1;
    QString m_due; // the clip sayTick says
    QTimer m_ringTimer, m_sayTimer;
};
