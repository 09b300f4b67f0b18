/*
 * Drives the layout transfer as a state machine. Each call to Timer either waits for the units'
 * replies or runs one step. A step returns at most one group-C message, which Timer checksums and
 * sends, or it sends a configuration write itself through the protocol. kwrite, kread and kverify
 * set the first state and the planned message count. The write steps walk the table in order:
 * opening, track lists, slot maps, names, flags, closing. The read steps send the requests whose
 * replies are handled elsewhere. m_commsindex is the shared position within the present state,
 * reset to 0 whenever a state's walk ends. A failed send or a reply wait that runs out goes
 * through timeout, which asks whether to restart.
 */
#include "protocol/layouttransfer.h"

#include "editor/stemlayout.h"
#include "monitor/trafficmonitor.h"
#include "platform/dialogprovider.h"
#include "platform/tickclock.h"
#include "protocol/deviceprotocol.h"
#include "protocol/layoutchecker.h"
#include "protocol/layoutencoder.h"
#include "protocol/messagecodes.h"
#include "protocol/messagesender.h"
#include "protocol/v2sr.h"

using namespace Qt::StringLiterals;
using namespace messagecodes;

namespace {

// Configuration block 2, address 24: whether the units serve the second output port.
constexpr quint8 configurationBlock = 2;
constexpr quint8 secondPortAddress = 24;
// The layout messages carry nine data bytes.
constexpr qsizetype layoutPayload = 9;
// Entries carried per block message. Two blocks cover 16 rows, slots or links, so those walks end
// when the index reaches 16.
constexpr int rowsPerBlock = 8;

} // namespace

LayoutTransfer::LayoutTransfer(StemLayout &layout, MessageSender &sender, DeviceProtocol &protocol,
                               TrafficMonitor &monitor, TickClock &clock, DialogProvider &dialogs,
                               QObject *parent)
    : QObject(parent), m_layout(layout), m_sender(sender), m_protocol(protocol), m_monitor(monitor),
      m_clock(clock), m_dialogs(dialogs), m_ticks1(clock.ticks())
{
}

LayoutTransfer::Tick LayoutTransfer::Timer()
{
    // Only while a transfer runs: on every tick it would keep the user from scrolling.
    if (running())
        emit scrollToTopRequested();
    // Ticks come 60 a second, so idleReplyTicks is one second and transferReplyTicks is five.
    const qint64 elapsed = m_clock.ticks() - m_ticks1;
    // A route still flagged as lost ends a running transfer at once, without waiting for any
    // reply.
    if (m_routeLost && running()) {
        timeout();
    } else if (m_sender.replyAwaited()) {
        // Between runs, a reply still awaited gets one second. It is then forgotten and counted as
        // unanswered in the monitor, and this beat returns Idle.
        if (!running()) {
            if (elapsed <= idleReplyTicks)
                return Tick::Busy;
            m_sender.forgetReplies();
            m_ticks1 = m_clock.ticks();
            m_monitor.incnoack();
        } else {
            // During a run, five seconds pass before the wait counts as a timeout; until then each
            // beat only waits.
            if (elapsed <= transferReplyTicks)
                return Tick::Busy;
            timeout();
        }
    }
    // Reached after the wait or a timeout: the flag is cleared and the reply clock restarts, so
    // the next wait counts from this beat.
    m_routeLost = false;
    m_ticks1 = m_clock.ticks();
    // If a timeout just ran and the user chose Restart, the state is running again and the new
    // run's first step happens on this same beat.
    if (!running()) {
        setWheelShown(false);
        return Tick::Idle;
    }
    // The state before the step tells whether it was the last one. Only a run that steps out of
    // End or ReadEnd is reported completed; every other way to Idle reports false.
    const State before = m_state;
    QByteArray message = step();
    if (!message.isEmpty()) {
        // Only messages returned by a step get the checksum here. Configuration writes go out
        // through the protocol instead.
        v2sr::appendsum(message);
        if (m_sender.v2write(message))
            countSent();
        else
            m_routeLost = true;
        // The reply clock restarts at the send, so the five seconds count from this message.
        m_ticks1 = m_clock.ticks();
    }
    // Nothing reached a unit, so no reply will come: waiting for it would only delay the
    // same end. The last step has already left the transfer, but its message counts too.
    if (m_routeLost) {
        m_routeLost = false;
        timeout();
    } else if (!running()) {
        finish(before == State::End || before == State::ReadEnd);
    }
    return Tick::Busy;
}

