#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The command line of vk-layout-cli, read into what one run is to do.
struct CliOptions
{
    enum class Command { Check, Discover, Write, Read, Set };

    Command command = Command::Check;
    // The layout file to check or write, or the file a read writes.
    QString file;
    std::optional<QString> interfaceName;
    int waitSeconds = 2;
    std::optional<QString> master;
    std::optional<QString> slave;
    std::optional<QString> serialPort;
    // check: also what a write over a serial port cannot carry.
    bool serialLine = false;
    bool verify = false;
    // Six bytes.
    QByteArray unitMac;
    std::optional<QString> role;
    std::optional<QString> ipAddress;
    std::optional<QString> name;
    bool json = false;
    // Where every message sent and received during the command goes, with its time.
    std::optional<QString> logFile;
    // Where the same messages go as a capture, each datagram or serial message whole.
    std::optional<QString> captureFile;

    // Set when help or the version was asked for: the text to print, and nothing else
    // happens.
    QString helpText;
    // Set when the command line cannot be used: what is wrong, then how to use it.
    QString error;

    // `arguments` without the program's name.
    static CliOptions parse(const QStringList &arguments);
    static QString usage();
};
