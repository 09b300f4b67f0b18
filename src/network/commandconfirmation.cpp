/*
 * Checks whether addressed commands took effect. expect() records what a unit with a given MAC
 * should now show, and each management datagram is parsed as a discovery reply and matched by MAC
 * against the pending entries. A mismatch becomes a finding, and once the shared deadline passes,
 * Timer turns every entry still pending into a finding. As soon as nothing is pending,
 * reportIfDone shows the findings together in one message and emits settled, so expect must come
 * before the discovery it relies on.
 */
#include "network/commandconfirmation.h"

#include "network/discoveryreply.h"
#include "network/unitrole.h"
#include "platform/dialogprovider.h"
#include "platform/tickclock.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;

namespace {

// Only "M", in either case, counts as Master; every other value, including an empty string, counts
// as Slave.
QString roleName(const QString &role)
{
    return unitrole::name(role.compare(u"M"_s, Qt::CaseInsensitive) == 0 ? Role::Master
                                                                         : Role::Slave);
}

} // namespace

CommandConfirmation::CommandConfirmation(const TickClock &clock, DialogProvider &dialogs,
                                         QObject *parent)
    : QObject(parent), m_clock(clock), m_dialogs(dialogs)
{
}

QString CommandConfirmation::askedText(Setting setting, const QString &asked)
{
    switch (setting) {
    case Setting::Role:
        return u"to become the %1"_s.arg(roleName(asked));
    case Setting::IpAddress:
        return u"for the IP address %1"_s.arg(asked);
    case Setting::Name:
        return u"for the name \"%1\""_s.arg(asked);
    }
    // Reached only for a value outside the enum; the finding then carries an empty description.
    return {};
}

void CommandConfirmation::expect(const Expectation &expectation)
{
    // A second command to the same unit and setting replaces the first.
    m_pending.removeIf([&](const Expectation &pending) {
        return pending.mac == expectation.mac && pending.setting == expectation.setting;
    });
    m_pending.append(expectation);
    // A single deadline covers every pending entry. For example, with expects at tick 100 and tick
    // 150, both entries wait until 150 plus three seconds of ticks.
    m_deadline = m_clock.ticks() + qint64(waitSeconds) * TickClock::ticksPerSecond;
}

void CommandConfirmation::managementDatagram(const QByteArray &datagram, const QString &source)
{
    // When nothing is awaited, the datagram is not even parsed.
    if (m_pending.isEmpty())
        return;
    const std::optional<DiscoveryReply> reply = DiscoveryReply::parse(datagram, source);
    if (!reply)
        return;
    const QByteArray mac = DiscoveryReply::macBytes(reply->macAddress);
    // at advances only past entries for other units. removeAt shifts the next entry into the same
    // index, so one reply can settle both a Role and a Name entry for its MAC.
    for (qsizetype at = 0; at < m_pending.size();) {
        const Expectation &pending = m_pending.at(at);
        if (pending.mac != mac) {
            ++at;
            continue;
        }
        QString reported;
        bool shown = false;
        switch (pending.setting) {
        case Setting::Role:
            // The check compares master-ness only: the reply's flag against whether the requested
            // role names Master.
            shown = reply->isMaster() == (roleName(pending.asked) == unitrole::name(Role::Master));
            reported = u"reports itself as the %1"_s.arg(roleName(reply->role));
            break;
        case Setting::IpAddress:
            shown = QHostAddress(source).isEqual(QHostAddress(pending.asked),
                                                 QHostAddress::ConvertV4MappedToIPv4);
            reported = u"answers from %1"_s.arg(source);
            break;
        case Setting::Name:
            // Surrounding spaces on either side are ignored.
            shown = reply->unitName.trimmed() == pending.asked.trimmed();
            reported = u"reports the name \"%1\""_s.arg(reply->unitName);
            break;
        }
        if (!shown)
            m_findings.append(u"%1 was asked %2 but %3."_s.arg(
                pending.unit, askedText(pending.setting, pending.asked), reported));
        // An answered entry goes whether it matched or not, and a second reply from the same unit
        // finds nothing to settle.
        m_pending.removeAt(at);
    }
    reportIfDone();
}

void CommandConfirmation::Timer()
{
    // Before the deadline nothing happens. After it, every remaining entry is reported as
    // unanswered at once.
    if (m_pending.isEmpty() || m_clock.ticks() < m_deadline)
        return;
    for (const Expectation &pending : std::as_const(m_pending)) {
        QString finding = u"%1 was asked %2 and did not answer the discovery within %3 s."_s.arg(
            pending.unit, askedText(pending.setting, pending.asked), QString::number(waitSeconds));
        if (pending.setting == Setting::IpAddress)
            finding += u" A unit on another subnet than this computer's is not found by the "
                       "discovery."_s;
        m_findings.append(finding);
    }
    m_pending.clear();
    reportIfDone();
}

void CommandConfirmation::reportIfDone()
{
    if (!m_pending.isEmpty())
        return;
    // The list is copied and cleared before the message and the signal, so a new round started
    // from either begins with no old findings.
    const QStringList findings = m_findings;
    m_findings.clear();
    if (!findings.isEmpty())
        m_dialogs.showMessage(findings.join(u'\n'));
    // settled is emitted even when the list is empty, which means every unit showed what was
    // asked.
    emit settled(findings);
}