// The checks run in this order: an empty table is reported before a missing route, and the
// checker's findings only once both pass. Any refusal leaves a running transfer untouched.
void LayoutTransfer::kwrite(bool serialLine)
{
    const LayoutChecker checker(m_layout.table(), serialLine ? LayoutChecker::Route::Serial
                                                             : LayoutChecker::Route::Network);
    if (!checker.hasStems()) {
        m_dialogs.showMessage(QString::fromLatin1(noStemsMessage));
        return;
    }
    if (!m_sender.hasRoute()) {
        m_dialogs.showMessage(QString::fromLatin1(MessageSender::notSelectedMessage));
        return;
    }
    const QStringList findings = checker.findings();
    if (!findings.isEmpty()) {
        m_dialogs.showMessage(QString::fromLatin1(refusedMessage) + u'\n' + findings.join(u'\n'));
        return;
    }
    // A run pressed over is over for whoever waited for its end.
    if (running())
        finish(false);
    // The old run ends with finished(false) but no runningChanged, because the state goes straight
    // to the new run's first state. ecount restarts at 0 here, while a restart after a timeout
    // keeps adding to it.
    setEcount(0);
    m_routeLost = false;
    m_route = m_sender.routeName();
    m_purpose = Purpose::Write;
    // setState must come before beginCount, which picks the planned total by the state:
    // ConnectionTest counts the write's messages.
    setState(State::ConnectionTest);
    beginCount();
}

void LayoutTransfer::kread()
{
    // The read empties the table first: without a unit to refill it the layout is lost.
    if (!m_sender.hasRoute()) {
        m_dialogs.showMessage(QString::fromLatin1(MessageSender::notSelectedMessage));
        return;
    }
    // Unlike kverify, a read pressed during a run ends that run as not completed and starts over.
    if (running())
        finish(false);
    m_layout.table().removeAllRows();
    m_routeLost = false;
    m_route = m_sender.routeName();
    m_purpose = Purpose::Read;
    // With ReadStart set, beginCount takes readMessages as the total.
    setState(State::ReadStart);
    beginCount();
    setEcount(0);
}

// Refuses while a run is going rather than ending it, and leaves the table as it is.
bool LayoutTransfer::kverify()
{
    if (running())
        return false;
    if (!m_sender.hasRoute()) {
        m_dialogs.showMessage(QString::fromLatin1(MessageSender::notSelectedMessage));
        return false;
    }
    m_routeLost = false;
    m_route = m_sender.routeName();
    m_purpose = Purpose::Verify;
    setState(State::ReadStart);
    beginCount();
    setEcount(0);
    return true;
}

// running is read before the state goes Idle, so finished is emitted only when a run was actually
// stopped; runningChanged comes from setState.
void LayoutTransfer::abort()
{
    const bool wasRunning = running();
    setState(State::Idle);
    m_sender.forgetReplies();
    if (wasRunning)
        finish(false);
}

void LayoutTransfer::portLost(const QString &why)
{
    // Does nothing between runs, so a port lost while idle shows no message.
    if (!running())
        return;
    abort();
    m_dialogs.showMessage(why);
}

