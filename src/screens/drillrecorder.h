// What a drill writes into the player's record: a row per turn (answered, or
// missed when the next one begins unanswered) and the session around them.
// It only watches: it listens to what the drill says its handlers did, and
// changes nothing on the screen.
#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class DrillScreen;
class Record;

class DrillRecorder : public QObject
{
    Q_OBJECT
public:
    // Where a turn's milliseconds and its time of day come from; tests bring
    // their own, so that no test waits.
    struct Clock
    {
        std::function<qint64()> elapsedMs;
        std::function<QDateTime()> now;
    };

    // Watches the screen for as long as the screen lives; records only while
    // the record's player is a child. activity names what is played on it.
    static DrillRecorder *attach(DrillScreen &screen, Record &record, const QString &activity, Clock clock = {});
    ~DrillRecorder() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DrillRecorder(DrillScreen &screen, Record &record, const QString &activity, Clock clock);

    bool recording();
    void begin(const QString &target);
    void turnBegan(const QString &target);
    void fallStarted();
    void answered(const QString &target, const QString &clicked, bool right);
    void materialLoaded(const QString &material);
    void write(const QString &target, const QStringList &choices, const QString &clicked, bool right, int ms);
    void endSession();
    QStringList choices() const;

    DrillScreen &m_screen;
    QPointer<Record> m_record;
    QString m_activity;
    Clock m_clock;
    QElapsedTimer m_elapsed;
    QString m_session;
    QString m_material;

    // The turn now falling, until it is answered or the next one begins.
    bool m_open = false;
    bool m_anyTurn = false;
    QString m_target;
    QStringList m_choices;
    qint64 m_startedMs = 0;
};
