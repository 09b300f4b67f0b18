/*
 * A precise repeating timer calls the tick that start() stores, until stop() clears it.
 */
#include "platform/timerheartbeat.h"

TimerHeartbeat::TimerHeartbeat(std::chrono::milliseconds period)
{
    m_timer.setInterval(period);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (m_tick)
            m_tick();
    });
}

void TimerHeartbeat::start(std::function<void()> tick)
{
    m_tick = std::move(tick);
    m_timer.start();
}

void TimerHeartbeat::stop()
{
    m_timer.stop();
    // Dropping the tick releases whatever it captured.
    m_tick = nullptr;
}