// Each timeout adds one to ecount and stops the run before asking. The reply clock is reset again
// after the answer, so the time the question stayed open does not count as a reply wait.
void LayoutTransfer::timeout()
{
    m_sender.forgetReplies();
    m_ticks1 = m_clock.ticks();
    m_routeLost = false;
    setEcount(m_ecount + 1);
    setState(State::Idle);
    const CautionAnswer answer = m_dialogs.askCaution({QString::fromLatin1(timeoutMessage),
                                                       QString::fromLatin1(timeoutExplanation),
                                                       u"Restart"_s, u"Abort"_s, QString()});
    m_ticks1 = m_clock.ticks();
    // Any answer but Action ends the run as not completed.
    if (answer != CautionAnswer::Action) {
        finish(false);
        return;
    }
    // The way to the units may have gone while the question was open.
    if (!m_sender.hasRoute()) {
        m_dialogs.showMessage(QString::fromLatin1(MessageSender::notSelectedMessage));
        finish(false);
        return;
    }
    const QString route = m_sender.routeName();
    // A verify's verdict names the unit it set out to read; another way would read another.
    if (m_purpose == Purpose::Verify && route != m_route) {
        m_dialogs.showMessage(u"The way to the units changed during the verify (%1, now %2); "
                              "press Verify again."_s.arg(m_route, route));
        finish(false);
        return;
    }
    // Write and read restarts follow the new way, and m_route records it.
    m_route = route;
    emit restarted(route);
    // A verify reads again; a write, and a read as the units' restart has it, write.
    setState(m_purpose == Purpose::Verify ? State::ReadStart : State::ConnectionTest);
    // The count is planned after the state is set, as in kwrite.
    beginCount();
}

void LayoutTransfer::finish(bool completed)
{
    // Only reports the end; the state is set by the caller.
    emit finished(completed);
}

void LayoutTransfer::setState(State state)
{
    const bool wasRunning = running();
    m_state = state;
    // runningChanged fires only when the state crosses to or from Idle; moving between working
    // states emits nothing.
    if (running() != wasRunning)
        emit runningChanged(running());
}

QByteArray LayoutTransfer::step()
{
    // Read states are numbered from 20 and write states from 1 to 15, so one comparison splits
    // them.
    return m_state >= State::ReadStart ? readStep() : writeStep();
}

QByteArray LayoutTransfer::writeStep()
{
    switch (m_state) {
    case State::ConnectionTest:
    case State::ClearSecondPort:
    case State::Begin:
        return writeOpening();
    case State::TrackLists:
        return writeTrackList();
    case State::SlotsUnit1:
    case State::SlotsUnit2:
        return writeSlots();
    case State::StemNamesPort1:
    case State::StemNamesPort2:
    case State::TrackNamesPort1:
    case State::TrackNamesPort2:
        return writeNames();
    case State::SafeFlags:
    case State::PrintMasterFlags:
    case State::Links:
        return writeFlags();
    case State::SetSecondPort:
    case State::End:
        return writeClosing();
    default:
        // A state without a write step, Idle included, ends the run with no message.
        setState(State::Idle);
        return {};
    }
}

QByteArray LayoutTransfer::writeOpening()
{
    QByteArray message;
    switch (m_state) {
    case State::ConnectionTest:
        // A restart after a failed read may find the table empty: nothing to write.
        if (m_layout.table().rowCount() == 0) {
            setState(State::Idle);
            break;
        }
        // C0 4A opens the write.
        message = bytes({noData, connectionTest});
        m_commsindex = 0;
        setState(State::ClearSecondPort);
        break;
    case State::ClearSecondPort:
        // This step returns no group-C message: the configuration write goes out through the
        // protocol and is counted here. A failed write is flagged so that Timer ends the run on
        // this same beat.
        if (m_protocol.wrteemu(configurationBlock, secondPortAddress, 0))
            countSent();
        else
            m_routeLost = true;
        m_commsindex = 0;
        setState(State::Begin);
        break;
    default:
        // The wheel shows from C0 40 onward. The track-list walk starts at row 0 with no half list
        // pending.
        setWheelShown(true);
        m_commsindex = 0;
        m_t.clear();
        m_fmore = false;
        message = bytes({noData, layoutStart});
        setState(State::TrackLists);
        break;
    }
    return message;
}

