/*
 * Plays one VK unit on UDP and, optionally, on a serial line. Management datagrams passed to
 * handleManagement answer discovery and apply MAC-addressed commands to the unit's config. Link
 * datagrams starting with V2, and messages from the serial line, both go through
 * handleDeviceMessage, which checks them, counts protocol violations, records them in the layout
 * and replies on the same channel. Replies come from the layout or are a plain acknowledgement,
 * and the fault settings can drop, delay or double them. Unsolicited messages go only to a
 * computer that has already talked, or out on an attached serial line.
 */
#include "tools/unitsim/simulatedunit.h"

#include "tools/unitsim/serialline.h"
#include "tools/unitsim/unitframe.h"
#include "tools/unitsim/unitrules.h"

#include <QNetworkDatagram>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The reply to any message the layout has no answer for; it is framed with its checksum before
// sending.
const QByteArray acknowledgement = QByteArray::fromHex("1001");

QString peerText(const QHostAddress &address, quint16 port)
{
    return u"%1:%2"_s.arg(address.toString()).arg(port);
}

} // namespace

// The generator is seeded from the fault settings, so random reply drops repeat from run to run
// with the same seed.
SimulatedUnit::SimulatedUnit(const UnitConfig &config, QObject *parent)
    : QObject(parent), m_config(config), m_random(config.faults.seed)
{
    connect(&m_link, &QUdpSocket::readyRead, this, &SimulatedUnit::readLinkDatagrams);
}

QString SimulatedUnit::label() const
{
    return u"%1 %2"_s.arg(m_config.master ? u"M"_s : u"S"_s, m_config.bindAddress.toString());
}

// On false, m_error holds the reason, which has also been logged.
bool SimulatedUnit::start()
{
    // On an address of its own the unit shares the port with the program's wildcard
    // bind, and the kernel hands each the datagrams for its own address. On the
    // any-address a shared port would hand the program its own datagrams as replies, so
    // the unit holds it alone.
    const bool alone = m_config.bindAddress == QHostAddress(QHostAddress::AnyIPv4);
    const auto mode = alone ? QAbstractSocket::DontShareAddress : QAbstractSocket::ReuseAddressHint;
    if (!m_link.bind(m_config.bindAddress, m_config.linkPort, mode)) {
        if (alone && m_link.error() == QAbstractSocket::AddressInUseError)
            m_error = u"link port %1 is in use on this host, and on 0.0.0.0 the unit holds it "
                      "alone; beside the program on one host use the default address 127.0.0.2 "
                      "or --bind 127.0.0.x"_s.arg(m_config.linkPort);
        else
            m_error = u"link port not bound: "_s + m_link.errorString();
        log(u"error"_s, peerText(m_config.bindAddress, m_config.linkPort), m_error);
        return false;
    }
    // On a shared port, discovery replies go from a second socket on a port the system picks.
    // handleManagement uses the link socket whenever this one is not bound.
    if (!alone)
        m_replies.bind(m_config.bindAddress, 0);
    return true;
}

void SimulatedUnit::moveTo(const QHostAddress &address)
{
    // Both sockets are closed first so that start() can bind again at the new address. A failed
    // start marks the unit unreachable, and handleManagement then ignores everything.
    m_link.close();
    m_replies.close();
    m_config.bindAddress = address;
    m_unreachable = !start();
    log(u"in"_s, u"command"_s,
        m_unreachable ? u"IP address set to %1, which this host does not have: the unit is out "
                        "of reach"_s.arg(address.toString())
                      : u"IP address set: now at %1"_s.arg(address.toString()));
}

void SimulatedUnit::attachSerial(SerialLine *line)
{
    m_serial = line;
    // Serial messages get the same handling as the link's, but without the framing check, because
    // the line has already cut them.
    connect(line, &SerialLine::messageReceived, this,
            [this](const QByteArray &message) { handleDeviceMessage(message, Channel::Serial); });
    connect(line, &SerialLine::bytesDropped, this, [this](const QByteArray &bytes) {
        violation(u"serial"_s, u"bytes that start no message, dropped: "_s + unitframe::hex(bytes));
    });
    connect(line, &SerialLine::checksumFailed, this, [this](const QByteArray &message) {
        violation(u"serial"_s, u"wrong checksum, not answered: "_s + unitframe::hex(message));
    });
}

