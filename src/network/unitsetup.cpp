#include "network/unitsetup.h"

#include "network/devicelinks.h"
#include "network/devicetable.h"
#include "network/unitrole.h"
#include "platform/dialogprovider.h"
#include "protocol/deviceprotocol.h"
#include "protocol/messagesender.h"
#include "text/numbertext.h"
#include "text/zrsr.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr quint8 commandEnd = 0xFF;

// The group caption of a unit's address field, for messages about it.
QString addressFieldName(int unit)
{
    return unit == 0 ? u"Master IP Address"_s : u"Slave IP Address"_s;
}

} // namespace

UnitSetup::UnitSetup(DeviceLinks &links, DeviceTable &table, DeviceProtocol &protocol,
                     const MessageSender &sender, DialogProvider &dialogs,
                     CommandConfirmation &confirmation, QObject *parent)
    : QObject(parent), m_links(links), m_table(table), m_protocol(protocol), m_sender(sender),
      m_dialogs(dialogs), m_confirmation(confirmation)
{
}

CommandConfirmation::Expectation UnitSetup::expected(int unit, CommandConfirmation::Setting setting,
                                                     const QString &asked) const
{
    const QString name = m_table.selectedName(unit);
    const QString label = u"The %1 unit%2 (%3)"_s.arg(
        unitrole::name(unit), name.isEmpty() ? QString() : u" \"%1\""_s.arg(name),
        m_links.linkState().macText.at(std::size_t(unit)));
    return {m_links.linkState().mac(unit), label, setting, asked};
}

void UnitSetup::discoverAndConfirm(const QList<CommandConfirmation::Expectation> &expectations)
{
    m_table.discover();
    for (const CommandConfirmation::Expectation &expectation : expectations)
        m_confirmation.expect(expectation);
}

QByteArray UnitSetup::roleCommand(quint8 role)
{
    return QByteArray::fromHex("02030101") + char(role) + char(commandEnd);
}

QByteArray UnitSetup::ipCommand(const std::array<quint8, 4> &address)
{
    QByteArray command = QByteArray::fromHex("0104");
    for (const quint8 part : address)
        command.append(char(part));
    command.append(char(commandEnd));
    return command;
}

QByteArray UnitSetup::nameCommand(const QString &name)
{
    const QByteArray bytes = name.left(maxNameLength).toLatin1();
    return QByteArray::fromHex("03") + char(bytes.size() + 1) + bytes + '\0';
}

void UnitSetup::roleDialog(int unit)
{
    const bool master = unit == 0;
    if (unit != 0 && unit != 1)
        throw std::out_of_range("unit " + std::to_string(unit));
    if (m_links.transferRunning())
        return;
    const CautionAnswer answer = m_dialogs.askCaution(
        {master ? u"Make selected device a Slave?"_s : u"Make selected device a Master?"_s,
         QString(), master ? u"Leave as Master"_s : u"Leave as Slave"_s,
         master ? u"Make Slave"_s : u"Make Master"_s, u"Cancel"_s});
    if (answer != CautionAnswer::Alternate)
        return;
    // "Ethenet" on purpose: the messages stay word for word as users know them.
    sendRole(unit, master ? becomeSlave : becomeMaster,
             master ? u"Slave to Ethenet Confirmed, Re-Select"_s : u"Ethenet Master, Re-Select"_s);
}

void UnitSetup::kmasterslave(int unit)
{
    // The leading quote and the small "master" on purpose: the messages stay word for word.
    if (unit == 0)
        sendRole(0, becomeSlave, u"'Master changed to Slave, Re-Select"_s);
    else if (unit == 1)
        sendRole(1, becomeMaster, u"Slave changed to master, Re-Select"_s);
    else
        throw std::out_of_range("unit " + std::to_string(unit));
    emit enetTabRequested();
}

void UnitSetup::kslave()
{
    // "Ethenet" on purpose, as in the role dialog's message.
    sendRole(1, becomeSlave, u"Slave to Ethenet Confirmed, Re-Select"_s);
    emit enetTabRequested();
}

void UnitSetup::sendRole(int unit, quint8 role, const QString &confirmation)
{
    // The discovery that follows a command would take the transfer's units away.
    if (m_links.transferRunning())
        return;
    if (!m_links.macwrite(roleCommand(role), unit))
        return;
    m_dialogs.showMessage(confirmation);
    discoverAndConfirm({expected(unit, CommandConfirmation::Setting::Role,
                                 role == becomeMaster ? u"M"_s : u"S"_s)});
}

