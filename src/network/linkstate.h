#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// Where device messages go over the network: the selected master (unit 0) and slave
// (unit 1) and the one link port they share.
// A unit index other than 0 or 1 throws std::out_of_range.
struct LinkState
{
    static constexpr int unitCount = 2;

    // Dotted decimal: the source address of the unit's discovery reply.
    std::array<QString, unitCount> V2_address;
    // The RS-422 link port of the last unit selected, master or slave.
    int V2_port = 0;
    // Six bytes in the order they are sent; empty when the unit's MAC text gave no six.
    std::array<QByteArray, unitCount> v2mac;
    // The MAC address as the unit's reply wrote it.
    std::array<QString, unitCount> macText;
    // Set by the first selection and never cleared: messages may use the link socket.
    bool fv2udp = false;

    const QString &address(int unit) const { return V2_address.at(std::size_t(unit)); }
    const QByteArray &mac(int unit) const { return v2mac.at(std::size_t(unit)); }
};
