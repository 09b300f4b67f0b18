#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

// Faults a simulated unit can be told to make in its link replies.
struct FaultConfig
{
    // Share of replies dropped at random; the seed makes a run repeatable.
    double dropFraction = 0.0;
    quint32 seed = 1;
    // The reply to this link message (counted from 1) is dropped; 0 drops none.
    int dropNth = 0;
    // Every reply is sent twice.
    bool duplicate = false;
    int delayMs = 0;
    // No reply at all after this many link messages; 0 means never silent.
    int silentAfter = 0;
};

// Liberties the units may take that the program must cope with; all off by default.
struct QuirkConfig
{
    // Link datagrams go out with "v2" instead of "V2".
    bool lowerCasePrefix = false;
    // Filler bytes (00) after the message in every link datagram sent.
    int replyPadding = 0;
    // The MAC address of the "*ZRdev" reply in lower-case hexadecimal.
    bool lowerCaseMac = false;
    // A name command is taken and ignored, as some firmware does.
    bool ignoreName = false;
    // An IP address command moves the unit to that address (a loopback address, or one
    // of its own namespace), so that it answers from there.
    bool adoptAddress = false;
};

// Who a simulated unit is and where it listens.
struct UnitConfig
{
    // A loopback address of the unit's own by default, so that on the program's host
    // neither hears the other's link datagrams. The any-address 0.0.0.0 holds the link
    // port alone (a unit alone on its host or in its own network namespace).
    QHostAddress bindAddress = QHostAddress(QStringLiteral("127.0.0.2"));
    quint16 discoveryPort = 10004;
    // The computer's management port, where discovery replies go.
    quint16 replyPort = 10008;
    // The RS-422 link port: bound here and reported in discovery.
    quint16 linkPort = 10006;
    bool master = true;
    QByteArray mac = QByteArray::fromHex("0050C2B4A001");
    QString unitName = QStringLiteral("SimUnit");
    QString device = QStringLiteral("VK-2");
    QString buildDate = QStringLiteral("2026-12-01");
    QString formatCode = QStringLiteral("1");
    FaultConfig faults;
    QuirkConfig quirks;
};
