#include "network/udptransport.h"

#include "platform/udpsocketoptions.h"

#include <QNetworkProxy>
#include <QVariant>

using namespace Qt::StringLiterals;

UdpTransport::UdpTransport(qsizetype maxDatagramSize, QObject *parent)
    : QObject(parent), m_maxDatagramSize(maxDatagramSize)
{
    // The units share the computer's own network; asking the system for a proxy on
    // every bind only costs a lookup (and a thread) that can never apply.
    m_socket.setProxy(QNetworkProxy::NoProxy);
    connect(&m_socket, &QUdpSocket::readyRead, this, &UdpTransport::readBatch);
    connect(&m_socket, &QUdpSocket::errorOccurred, this, &UdpTransport::errorOccurred);
}

bool UdpTransport::bind(quint16 port, QAbstractSocket::BindMode mode)
{
    if (isBound() && m_socket.localPort() == port)
        return true;
    m_socket.close();
    if (!m_socket.bind(QHostAddress::AnyIPv4, port, mode)) {
        m_failure = m_socket.errorString();
        return false;
    }
    if (!applySocketSettings()) {
        m_failure = u"cannot limit the hops of its datagrams"_s;
        m_socket.close();
        return false;
    }
    return true;
}

void UdpTransport::close()
{
    m_socket.close();
}

bool UdpTransport::isBound() const
{
    return m_socket.state() == QAbstractSocket::BoundState;
}

quint16 UdpTransport::localPort() const
{
    return m_socket.localPort();
}

// The units sit a few routers away at most; datagrams to them must not roam further.
// Qt sets the hop limit of multicasts only, so unicasts and broadcasts get it from the
// socket itself.
bool UdpTransport::applySocketSettings()
{
    m_socket.setSocketOption(QAbstractSocket::MulticastTtlOption, hopLimit);
    m_socket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 0);
    return udpsocketoptions::setHopLimit(m_socket, hopLimit);
}

bool UdpTransport::send(const QNetworkDatagram &datagram)
{
    if (!isBound()) {
        m_failure = u"the socket is not bound"_s;
        emit errorOccurred(QAbstractSocket::OperationError);
        return false;
    }
    if (m_socket.writeDatagram(datagram) != datagram.data().size()) {
        m_failure = m_socket.errorString();
        return false;
    }
    return true;
}

// Datagrams left unread wake the socket again on the next turn of the event loop, after
// the timers and windows have had theirs.
void UdpTransport::readBatch()
{
    for (int read = 0; read < batchSize && m_socket.hasPendingDatagrams(); ++read) {
        if (m_socket.pendingDatagramSize() > m_maxDatagramSize) {
            m_socket.readDatagram(nullptr, 0);
            emit datagramDropped();
            continue;
        }
        emit datagramArrived(m_socket.receiveDatagram());
        // A handler may have closed the socket.
        if (!isBound())
            return;
    }
}
