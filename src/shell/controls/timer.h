// A timer control: Interval in milliseconds and Enabled. Its tick is a plain
// function, so that tests drive it directly instead of waiting for the clock.
#pragma once

#include <QObject>
#include <QTimer>

class Timer : public QObject
{
    Q_OBJECT
public:
    explicit Timer(QObject *parent);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int interval() const { return m_interval; }
    // A running timer starts a full new interval at once.
    void setInterval(int milliseconds);
    // One Timer event, as if the interval had just elapsed.
    void tick();

signals:
    void ticked();

private:
    void apply();

    QTimer m_timer;
    bool m_enabled = false;
    int m_interval = 1000;
};
