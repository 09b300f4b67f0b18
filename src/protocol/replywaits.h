#pragma once

#include <array>

// The reply waits of the master unit (or the serial line), unit 0, and of the slave
// unit, unit 1: armed when a device message goes out to the unit, cleared when that
// unit answers. The message router owns them; everyone else reads.
class ReplyWaits
{
public:
    // What a send sets its unit's wait to.
    static constexpr int armed = 10;

    int waitack() const { return m_waits.at(0); }
    int waitack2() const { return m_waits.at(1); }
    bool replyAwaited() const { return m_waits.at(0) + m_waits.at(1) > 0; }

    void arm(int unit) { m_waits.at(unit) = armed; }
    void answered(int unit) { m_waits.at(unit) = 0; }
    void clear() { m_waits = {}; }

private:
    std::array<int, 2> m_waits{};
};