QByteArray LayoutTransfer::writeSlots()
{
    const LayoutEncoder encoder(m_layout.table());
    const bool unit1 = m_state == State::SlotsUnit1;
    // Each unit's slot map goes out in two blocks, at index 0 and then 8.
    const QByteArray message =
        bytes({nineDataBytes, unit1 ? unit1Slots : unit2Slots}) +
        encoder.buildstempoint(unit1 ? StemTableModel::t_vk1 : StemTableModel::t_vk2, m_commsindex);
    // The index goes 0, then 8, then 16, which resets it and moves on, so each unit takes two
    // messages. After unit 2 the port-1 stem-name list is built for the naming states.
    m_commsindex += rowsPerBlock;
    if (m_commsindex == 16) {
        m_commsindex = 0;
        if (unit1) {
            setState(State::SlotsUnit2);
        } else {
            m_trackname = encoder.buildstemarray(StemTableModel::port1());
            setState(State::StemNamesPort1);
        }
    }
    return message;
}

// The stem names of each port in use, then the track names of each; every list is sent
// name by name, and the next list is built when one is done.
QByteArray LayoutTransfer::writeNames()
{
    const LayoutEncoder encoder(m_layout.table());
    // cbop2 decides whether the port-2 lists are sent. Each list is built into the one m_trackname
    // only when the previous list ends.
    const bool twoPorts = m_layout.cbop2();
    QByteArray message;
    switch (m_state) {
    case State::StemNamesPort1:
        message = stemName(0);
        // An empty list sends nothing and leaves commsindex at 0, so the state moves on after a
        // beat that sends no message.
        if (m_commsindex == 0) {
            if (twoPorts) {
                m_trackname = encoder.buildstemarray(StemTableModel::port2());
                setState(State::StemNamesPort2);
            } else {
                m_trackname = encoder.buildtrackarray(StemTableModel::port1());
                setState(State::TrackNamesPort1);
            }
        }
        break;
    case State::StemNamesPort2:
        message = stemName(LayoutEncoder::port2TrackOffset);
        if (m_commsindex == 0) {
            m_trackname = encoder.buildtrackarray(StemTableModel::port1());
            setState(State::TrackNamesPort1);
        }
        break;
    case State::TrackNamesPort1:
        message = trackName(0);
        if (m_commsindex == 0) {
            if (twoPorts) {
                m_trackname = encoder.buildtrackarray(StemTableModel::port2());
                setState(State::TrackNamesPort2);
            } else {
                setState(State::SafeFlags);
            }
        }
        break;
    default:
        // Reached in TrackNamesPort2, the last list.
        message = trackName(LayoutEncoder::port2TrackOffset);
        if (m_commsindex == 0)
            setState(State::SafeFlags);
        break;
    }
    return message;
}

QByteArray LayoutTransfer::writeFlags()
{
    const LayoutEncoder encoder(m_layout.table());
    QByteArray message;
    // Links go out in two blocks of eight, each carrying its starting index as the third byte.
    if (m_state == State::Links) {
        message = bytes({nineDataBytes, continuationLinks, quint8(m_commsindex)}) +
                  encoder.buildlinks(m_commsindex);
        m_commsindex += rowsPerBlock;
        if (m_commsindex == 16) {
            m_commsindex = 0;
            setState(State::SetSecondPort);
        }
        return message;
    }
    const bool safe = m_state == State::SafeFlags;
    // The index travels as the third byte, so each block says where its eight entries start.
    message = bytes({nineDataBytes, safe ? safeBits : printMasterBits, quint8(m_commsindex)}) +
              encoder.ss_pm(safe ? StemTableModel::t_ssafe : StemTableModel::t_pmast, m_commsindex);
    m_commsindex += rowsPerBlock;
    // Each bitmap takes bitmapSize / 8 messages. The safe bitmap is followed by the print-master
    // one, then the links.
    if (m_commsindex == LayoutEncoder::bitmapSize) {
        m_commsindex = 0;
        setState(safe ? State::PrintMasterFlags : State::Links);
    }
    return message;
}