// The fields come from the config in a fixed order. The link port is written in upper-case hex, so
// 30000 becomes 7530, and the MAC is lower-cased only under the lowerCaseMac quirk.
QByteArray SimulatedUnit::discoveryReply() const
{
    QString mac = unitframe::hex(m_config.mac);
    if (m_config.quirks.lowerCaseMac)
        mac = mac.toLower();
    const QString port = QString::number(m_config.linkPort, 16).toUpper();
    return u"*ZRdev,%1,build:%2,%3,%4,mac:%5,%6,1,port:%7"_s
        .arg(m_config.device, m_config.buildDate, m_config.unitName, m_config.formatCode, mac,
             m_config.master ? u"M"_s : u"S"_s, port)
        .toUtf8();
}

void SimulatedUnit::handleManagement(const QByteArray &datagram, const QHostAddress &sender)
{
    // Moved to an address this host does not have: out of reach, as on another subnet.
    if (m_unreachable)
        return;
    if (datagram.startsWith("@ZRdev")) {
        const QByteArray answer = discoveryReply();
        QUdpSocket &socket = m_replies.state() == QAbstractSocket::BoundState ? m_replies : m_link;
        socket.writeDatagram(answer, sender, m_config.replyPort);
        log(u"out"_s, peerText(sender, m_config.replyPort),
            u"discovery reply %1 \"%2\""_s.arg(unitframe::hex(answer),
                                               QString::fromLatin1(answer)));
        return;
    }
    if (!datagram.startsWith("@ZRMac")) {
        log(u"in"_s, sender.toString(), u"ignored: not a discovery or addressed command"_s);
        return;
    }
    // Six bytes of prefix, six of MAC and at least a code and a count byte, so applyCommand can
    // read both without further checks.
    if (datagram.size() < 6 + 6 + 2) {
        log(u"in"_s, sender.toString(), u"ignored: addressed command too short"_s);
        return;
    }
    // A command for another MAC is dropped without a log line.
    if (datagram.sliced(6, 6) != m_config.mac)
        return;
    applyCommand(QByteArrayView(datagram).sliced(12));
}

void SimulatedUnit::applyCommand(QByteArrayView command)
{
    const auto code = quint8(command.at(0));
    const int count = quint8(command.at(1));
    const auto malformed = [&](const QString &why) {
        log(u"in"_s, u"command"_s, u"ignored: %1 (%2)"_s.arg(why, unitframe::hex(command)));
    };
    switch (code) {
    // Set role: byte 4 is 00 for master or 02 for slave, and byte 5 must be FF.
    case 0x02:
        if (command.size() < 6 || count != 3 || quint8(command.at(5)) != 0xFF ||
            (quint8(command.at(4)) != 0x00 && quint8(command.at(4)) != 0x02))
            return malformed(u"set role must be 02 03 01 01 00|02 FF"_s);
        m_config.master = quint8(command.at(4)) == 0x00;
        log(u"in"_s, u"command"_s,
            u"role set: now %1"_s.arg(m_config.master ? u"master"_s : u"slave"_s));
        return;
    // Set IP address: bytes 2 to 5 are the address, so 01 04 C0 A8 01 05 FF records 192.168.1.5.
    case 0x01:
        if (command.size() < 7 || count != 4 || quint8(command.at(6)) != 0xFF)
            return malformed(u"set IP address must be 01 04 a b c d FF"_s);
        m_recordedIp = u"%1.%2.%3.%4"_s.arg(quint8(command.at(2)))
                           .arg(quint8(command.at(3)))
                           .arg(quint8(command.at(4)))
                           .arg(quint8(command.at(5)));
        // Only under the adoptAddress quirk does the unit rebind its sockets to the new address.
        if (m_config.quirks.adoptAddress) {
            moveTo(QHostAddress(m_recordedIp));
            return;
        }
        log(u"in"_s, u"command"_s,
            u"IP address set to %1 (recorded only; this host is not changed)"_s.arg(m_recordedIp));
        return;
    case 0x03: {
        // The name runs to its 00: the count byte counts characters, and a name outside
        // ASCII may have more bytes than characters.
        const qsizetype end = command.indexOf('\0', 2);
        // The count byte is only checked to be nonzero; the name's end is found by its 00.
        if (count < 1 || end < 0)
            return malformed(u"set unit name must be 03 n name 00"_s);
        if (m_config.quirks.ignoreName) {
            log(u"in"_s, u"command"_s, u"unit name command ignored, as told"_s);
            return;
        }
        m_config.unitName = unitrules::nameText(command.sliced(2, end - 2));
        log(u"in"_s, u"command"_s, u"unit name set to \"%1\""_s.arg(m_config.unitName));
        return;
    }
    default:
        return malformed(u"unknown command"_s);
    }
}

