#include "layouttransfer.h"

#include "deviceprotocol.h"
#include "dialogprovider.h"
#include "layoutchecker.h"
#include "layoutencoder.h"
#include "messagesender.h"
#include "replywaits.h"
#include "stemlayout.h"
#include "tickclock.h"
#include "trafficmonitor.h"
#include "v2sr.h"
#include "zrsr.h"

using namespace Qt::StringLiterals;

namespace {

// Configuration block 2, address 24: whether the units serve the second output port.
constexpr quint8 configurationBlock = 2;
constexpr quint8 secondPortAddress = 24;
// The layout messages carry nine data bytes.
constexpr qsizetype layoutPayload = 9;
constexpr int rowsPerBlock = 8;

QByteArray bytes(std::initializer_list<quint8> values)
{
    QByteArray message;
    for (const quint8 value : values)
        message.append(char(value));
    return message;
}

} // namespace

LayoutTransfer::LayoutTransfer(StemLayout &layout, MessageSender &sender, DeviceProtocol &protocol,
                               ReplyWaits &waits, TrafficMonitor &monitor, TickClock &clock,
                               DialogProvider &dialogs, QObject *parent)
    : QObject(parent), m_layout(layout), m_sender(sender), m_protocol(protocol), m_waits(waits),
      m_monitor(monitor), m_clock(clock), m_dialogs(dialogs), m_ticks1(clock.ticks())
{
}

void LayoutTransfer::Timer()
{
    // Only while a transfer runs: on every tick it would keep the user from scrolling.
    if (m_commsmode != idle)
        emit scrollToTopRequested();
    const qint64 elapsed = m_clock.ticks() - m_ticks1;
    if (m_waits.replyAwaited()) {
        if (m_commsmode <= idle) {
            if (elapsed <= idleReplyTicks)
                return;
            m_waits.clear();
            m_ticks1 = m_clock.ticks();
            m_monitor.incnoack();
        } else {
            if (elapsed <= transferReplyTicks)
                return;
            timeout();
        }
    }
    m_ticks1 = m_clock.ticks();
    QByteArray message;
    if (m_commsmode == idle) {
        emit idleTick();
        setWheelShown(false);
    } else {
        message = step();
    }
    if (!message.isEmpty()) {
        v2sr::appendsum(message);
        m_sender.v2write(message);
        m_ticks1 = m_clock.ticks();
    }
}

void LayoutTransfer::kwrite(bool serialLine)
{
    const StemTableModel &table = m_layout.table();
    if (table.rowCount() == 0) {
        m_dialogs.showMessage(QString::fromLatin1(noStemsMessage));
        return;
    }
    QStringList findings = LayoutChecker(table).findings();
    if (serialLine) {
        // The unit cuts the serial stream by the count nibble, which a longer track name
        // overruns; in a datagram it arrives whole.
        for (int row = 0; row < table.rowCount(); ++row) {
            QString tracks = table.cell(row, StemTableModel::t_tracks);
            QStringList longNames;
            while (!tracks.isEmpty()) {
                const QString name = zrsr::splitcomma(tracks);
                if (name.size() > serialTrackNameLength)
                    longNames.append(u'"' + name + u'"');
            }
            if (!longNames.isEmpty())
                findings.append(
                    u"Row %1 (%2): the track names %3 are longer than %4 characters, "
                    "which the serial line cannot carry."_s.arg(row + 1)
                        .arg(table.cell(row, StemTableModel::t_name), longNames.join(u", "_s))
                        .arg(serialTrackNameLength));
        }
    }
    if (!findings.isEmpty()) {
        m_dialogs.showMessage(QString::fromLatin1(refusedMessage) + u'\n' + findings.join(u'\n'));
        return;
    }
    setEcount(0);
    m_commsmode = writeStart;
}

void LayoutTransfer::kread()
{
    m_layout.table().removeAllRows();
    m_commsmode = readStart;
    setEcount(0);
}

void LayoutTransfer::abort()
{
    m_commsmode = idle;
    m_waits.clear();
}

