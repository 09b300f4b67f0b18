#include "network/commswatch.h"

#include "protocol/messagesender.h"
#include "protocol/v2sr.h"

CommsWatch::CommsWatch(MessageSender &sender, QObject *parent) : QObject(parent), m_sender(sender)
{
}

void CommsWatch::Timer()
{
    ++m_comscheck;
    if (m_comscheck % pollTicks == 0) {
        QByteArray poll = QByteArray::fromHex("0011");
        v2sr::appendsum(poll);
        // The poll is no command of the user's: with nowhere to go it stays unsent.
        m_sender.v2write(poll);
    }
    if (m_comscheck > pollTicks)
        setConnectLit(false);
    // A silence of years must not run the count past its range; this keeps both tests
    // above as they were.
    if (m_comscheck >= 2 * pollTicks)
        m_comscheck -= pollTicks;
}

void CommsWatch::messageArrived()
{
    m_comscheck = 0;
    setConnectLit(true);
}

void CommsWatch::unitHeard()
{
    setConnectLit(true);
}

void CommsWatch::setConnectLit(bool lit)
{
    if (lit == m_connectLit)
        return;
    m_connectLit = lit;
    emit connectLitChanged(lit);
}
