#pragma once

#include "network/commandconfirmation.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <optional>

class DeviceLinks;
class DeviceProtocol;
class DeviceTable;
class DialogProvider;
class MessageSender;

// What the user sets on the selected units themselves: their role, their IP address
// and their name, each an addressed command followed by a new discovery, and four
// options of their setup, each a device message to the selected units.
class UnitSetup final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UnitSetup)

public:
    struct OptionGroup
    {
        const char16_t *caption;
        // Settings key of the keys' captions, before the key's index.
        const char16_t *controlName;
        // The configuration item the group's keys write.
        quint8 item;
        int keyCount;
        std::array<const char16_t *, 5> keyCaptions;
    };

    static constexpr int optionGroupCount = 4;
    static constexpr std::array<OptionGroup, optionGroupCount> optionGroups{{
        {u"Unit-01 Select held Function", u"kselectheld", 15, 3, {u"Link", u"S.Safe", u"P.Mast"}},
        {u"Unit-02 Stem & Track Display", u"kstemtrack", 12, 2, {u"Logical", u"Stem & track"}},
        // "Defaut" on purpose: the caption stays word for word as users know it.
        {u"Unit-11 (VE-3) Defaut Master Mute/Bank Key", u"kbank", 25, 2, {u"Mute", u"Bank"}},
        {u"Auto-07 (VE-3) Stem Display Width",
         u"koled16",
         21,
         5,
         {u"6", u"8", u"10", u"12", u"16"}},
    }};
    // The configuration block the option messages write.
    static constexpr quint8 optionBlock = 2;
    static constexpr int maxNameLength = 9;
    static constexpr auto initialUnitName = "ZAvudorez";

    static constexpr quint8 becomeMaster = 0x00;
    static constexpr quint8 becomeSlave = 0x02;

    UnitSetup(DeviceLinks &links, DeviceTable &table, DeviceProtocol &protocol,
              const MessageSender &sender, DialogProvider &dialogs,
              CommandConfirmation &confirmation, QObject *parent = nullptr);

    // The command bytes of the addressed commands.
    static QByteArray roleCommand(quint8 role);
    static QByteArray ipCommand(const std::array<quint8, 4> &address);
    static QByteArray nameCommand(const QString &name);

    // The choice offered by a click in a list's "Swap" column; unit 0 is the master.
    void roleDialog(int unit);
    // "Make Slave" (unit 0) and "Make Master" (unit 1).
    void kmasterslave(int unit);
    // "Slave": confirms the slave as a slave.
    void kslave();
    // "Set IP" with the text of the unit's address field.
    void ksetip(int unit, const QString &addressText);
    // "Set Names" with the text of the name field.
    void ksetname(const QString &name);
    // Key `key` of option group `group`: sends the option and lights only that key.
    void pressOption(int group, int key);
    // The lit key of a group, or -1.
    int litOption(int group) const { return m_litOption.at(std::size_t(group)); }

signals:
    // After a button of the addresses tab: the network tab is to show again.
    void enetTabRequested();
    void optionLitChanged(int group, int key);

private:
    void sendRole(int unit, quint8 role, const QString &confirmation);
    CommandConfirmation::Expectation expected(int unit, CommandConfirmation::Setting setting,
                                              const QString &asked) const;
    void discoverAndConfirm(const QList<CommandConfirmation::Expectation> &expectations);

    DeviceLinks &m_links;
    DeviceTable &m_table;
    DeviceProtocol &m_protocol;
    const MessageSender &m_sender;
    DialogProvider &m_dialogs;
    CommandConfirmation &m_confirmation;
    std::array<int, optionGroupCount> m_litOption{-1, -1, -1, -1};
};