void UnitSetup::ksetip(int unit, const QString &addressText)
{
    if (unit != 0 && unit != 1)
        throw std::out_of_range("unit " + std::to_string(unit));
    if (m_links.transferRunning())
        return;
    QString rest = addressText;
    std::array<quint8, 4> address{};
    for (std::size_t part = 0; part < address.size(); ++part) {
        const QString text = zrsr::splitdot(rest);
        const int value = numbertext::numericValue(text);
        // A part that is no byte would give the unit an address nobody asked for.
        if (value < 0 || value > 255) {
            m_dialogs.showMessage(
                u"%1: part %2, \"%3\", is not a number from 0 to 255; nothing "
                "was sent."_s.arg(addressFieldName(unit), QString::number(part + 1), text));
            emit enetTabRequested();
            return;
        }
        address[part] = quint8(value);
    }
    if (m_links.macwrite(ipCommand(address), unit)) {
        m_dialogs.showMessage(unitrole::caption(unit) + u" IP Updated, Re-Select"_s);
        discoverAndConfirm({expected(
            unit, CommandConfirmation::Setting::IpAddress,
            u"%1.%2.%3.%4"_s.arg(address[0]).arg(address[1]).arg(address[2]).arg(address[3]))});
    }
    emit enetTabRequested();
}

void UnitSetup::ksetname(const QString &name)
{
    if (m_links.transferRunning())
        return;
    const QString sent = name.left(maxNameLength);
    // Names travel a byte a character; beyond printable ASCII no encoding is agreed.
    for (const QChar character : sent) {
        if (character < u' ' || character > u'~') {
            const QString code =
                QString::number(character.unicode(), 16).toUpper().rightJustified(4, u'0');
            m_dialogs.showMessage(u"The unit name holds \"%1\" (U+%2), which the units cannot "
                                  "show; use letters, digits and signs of plain ASCII. Nothing "
                                  "was sent."_s.arg(QString(character), code));
            emit enetTabRequested();
            return;
        }
    }
    const QByteArray command = nameCommand(sent);
    const auto nameAsked = [&](int unit) {
        return expected(unit, CommandConfirmation::Setting::Name, sent);
    };
    if (m_links.fconnected(0)) {
        // Each message says what reached a unit; a send that failed has said why.
        QList<CommandConfirmation::Expectation> expectations;
        if (m_links.macwrite(command, 0))
            expectations.append(nameAsked(0));
        if (m_links.fconnected(1)) {
            // The leading quote on purpose: the message stays word for word.
            if (!expectations.isEmpty())
                m_dialogs.showMessage(u"'Master updated, update Slave"_s);
            if (m_links.macwrite(command, 1)) {
                expectations.append(nameAsked(1));
                m_dialogs.showMessage(u"Slave updated, Re-Select"_s);
            }
        }
        if (!expectations.isEmpty())
            discoverAndConfirm(expectations);
    } else if (m_links.macwrite(command, 1)) {
        // "updsted" on purpose, unlike the message for a pair: it stays word for word.
        m_dialogs.showMessage(u"Slave updsted, Re-Select"_s);
        discoverAndConfirm({nameAsked(1)});
    }
    emit enetTabRequested();
}

void UnitSetup::pressOption(int group, int key)
{
    const OptionGroup &options = optionGroups.at(std::size_t(group));
    if (key < 0 || key >= options.keyCount)
        throw std::out_of_range("option key " + std::to_string(key));
    // Between two layout messages the option's reply would end the transfer's wait.
    if (m_links.transferRunning())
        return;
    // A lit key says the units were told; with nowhere to send it must not light.
    if (!m_sender.hasRoute()) {
        m_dialogs.showMessage(QString::fromLatin1(MessageSender::notSelectedMessage));
        return;
    }
    if (!m_protocol.wrteemu(optionBlock, options.item, quint8(key))) {
        m_dialogs.showMessage(QString::fromLatin1(MessageSender::notSentMessage));
        return;
    }
    m_litOption.at(std::size_t(group)) = key;
    emit optionLitChanged(group, key);
}