void LayoutTransfer::timeout()
{
    m_waits.clear();
    m_ticks1 = m_clock.ticks();
    setEcount(m_ecount + 1);
    m_commsmode = idle;
    const CautionAnswer answer = m_dialogs.askCaution({QString::fromLatin1(timeoutMessage),
                                                       QString::fromLatin1(timeoutExplanation),
                                                       u"Restart"_s, u"Abort"_s, QString()});
    if (answer == CautionAnswer::Action)
        m_commsmode = writeStart;
}

QByteArray LayoutTransfer::step()
{
    const StemTableModel &table = m_layout.table();
    const LayoutEncoder encoder(table);
    QByteArray message;
    switch (m_commsmode) {
    case 1:
        // A restart after a failed read may find the table empty: nothing to write.
        if (table.rowCount() == 0) {
            m_commsmode = idle;
            break;
        }
        message = bytes({0xC0, 0x4A});
        m_commsindex = 0;
        m_commsmode = 2;
        break;
    case 2:
        m_protocol.wrteemu(configurationBlock, secondPortAddress, 0);
        m_commsindex = 0;
        m_commsmode = 3;
        break;
    case 3:
        setWheelShown(true);
        m_commsindex = 0;
        m_t.clear();
        m_fmore = false;
        message = bytes({0xC0, 0x40});
        m_commsmode = 4;
        break;
    case 4:
        message = writeTrackList();
        break;
    case 5:
    case 6: {
        const bool unit1 = m_commsmode == 5;
        message = bytes({0xC9, quint8(unit1 ? 0x47 : 0x48)}) +
                  encoder.buildstempoint(unit1 ? StemTableModel::t_vk1 : StemTableModel::t_vk2,
                                         m_commsindex);
        m_commsindex += rowsPerBlock;
        if (m_commsindex == 16) {
            m_commsindex = 0;
            if (!unit1)
                m_trackname = encoder.buildstemarray(StemTableModel::port1());
            ++m_commsmode;
        }
        break;
    }
    case 7:
        message = stemName(0);
        if (m_commsindex == 0) {
            if (m_layout.cbop2()) {
                m_trackname = encoder.buildstemarray(StemTableModel::port2());
                m_commsmode = 8;
            } else {
                m_trackname = encoder.buildtrackarray(StemTableModel::port1());
                m_commsmode = 9;
            }
        }
        break;
    case 8:
        message = stemName(LayoutEncoder::port2TrackOffset);
        if (m_commsindex == 0) {
            m_trackname = encoder.buildtrackarray(StemTableModel::port1());
            m_commsmode = 9;
        }
        break;
    case 9:
        message = trackName(0);
        if (m_commsindex == 0) {
            if (m_layout.cbop2()) {
                m_trackname = encoder.buildtrackarray(StemTableModel::port2());
                m_commsmode = 10;
            } else {
                m_commsmode = 11;
            }
        }
        break;
    case 10:
        message = trackName(LayoutEncoder::port2TrackOffset);
        if (m_commsindex == 0)
            m_commsmode = 11;
        break;
    case 11:
    case 12: {
        const bool safe = m_commsmode == 11;
        message =
            bytes({0xC9, quint8(safe ? 0x44 : 0x45), quint8(m_commsindex)}) +
            encoder.ss_pm(safe ? StemTableModel::t_ssafe : StemTableModel::t_pmast, m_commsindex);
        m_commsindex += rowsPerBlock;
        if (m_commsindex == LayoutEncoder::bitmapSize) {
            m_commsindex = 0;
            ++m_commsmode;
        }
        break;
    }
    case 13:
        message = bytes({0xC9, 0x49, quint8(m_commsindex)}) + encoder.buildlinks(m_commsindex);
        m_commsindex += rowsPerBlock;
        if (m_commsindex == 16) {
            m_commsindex = 0;
            m_commsmode = 14;
        }
        break;
    case 14:
        if (m_layout.cbop2())
            m_protocol.wrteemu(configurationBlock, secondPortAddress, 1);
        m_commsmode = 15;
        break;
    case 15:
        message = bytes({0xC0, 0x46});
        m_trackname.clear();
        m_commsmode = idle;
        break;
    case 20:
        m_commsindex = 0;
        setWheelShown(true);
        m_commsmode = 21;
        break;
    case 21:
        message = bytes({0xC1, 0x51, quint8(m_commsindex * 16)});
        if (++m_commsindex == 16) {
            m_commsindex = 0;
            m_trackname.clear();
            m_commsmode = 22;
        }
        break;
    case 22:
        message = bytes({0xC0, 0x53});
        m_commsmode = 23;
        break;
    case 23:
        message = bytes({0xC0, 0x54});
        m_commsmode = 24;
        break;
    case 24:
        message = bytes({0xC1, 0x52, quint8(m_commsindex)});
        if (++m_commsindex == 256) {
            m_commsindex = 0;
            m_commsmode = readEnd;
        }
        break;
    case readEnd:
        m_commsmode = idle;
        break;
    default:
        ++m_commsmode;
        break;
    }
    return message;
}

