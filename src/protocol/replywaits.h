#pragma once

// The reply waits of the master unit (or the serial line) and of the slave unit:
// armed when a device message goes out, cleared when that unit answers. The sending
// path, the receive paths and the transfer share one instance.
class ReplyWaits
{
public:
    // What a send sets its unit's wait to.
    static constexpr int armed = 10;

    int waitack() const { return m_waitack; }
    void setWaitack(int count) { m_waitack = count; }
    int waitack2() const { return m_waitack2; }
    void setWaitack2(int count) { m_waitack2 = count; }

    bool replyAwaited() const { return m_waitack + m_waitack2 > 0; }
    void clear()
    {
        m_waitack = 0;
        m_waitack2 = 0;
    }

private:
    int m_waitack = 0;
    int m_waitack2 = 0;
};
