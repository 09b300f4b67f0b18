#pragma once

#include <QByteArray>
#include <QString>

// The single path by which device messages leave the program: the serial port when
// one is open, otherwise link datagrams to the selected units.
class MessageSender
{
public:
    static constexpr auto notSelectedMessage = "Not Selected";
    static constexpr auto notSentMessage =
        "The message did not reach the units; the communications log says why.";

    virtual ~MessageSender() = default;
    // Whether the message reached a unit's port or socket; false when nothing was sent.
    virtual bool v2write(const QByteArray &message) = 0;
    // Whether a message sent now has anywhere to go.
    virtual bool hasRoute() const = 0;
    // Where a message sent now would go, in words for the user; empty when nowhere.
    virtual QString routeName() const { return {}; }
    // Whether a unit that was sent a message has not answered it yet.
    virtual bool replyAwaited() const = 0;
    // Stops waiting for the answers to what was sent: one that comes late is no reply.
    virtual void forgetReplies() = 0;
};