QByteArray LayoutTransfer::writeTrackList()
{
    const StemTableModel &table = m_layout.table();
    // Rows deleted during the write end the walk; rows past 16 have no place to go.
    const int rows = std::min(table.rowCount(), LayoutChecker::maxRows);
    QByteArray message;
    if (m_fmore) {
        message = char(quint8(m_commsindex * 16 + 8)) + m_t;
        m_fmore = false;
    } else if (m_commsindex < rows) {
        QByteArray list = LayoutEncoder(table).tx_stemtracks(m_commsindex);
        if (list.size() > rowsPerBlock) {
            m_t = list.sliced(rowsPerBlock);
            m_fmore = true;
            list.truncate(rowsPerBlock);
        }
        if (!list.isEmpty())
            message = char(quint8(m_commsindex * 16)) + list;
    }
    if (!message.isEmpty()) {
        message.append(layoutPayload - message.size(), '\0');
        message.prepend(bytes({0xC9, 0x43}));
    }
    if (!m_fmore && ++m_commsindex >= rows) {
        m_commsindex = 0;
        m_commsmode = 5;
    }
    return message;
}

// One entry of a stem-name list (states 7 and 8): `offset` is added to its number.
// Leaves `commsindex` 0 once the list is done.
QByteArray LayoutTransfer::stemName(int offset)
{
    const int entries = std::min<int>(int(m_trackname.size()), maxNameEntries);
    QByteArray message;
    if (m_commsindex < entries) {
        message = bytes({0xC9, 0x41, quint8(m_commsindex + offset)}) +
                  LayoutEncoder::stemNameBytes(m_trackname.at(m_commsindex));
        ++m_commsindex;
    }
    if (m_commsindex >= entries)
        m_commsindex = 0;
    return message;
}

// One entry of a track-name list (states 9 and 10); the list ends at its first empty
// name as well. Leaves `commsindex` 0 once the list is done.
QByteArray LayoutTransfer::trackName(int offset)
{
    const int entries = std::min<int>(int(m_trackname.size()), maxNameEntries);
    QByteArray message;
    if (m_commsindex < entries && !m_trackname.at(m_commsindex).isEmpty()) {
        message = bytes({0xC9, 0x42, quint8(m_commsindex + offset)}) +
                  LayoutEncoder::trackNameBytes(m_trackname.at(m_commsindex));
        ++m_commsindex;
        if (m_commsindex >= entries)
            m_commsindex = 0;
    } else {
        m_commsindex = 0;
    }
    return message;
}

void LayoutTransfer::setEcount(int count)
{
    if (count == m_ecount)
        return;
    m_ecount = count;
    emit ecountChanged(count);
}

void LayoutTransfer::setWheelShown(bool shown)
{
    if (shown == m_wheelShown)
        return;
    m_wheelShown = shown;
    emit wheelShownChanged(shown);
}
