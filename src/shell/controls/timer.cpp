// A timer control: Interval in milliseconds and Enabled. Its tick is a plain
// function, so that tests drive it directly instead of waiting for the clock.
#include "timer.h"

#include "trace.h"

Timer::Timer(QObject *parent)
    : QObject(parent)
{
    // Precise, so that a turn lasts as long as its speed says.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Timer::tick);
}

void Timer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    apply();
}

void Timer::setInterval(int milliseconds)
{
    if (milliseconds == m_interval)
        return;
    m_interval = milliseconds;
    apply();
}

void Timer::apply()
{
    // An interval of 0 never ticks, as a disabled timer.
    if (m_enabled && m_interval > 0)
        m_timer.start(m_interval);
    else
        m_timer.stop();
}

void Timer::tick()
{
    trace::tick(this);
    emit ticked();
}