void SimulatedUnit::readLinkDatagrams()
{
    // Drains every waiting datagram on each readyRead.
    while (m_link.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_link.receiveDatagram();
        const QByteArray data = datagram.data();
        log(u"in"_s, peerText(datagram.senderAddress(), quint16(datagram.senderPort())),
            u"link "_s + unitframe::hex(data));
        // The prefix matches in either case, so a lower-case v2 is answered too, though
        // linkPrefixViolation may still report it.
        const bool accepted = data.size() >= 2 && data.left(2).toUpper() == "V2";
        if (const auto wrong = unitrules::linkPrefixViolation(data))
            violation(datagram.senderAddress().toString(),
                      accepted ? *wrong : *wrong + u", not answered"_s);
        if (!accepted)
            continue;
        // The last sender of an accepted datagram becomes the computer that replies and
        // unsolicited messages go to.
        m_computer = datagram.senderAddress();
        // The two prefix bytes are stripped, leaving the device message with its checksum.
        handleDeviceMessage(data.sliced(2), Channel::Link);
    }
}

void SimulatedUnit::handleDeviceMessage(const QByteArray &message, Channel channel)
{
    const QString peer = channel == Channel::Link ? m_computer.toString() : u"serial"_s;
    // The serial line has cut the message by its count nibble already.
    const std::optional<QString> framing =
        channel == Channel::Link ? unitrules::framingViolation(message) : std::nullopt;
    if (framing)
        violation(peer, *framing);
    if (!unitframe::checksumValid(message)) {
        // Too short to hold a checksum: said once above.
        if (message.size() >= 3)
            violation(peer, u"wrong checksum, not answered: "_s + unitframe::hex(message));
        else
            log(u"in"_s, peer, u"not answered"_s);
        return;
    }
    // Only messages with a valid checksum are counted, and that count drives silentAfter and
    // dropNth.
    ++m_messages;
    // The checksum byte is removed, so the catalogue check and the layout see only the content.
    const QByteArray content = message.chopped(1);
    // A message already reported for its framing is not also checked against the catalogue.
    if (!framing) {
        if (const auto wrong = unitrules::catalogueViolation(content))
            violation(peer, *wrong);
    }
    // The message is recorded before the fault check, so one whose reply is dropped still changes
    // the layout.
    m_layout.record(content);
    if (replyDropped())
        return;
    sendReply(unitframe::framed(replyTo(content)), channel);
}

QByteArray SimulatedUnit::replyTo(const QByteArray &message) const
{
    return m_layout.reply(message).value_or(acknowledgement);
}

bool SimulatedUnit::replyDropped()
{
    const FaultConfig &faults = m_config.faults;
    QString reason;
    // The checks run in order and the first that applies gives the reason. With silentAfter 5,
    // message 6 and every later one go unanswered. A dropNth of 0 never matches, since m_messages
    // is at least 1 here.
    if (faults.silentAfter > 0 && m_messages > faults.silentAfter)
        reason = u"silent after %1 messages"_s.arg(faults.silentAfter);
    else if (faults.dropNth == m_messages)
        reason = u"reply to message %1 dropped"_s.arg(m_messages);
    else if (faults.dropFraction > 0 && m_random.generateDouble() < faults.dropFraction)
        reason = u"reply to message %1 dropped at random"_s.arg(m_messages);
    if (reason.isEmpty())
        return false;
    log(u"fault"_s, QString(), reason);
    return true;
}

