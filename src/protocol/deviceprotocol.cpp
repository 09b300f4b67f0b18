/*
 * Decodes every message a unit sends and builds the configuration writes sent back. parsev2 first
 * checks the message against the length its kind needs, from minimumLength. It then dispatches on
 * the high nibble of byte 0 (the group) and on byte 1 (the command), emitting signals or updating
 * the LED and configuration images that the header's getters expose. Last, it logs the message to
 * the traffic monitor, unless it is cyclic or acknowledgement traffic while m_showcyclic is off,
 * or an LED report that changed nothing. configurationWrite builds a message that v2sr::appendsum
 * closes, and wrteemu passes it to MessageSender.
 */
#include "protocol/deviceprotocol.h"

#include "monitor/trafficmonitor.h"
#include "protocol/messagesender.h"
#include "protocol/v2sr.h"
#include "text/zrsr.h"

using namespace Qt::StringLiterals;

namespace {

// A group is the high nibble of byte 0: a first byte of 0x1B, for example, is group 1, status.
enum Group : int { poll = 0x0, status = 0x1, cyclicStatus = 0x6, layoutReply = 0xD };

enum Command : quint8 {
    cyclic = 0x11,
    acknowledgement = 0x01,
    statusReply = 0xB0,
    configurationReport = 0xB2,
    revisions = 0xB3,
    ledState = 0xB9,
};

constexpr quint8 nameReply = 0x03;
constexpr quint8 ledSubCode = 0x0A;

quint8 byteAt(const QByteArray &message, qsizetype position)
{
    return quint8(message.at(position));
}

} // namespace

DeviceProtocol::DeviceProtocol(TrafficMonitor &monitor, MessageSender &sender, QObject *parent)
    : QObject(parent), m_monitor(monitor), m_sender(sender)
{
}

// The message is five bytes, 03 B1 block address value, followed by whatever v2sr::appendsum adds.
QByteArray DeviceProtocol::configurationWrite(quint8 block, quint8 address, quint8 value)
{
    QByteArray message;
    message.append(char(0x03));
    message.append(char(0xB1));
    message.append(char(block));
    message.append(char(address));
    message.append(char(value));
    v2sr::appendsum(message);
    return message;
}

bool DeviceProtocol::wrteemu(quint8 block, quint8 address, quint8 value)
{
    return m_sender.v2write(configurationWrite(block, address, value));
}

// Each length is one past the last byte that parsev2 reads for that kind. A configuration report
// reads bytes 4 to 11, so it needs 12. A status reply reads byte 2, so it needs 3. Messages
// outside the status group need only the two bytes read before dispatch.
qsizetype DeviceProtocol::minimumLength(QByteArrayView message)
{
    if (message.size() < 2)
        return 2;
    if (quint8(message.at(0)) >> 4 != status)
        return 2;
    switch (quint8(message.at(1))) {
    case statusReply:
        return 3;
    case configurationReport:
    case revisions:
        return 12;
    case ledState:
        // An LED report with sub-code 0x0A carries ledCount (3) state bytes at positions 3 to 5,
        // so it needs 6 bytes; with any other sub-code, only byte 2 is read.
        return message.size() >= 3 && quint8(message.at(2)) == ledSubCode ? 6 : 3;
    default:
        return 2;
    }
}

void DeviceProtocol::parsev2(const QByteArray &message, const std::optional<WireMessage> &wire)
{
    // A short message is dropped before unitHeard, so it neither lights Connect nor reaches the
    // monitor.
    if (message.size() < minimumLength(message))
        return;
    emit unitHeard();

    const int group = byteAt(message, 0) >> 4;
    const quint8 command = byteAt(message, 1);
    bool log = true;
    switch (group) {
    case poll:
        if (command == cyclic)
            log = m_showcyclic;
        break;
    case status:
        switch (command) {
        case acknowledgement:
            emit acknowledged();
            log = m_showcyclic;
            break;
        case statusReply:
            if (byteAt(message, 2) == nameReply)
                emit nameReplied(message);
            break;
        case configurationReport:
            storeConfiguration(message);
            break;
        case revisions: {
            QString caption = u"core rev - "_s;
            // Bytes 4 to 7 are each written in hex and followed by a space, so the caption ends in
            // a blank.
            for (qsizetype position = 4; position <= 7; ++position)
                caption += zrsr::byte2hex(byteAt(message, position)) + u' ';
            emit coreRevisionReported(caption);
            break;
        }
        case ledState:
            // The && stops storeLedState from running for other sub-codes; a 0x0A report is logged
            // only when it changed a stored state.
            log = byteAt(message, 2) == ledSubCode && storeLedState(message);
            break;
        default:
            break;
        }
        break;
    case cyclicStatus:
        log = m_showcyclic;
        break;
    case layoutReply:
        emit layoutReplied(message);
        break;
    default:
        break;
    }

    if (!log)
        return;
    m_monitor.Disp_array(message, u"Rx-"_s);
    // The monitor's text log always gets the message; the capture gets it only when the wire form
    // is known.
    if (wire)
        m_monitor.capture(*wire);
}

// Byte 2 selects the image (0, 2 or 3), byte 3 is the start address and bytes 4 to 11 are eight
// values. With a start of 60, offsets 0 to 4 fill entries 60 to 64, and offsets 5 to 7 fall past
// imageSize 65 and are skipped.
void DeviceProtocol::storeConfiguration(const QByteArray &message)
{
    std::array<quint8, imageSize> *image = nullptr;
    switch (byteAt(message, 2)) {
    case 0:
        image = &m_uconfig;
        break;
    case 2:
        image = &m_bconfig;
        break;
    case 3:
        image = &m_usbconfig;
        break;
    default:
        return;
    }
    // Bytes that would land beyond the image's last entry are dropped.
    const int start = byteAt(message, 3);
    for (int offset = 0; offset < 8 && start + offset < imageSize; ++offset)
        (*image)[std::size_t(start) + std::size_t(offset)] = byteAt(message, 4 + offset);
}

// Every LED byte is stored even after the first change is found; the result is true if any of the
// three differed.
bool DeviceProtocol::storeLedState(const QByteArray &message)
{
    bool changed = false;
    for (std::size_t led = 0; led < m_leddata.size(); ++led) {
        const quint8 state = byteAt(message, 3 + qsizetype(led));
        if (state != m_leddata[led]) {
            m_leddata[led] = state;
            changed = true;
        }
    }
    return changed;
}