QByteArray LayoutTransfer::writeClosing()
{
    // The second port is set only when two ports are used. Either way this step returns no group-C
    // message, and the next step sends C0 46.
    if (m_state == State::SetSecondPort) {
        if (m_layout.cbop2()) {
            if (m_protocol.wrteemu(configurationBlock, secondPortAddress, 1))
                countSent();
            else
                m_routeLost = true;
        }
        setState(State::End);
        return {};
    }
    // C0 46 is returned after the state is already Idle. Timer still sends it and, seeing that the
    // step began at End, reports the run completed.
    m_trackname.clear();
    setState(State::Idle);
    return bytes({noData, layoutEnd});
}

QByteArray LayoutTransfer::readStep()
{
    QByteArray message;
    switch (m_state) {
    case State::ReadStart:
        // ReadStart sends nothing: it only shows the wheel and resets the index.
        m_commsindex = 0;
        setWheelShown(true);
        setState(State::ReadStemNames);
        break;
    case State::ReadStemNames:
        // Sixteen requests, one per row, with the row in the high nibble: index 3 sends C1 51 30.
        message = bytes({oneDataByte, stemNameRequest, quint8(m_commsindex * 16)});
        if (++m_commsindex == 16) {
            m_commsindex = 0;
            m_trackname.clear();
            setState(State::ReadSafeFlags);
        }
        break;
    case State::ReadSafeFlags:
        message = bytes({noData, safeFlagsRequest});
        setState(State::ReadPrintMasterFlags);
        break;
    case State::ReadPrintMasterFlags:
        message = bytes({noData, printMasterFlagsRequest});
        setState(State::ReadTracks);
        break;
    case State::ReadTracks:
        // 256 requests with the index itself as the byte, 0 to 255. With the 16 name requests and
        // the two flag requests they make readMessages, 274.
        message = bytes({oneDataByte, trackRequest, quint8(m_commsindex)});
        if (++m_commsindex == 256) {
            m_commsindex = 0;
            setState(State::ReadEnd);
        }
        break;
    // ReadEnd sends nothing and ends the run, which Timer reports as completed.
    default:
        setState(State::Idle);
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
        // The second half of a split list carries the row's byte with 8 added, so row 2 sends
        // 0x28.
        message = char(quint8(m_commsindex * 16 + 8)) + m_t;
        m_fmore = false;
    } else if (m_commsindex < rows) {
        QByteArray list = LayoutEncoder(table).tx_stemtracks(m_commsindex);
        // A list longer than eight bytes is split: the first eight go now, and the rest wait in
        // m_t while m_fmore holds the row. For row 2 with 11 bytes, 0x20 goes with eight bytes,
        // then 0x28 with three bytes and five zeros.
        if (list.size() > rowsPerBlock) {
            m_t = list.sliced(rowsPerBlock);
            m_fmore = true;
            list.truncate(rowsPerBlock);
        }
        if (!list.isEmpty())
            message = char(quint8(m_commsindex * 16)) + list;
    }
    if (!message.isEmpty()) {
        // Every message is padded with zeros to nine data bytes behind C9 43.
        message.append(layoutPayload - message.size(), '\0');
        message.prepend(bytes({nineDataBytes, stemTracks}));
    }
    // The row advances only when no half is pending, so a split row takes two steps, and an empty
    // list still takes one step that sends nothing. When rows is 0 the walk goes to SlotsUnit1 at
    // once.
    if (!m_fmore && ++m_commsindex >= rows) {
        m_commsindex = 0;
        setState(State::SlotsUnit1);
    }
    return message;
}

