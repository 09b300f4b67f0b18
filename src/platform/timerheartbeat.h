#pragma once

#include "platform/heartbeat.h"

#include <QTimer>

#include <chrono>

// The heartbeat of the running program: a repeating timer.
class TimerHeartbeat final : public Heartbeat
{
public:
    static constexpr std::chrono::milliseconds defaultPeriod{50};

    explicit TimerHeartbeat(std::chrono::milliseconds period = defaultPeriod);

    void start(std::function<void()> tick) override;
    void stop() override;

private:
    QTimer m_timer;
    std::function<void()> m_tick;
};