void SimulatedUnit::sendReply(const QByteArray &framedReply, Channel channel)
{
    // Each copy is sent on its own, after its own delay when delayMs is set. The lambda holds the
    // reply by value, so the reply outlives this call.
    const int copies = m_config.faults.duplicate ? 2 : 1;
    for (int copy = 0; copy < copies; ++copy) {
        if (m_config.faults.delayMs > 0)
            QTimer::singleShot(m_config.faults.delayMs, this,
                               [this, framedReply, channel] { transmit(framedReply, channel); });
        else
            transmit(framedReply, channel);
    }
}

void SimulatedUnit::transmit(const QByteArray &framedMessage, Channel channel)
{
    // A serial reply with no line attached is dropped without a log line.
    if (channel == Channel::Serial) {
        if (m_serial) {
            m_serial->write(framedMessage);
            log(u"out"_s, u"serial"_s, unitframe::hex(framedMessage));
        }
        return;
    }
    // A link reply needs a computer that has talked first.
    if (m_computer.isNull())
        return;
    const QByteArray prefix = m_config.quirks.lowerCasePrefix ? "v2" : "V2";
    // The datagram goes to the computer's address on the unit's own link port, not to the sender's
    // port, with replyPadding zero bytes appended.
    const QByteArray datagram =
        prefix + framedMessage + QByteArray(m_config.quirks.replyPadding, '\0');
    m_link.writeDatagram(datagram, m_computer, m_config.linkPort);
    log(u"out"_s, peerText(m_computer, m_config.linkPort), u"link "_s + unitframe::hex(datagram));
}

void SimulatedUnit::sendUnsolicited(const QByteArray &messageWithoutChecksum)
{
    // Framing adds the checksum, and the message then goes out on every channel that has a peer.
    const QByteArray framedMessage = unitframe::framed(messageWithoutChecksum);
    if (m_serial)
        transmit(framedMessage, Channel::Serial);
    if (!m_computer.isNull())
        transmit(framedMessage, Channel::Link);
    else if (!m_serial)
        log(u"out"_s, QString(), u"not sent: no computer has talked to this unit yet"_s);
}

// These fixed messages lack their checksum, which sendUnsolicited adds when it frames them.
QByteArray SimulatedUnit::cyclicMessage()
{
    return QByteArray::fromHex("0011");
}

QByteArray SimulatedUnit::statusMessage()
{
    return QByteArray::fromHex("620000");
}

QByteArray SimulatedUnit::ledMessage(quint8 first, quint8 second, quint8 third)
{
    // The three bytes follow the fixed header unchanged.
    return QByteArray::fromHex("14B90A") + char(first) + char(second) + char(third);
}

QByteArray SimulatedUnit::revisionMessage()
{
    return QByteArray::fromHex("1AB30102010203040A0B0C0D");
}

QByteArray SimulatedUnit::nameMessage() const
{
    // The name is cut to 12 Latin-1 bytes, which keeps the count below within its nibble.
    const QByteArray name = m_config.unitName.toLatin1().left(12);
    QByteArray message;
    // The count nibble is the name length plus 1. A four-letter name gives a first byte of 0x15,
    // and with B0, 03, the name and the checksum byte the framed message is 8 bytes: the nibble
    // plus 3, as SerialLine cuts it.
    message.append(char(0x10 | (name.size() + 1)));
    message.append(char(0xB0));
    message.append(char(0x03));
    message.append(name);
    return message;
}

void SimulatedUnit::log(const QString &direction, const QString &peer, const QString &what)
{
    // Each line reads [label] direction peer text, with the direction padded to five characters so
    // the columns line up.
    emit logLine(u"[%1] %2 %3 %4"_s.arg(label(), direction.leftJustified(5), peer, what));
}

void SimulatedUnit::violation(const QString &peer, const QString &what)
{
    // Each violation is counted toward the total that main prints and turns into the exit status.
    ++m_violations;
    log(u"in"_s, peer, u"VIOLATION: "_s + what);
}