// One entry of a stem-name list (states 7 and 8): `offset` is added to its number.
// Leaves `commsindex` 0 once the list is done.
QByteArray LayoutTransfer::stemName(int offset)
{
    const int entries = std::min<int>(int(m_trackname.size()), maxNameEntries);
    QByteArray message;
    // Empty names are sent too; only the list length ends it. The index reaches entries right
    // after the last send and is reset on that same step, so a three-name list takes three steps.
    if (m_commsindex < entries) {
        message = bytes({nineDataBytes, messagecodes::stemName, quint8(m_commsindex + offset)}) +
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
    // An empty name sends nothing and ends the list. For names A, empty, B, only A goes out, and
    // the step after it sends nothing.
    if (m_commsindex < entries && !m_trackname.at(m_commsindex).isEmpty()) {
        message = bytes({nineDataBytes, messagecodes::trackName, quint8(m_commsindex + offset)}) +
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
    // Emits only on a change.
    if (count == m_ecount)
        return;
    m_ecount = count;
    emit ecountChanged(count);
}

void LayoutTransfer::setWheelShown(bool shown)
{
    // Emits only on a change.
    if (shown == m_wheelShown)
        return;
    m_wheelShown = shown;
    emit wheelShownChanged(shown);
}

void LayoutTransfer::beginCount()
{
    m_messagesSent = 0;
    // The total follows the state set just before: ConnectionTest plans the write, and any other
    // state takes readMessages.
    m_messagesTotal = m_state == State::ConnectionTest ? plannedWriteMessages() : readMessages;
}

void LayoutTransfer::countSent()
{
    ++m_messagesSent;
    // The table is held during a run; should it still have grown, the count keeps up.
    m_messagesTotal = std::max(m_messagesTotal, m_messagesSent);
    // msLeft is computed from the counts as just updated.
    emit progressChanged(m_messagesSent, m_messagesTotal, msLeft());
}

// What the write states will send for the table as it is now, counted as they walk it.
int LayoutTransfer::plannedWriteMessages() const
{
    const StemTableModel &table = m_layout.table();
    // An empty table plans nothing, matching ConnectionTest, which then ends the run without a
    // message.
    if (table.rowCount() == 0)
        return 0;
    const LayoutEncoder encoder(table);
    const bool twoPorts = m_layout.cbop2();
    // C0 4A, the configuration write that clears the second port, C0 40.
    int count = 3;
    const int rows = std::min(table.rowCount(), LayoutChecker::maxRows);
    for (int row = 0; row < rows; ++row) {
        const qsizetype tracks = encoder.tx_stemtracks(row).size();
        // Mirrors writeTrackList: a list over eight bytes takes two messages, one of one to eight
        // bytes takes one, and an empty list takes none. Rows of 0, 5 and 11 bytes add 0 + 1 + 2 =
        // 3.
        count += tracks > rowsPerBlock ? 2 : (tracks > 0 ? 1 : 0);
    }
    // Both slot maps, two blocks of eight slots each.
    count += 4;
    const auto entries = [](const QStringList &names) {
        return int(std::min<qsizetype>(names.size(), maxNameEntries));
    };
    // A track-name list ends at its first empty name.
    const auto namedEntries = [&entries](const QStringList &names) {
        const int limit = entries(names);
        int named = 0;
        while (named < limit && !names.at(named).isEmpty())
            ++named;
        return named;
    };
    // Stem lists count every entry up to maxNameEntries, because stemName sends empty names too.
    // Track lists count only up to the first empty name, because trackName stops there.
    count += entries(encoder.buildstemarray(StemTableModel::port1()));
    if (twoPorts)
        count += entries(encoder.buildstemarray(StemTableModel::port2()));
    count += namedEntries(encoder.buildtrackarray(StemTableModel::port1()));
    if (twoPorts)
        count += namedEntries(encoder.buildtrackarray(StemTableModel::port2()));
    // The safe and print-master bitmaps, then the two blocks of links.
    count += 2 * (LayoutEncoder::bitmapSize / rowsPerBlock) + 2;
    // The configuration write that sets the second port, then C0 46.
    return count + (twoPorts ? 1 : 0) + 1;
}
