#pragma once

#include "platform/heartbeat.h"

// A heartbeat that beats only when the test says so.
class ManualHeartbeat final : public Heartbeat
{
public:
    void start(std::function<void()> tick) override { m_tick = std::move(tick); }
    void stop() override { m_tick = nullptr; }
    bool started() const { return bool(m_tick); }
    void beat(int times = 1)
    {
        for (int beat = 0; beat < times && m_tick; ++beat)
            m_tick();
    }

private:
    std::function<void()> m_tick;
};
