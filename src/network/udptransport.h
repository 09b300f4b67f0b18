#pragma once

#include <QNetworkDatagram>
#include <QObject>
#include <QUdpSocket>

// One UDP socket of the links: it binds, sends, and hands on what arrives. It reads at
// most a batch of datagrams per turn of the event loop, so that a flood from the network
// cannot starve the heartbeat and the windows.
class UdpTransport final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UdpTransport)

public:
    static constexpr int hopLimit = 24;
    static constexpr int batchSize = 64;

    // Datagrams longer than `maxDatagramSize` bytes are dropped unread.
    explicit UdpTransport(qsizetype maxDatagramSize, QObject *parent = nullptr);

    // Binds to `port` on every address. A socket already bound to that port stays as it
    // is, keeping the datagrams that wait in it; otherwise it is closed and bound anew.
    // A socket whose hop limit cannot be set is closed again: false.
    bool bind(quint16 port, QAbstractSocket::BindMode mode);
    void close();
    bool isBound() const;
    quint16 localPort() const;
    const QUdpSocket &socket() const { return m_socket; }

    // False, with nothing sent, when the socket is not bound (an unbound socket would
    // bind itself to a random port, where no answer comes) or the system refused it.
    bool send(const QNetworkDatagram &datagram);
    // Why the last send or bind failed.
    QString failure() const { return m_failure; }

signals:
    void datagramArrived(const QNetworkDatagram &datagram);
    // A datagram longer than the transport takes was thrown away unread.
    void datagramDropped();
    // The socket reported an error; a send to an unbound socket reports OperationError.
    void errorOccurred(QAbstractSocket::SocketError error);

private:
    void readBatch();
    bool applySocketSettings();

    QUdpSocket m_socket;
    qsizetype m_maxDatagramSize;
    QString m_failure;
};
