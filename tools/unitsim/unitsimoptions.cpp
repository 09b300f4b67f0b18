/*
 * Reads the simulator's command line into UnitSimOptions: the main unit's configuration, an
 * optional second unit and twin, the serial choice, and the help and version flags. parse declares
 * every option, keeps the help text, and then checks values in a fixed order, returning at the
 * first problem with one line in options.error. OptionReader shares that error string by
 * reference, so each typed read that fails has already written its message and the caller only
 * returns. The second unit and the twin are copies of the main unit made after all its settings
 * are read, so they inherit its faults and quirks.
 */
#include "tools/unitsim/unitsimoptions.h"

#include "platform/serialdevice.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace {

// Holds references to the parser and to options.error, so it must not outlive either; each failed
// read fills error and yields nullopt.
struct OptionReader
{
    QCommandLineParser &parser;
    QString &error;

    bool has(const QString &name) const { return parser.isSet(name); }

    // toUInt fails on empty or non-numeric text, and the range check is inclusive: "0" and "70000"
    // are rejected, while "10004" becomes a quint16 only after passing.
    std::optional<quint16> port(const QString &name) const
    {
        bool ok = false;
        const uint value = parser.value(name).toUInt(&ok);
        if (!ok || value < 1 || value > 65535) {
            error =
                u"--%1 takes a port from 1 to 65535, not \"%2\""_s.arg(name, parser.value(name));
            return std::nullopt;
        }
        return quint16(value);
    }

    // lowest is inclusive: with lowest 1, "0" is rejected and "1" passes. Text that does not fit
    // an int fails toInt and gets the same message.
    std::optional<int> count(const QString &name, int lowest) const
    {
        bool ok = false;
        const int value = parser.value(name).toInt(&ok);
        if (!ok || value < lowest) {
            error = u"--%1 takes a whole number of at least %2, not \"%3\""_s.arg(
                name, QString::number(lowest), parser.value(name));
            return std::nullopt;
        }
        return value;
    }

    // Only IPv4 is accepted: "::1" parses as an address but fails the protocol test and gets the
    // same message as unparsable text.
    std::optional<QHostAddress> address(const QString &name) const
    {
        QHostAddress address;
        if (!address.setAddress(parser.value(name)) ||
            address.protocol() != QAbstractSocket::IPv4Protocol) {
            error = u"--%1 takes an IPv4 address, not \"%2\""_s.arg(name, parser.value(name));
            return std::nullopt;
        }
        return address;
    }
};

// Blanks and colons are dropped first, so "00:1a:2B 3c:4D:5e" becomes twelve digits. The character
// check lets only hexadecimal digits reach fromHex, which turns each pair into one byte, giving
// six bytes.
std::optional<QByteArray> macAddress(QString text)
{
    text.remove(u' ').remove(u':');
    if (text.size() != 12)
        return std::nullopt;
    for (const QChar character : text) {
        if (!QStringLiteral("0123456789abcdefABCDEF").contains(character))
            return std::nullopt;
    }
    return QByteArray::fromHex(text.toLatin1());
}

} // namespace

UnitSimOptions UnitSimOptions::parse(const QStringList &arguments)
{
    UnitSimOptions options;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"A simulated VK-1/VK-2/VE-3 unit: answers discovery, addressed commands and device "
        "messages the way the units do, and keeps the layout written to it. What the computer "
        "sends that a unit is not promised is logged as a VIOLATION and counted.\n"
        "\n"
        "Beside the program on one host: leave --bind at its default, 127.0.0.2, a loopback "
        "address of the unit's own, and point the program's test endpoints at it. The unit "
        "shares the link port with the program's link socket, which the program binds for "
        "reuse on all addresses, and each hears only the datagrams sent to its own address.\n"
        "Alone on its own host or in a network namespace: --bind 0.0.0.0 (the link port is "
        "then held exclusively, so nothing else on that host can use it) or the namespace's "
        "own address.\n"
        "\n"
        "Exit status: 0, or 3 when the computer broke the protocol (the count is printed at "
        "exit); 1 when a port cannot be bound; 2 for a bad command line."_s);
    // Kept as named objects so that isSet can test them after parsing.
    const QCommandLineOption help({u"h"_s, u"help"_s}, u"Show this help and exit."_s);
    const QCommandLineOption version({u"v"_s, u"version"_s},
                                     u"Show the version and the commit it was built from, and "
                                     "exit."_s);
    // Where no pseudo-terminal can be made, the line is an existing port the user names.
    const QCommandLineOption serial =
        SerialDevice::needsPortName()
            ? QCommandLineOption(u"serial"_s,
                                 u"Also serve a serial line on this port (one end of a "
                                 "null-modem pair, such as COM7)."_s,
                                 u"port"_s)
            : QCommandLineOption(
                  u"serial"_s,
                  u"Also serve a serial line on a pseudo-terminal; its path is printed."_s);
    parser.addOption(serial);
    parser.addOptions({
        help,
        version,
        {u"bind"_s,
         u"Local IPv4 address of the unit (127.0.0.2); 0.0.0.0 holds the link port alone."_s,
         u"address"_s},
        {u"discovery-port"_s, u"Port the unit hears management datagrams on (10004)."_s, u"n"_s},
        {u"reply-port"_s, u"The computer's management port for discovery replies (10008)."_s,
         u"n"_s},
        {u"link-port"_s, u"RS-422 link port, reported in hexadecimal (10006 = 2716)."_s, u"n"_s},
        {u"role"_s, u"M for a master (default), S for a slave."_s, u"M|S"_s},
        {u"mac"_s, u"MAC address: six hexadecimal pairs, blanks or colons allowed."_s, u"hex"_s},
        {u"unit-name"_s, u"Unit name reported in discovery."_s, u"text"_s},
        {u"device"_s, u"Device name reported in discovery (VK-2)."_s, u"text"_s},
        {u"build-date"_s, u"Build date reported in discovery."_s, u"text"_s},
        {u"format"_s, u"Format code reported in discovery (1)."_s, u"text"_s},
        {u"drop"_s, u"Drop this fraction (0 to 1) of link replies at random."_s, u"fraction"_s},
        {u"seed"_s, u"Seed of the random drops, so that runs repeat (1)."_s, u"n"_s},
        {u"drop-nth"_s, u"Drop the reply to the Nth link message."_s, u"n"_s},
        {u"duplicate"_s, u"Send every reply twice."_s},
        {u"delay-ms"_s, u"Delay every reply by this many milliseconds."_s, u"n"_s},
        {u"silent-after"_s, u"Answer nothing after N link messages."_s, u"n"_s},
        {u"slave-bind"_s,
         u"Run a second unit of the other role on this address in the same process."_s,
         u"address"_s},
        {u"twin-bind"_s,
         u"Run a twin on this address: same role and MAC address, written in lower case in its "
         "discovery reply (the first unit writes upper case)."_s,
         u"address"_s},
        {u"lower-prefix"_s, u"Send link datagrams with the prefix \"v2\" instead of \"V2\"."_s},
        {u"ignore-name"_s, u"Take a unit name command and ignore it."_s},
        {u"adopt-address"_s, u"Move to the IP address a command gives and answer from there."_s},
        {u"reply-padding"_s,
         u"Append N filler bytes (00) after the message in every link datagram sent."_s, u"n"_s},
    });
    // Taken before parsing so the text is there even when the command line is rejected.
    options.helpText = parser.helpText();

    // Order matters: a parse error wins over --help, and --help over --version. Positional
    // arguments are checked only after these, so "--help extra" still shows help.
    if (!parser.parse(arguments)) {
        options.error = parser.errorText();
        return options;
    }
    if (parser.isSet(help)) {
        options.help = true;
        return options;
    }
    if (parser.isSet(version)) {
        options.version = true;
        return options;
    }
    if (!parser.positionalArguments().isEmpty()) {
        options.error = u"unexpected argument \"%1\""_s.arg(parser.positionalArguments().first());
        return options;
    }

    // Every read below writes its message into options.error through this reader.
    OptionReader read{parser, options.error};
    UnitConfig &unit = options.unit;
    if (read.has(u"bind"_s)) {
        const auto address = read.address(u"bind"_s);
        if (!address)
            return options;
        unit.bindAddress = *address;
    }
    // Each entry pairs an option with a pointer to its field; an option left out keeps the field's
    // UnitConfig default.
    for (const auto &[name, target] :
         {std::pair{u"discovery-port"_s, &unit.discoveryPort},
          std::pair{u"reply-port"_s, &unit.replyPort}, std::pair{u"link-port"_s, &unit.linkPort}}) {
        if (!read.has(name))
            continue;
        const auto port = read.port(name);
        if (!port)
            return options;
        *target = *port;
    }
    if (read.has(u"role"_s)) {
        // The role is matched case-insensitively, so "s" selects a slave, but the error message
        // echoes the text as given.
        const QString role = parser.value(u"role"_s).toUpper();
        if (role != u"M"_s && role != u"S"_s) {
            options.error = u"--role takes M or S, not \"%1\""_s.arg(parser.value(u"role"_s));
            return options;
        }
        unit.master = role == u"M"_s;
    }
    if (read.has(u"mac"_s)) {
        const auto mac = macAddress(parser.value(u"mac"_s));
        if (!mac) {
            options.error =
                u"--mac takes six hexadecimal pairs, not \"%1\""_s.arg(parser.value(u"mac"_s));
            return options;
        }
        unit.mac = *mac;
    }
    // These four texts are copied as given, with no checks.
    for (const auto &[name, target] :
         {std::pair{u"unit-name"_s, &unit.unitName}, std::pair{u"device"_s, &unit.device},
          std::pair{u"build-date"_s, &unit.buildDate}, std::pair{u"format"_s, &unit.formatCode}}) {
        if (read.has(name))
            *target = parser.value(name);
    }
    if (read.has(u"drop"_s)) {
        bool ok = false;
        const double fraction = parser.value(u"drop"_s).toDouble(&ok);
        // Both ends are allowed: 0 drops nothing at random and 1 is the largest fraction accepted.
        if (!ok || fraction < 0 || fraction > 1) {
            options.error =
                u"--drop takes a fraction from 0 to 1, not \"%1\""_s.arg(parser.value(u"drop"_s));
            return options;
        }
        unit.faults.dropFraction = fraction;
    }
    if (read.has(u"seed"_s)) {
        // The seed is read as an int, so seeds above the int range cannot be given even though the
        // field is 32-bit unsigned.
        const auto seed = read.count(u"seed"_s, 0);
        if (!seed)
            return options;
        unit.faults.seed = quint32(*seed);
    }
    // The lowest values differ: the Nth message and the silence count start at 1, while the delay
    // and padding may be 0.
    for (const auto &[name, lowest, target] :
         {std::tuple{u"drop-nth"_s, 1, &unit.faults.dropNth},
          std::tuple{u"delay-ms"_s, 0, &unit.faults.delayMs},
          std::tuple{u"silent-after"_s, 1, &unit.faults.silentAfter},
          std::tuple{u"reply-padding"_s, 0, &unit.quirks.replyPadding}}) {
        if (!read.has(name))
            continue;
        const auto value = read.count(name, lowest);
        if (!value)
            return options;
        *target = *value;
    }
    // Flag options are assigned whether set or not, so an absent flag always leaves false.
    unit.faults.duplicate = parser.isSet(u"duplicate"_s);
    unit.quirks.lowerCasePrefix = parser.isSet(u"lower-prefix"_s);
    unit.quirks.ignoreName = parser.isSet(u"ignore-name"_s);
    unit.quirks.adoptAddress = parser.isSet(u"adopt-address"_s);
    options.serial = parser.isSet(serial);
    // Only where a port must be named does --serial take a value; elsewhere it is a bare flag and
    // serialPort stays empty.
    if (SerialDevice::needsPortName())
        options.serialPort = parser.value(serial);

    // A unit on 0.0.0.0 holds the link port alone: no other unit could bind it.
    const auto ownAddress = [&](const QString &name,
                                const QList<QHostAddress> &taken) -> std::optional<QHostAddress> {
        auto address = read.address(name);
        if (!address)
            return std::nullopt;
        if (unit.bindAddress == QHostAddress(QHostAddress::AnyIPv4) ||
            *address == QHostAddress(QHostAddress::AnyIPv4)) {
            options.error = u"--%1 needs units on addresses of their own; on 0.0.0.0 a unit "
                            "holds the link port alone"_s.arg(name);
            return std::nullopt;
        }
        if (taken.contains(*address)) {
            options.error = u"--%1 needs an address of its own, not %2, which another unit "
                            "has"_s.arg(name, address->toString());
            return std::nullopt;
        }
        return address;
    };
    // The main unit's address is the first one taken, so neither extra unit may reuse it.
    QList<QHostAddress> taken{unit.bindAddress};
    if (read.has(u"slave-bind"_s)) {
        const auto address = ownAddress(u"slave-bind"_s, taken);
        if (!address)
            return options;
        taken.append(*address);
        // Copied after every option is read, so the second unit shares the main unit's ports,
        // faults and quirks, differing only in address, role, last MAC byte and name.
        UnitConfig second = unit;
        second.bindAddress = *address;
        second.master = !unit.master;
        // The last MAC byte goes up by one and wraps: 0x4E becomes 0x4F, and 0xFF becomes 0x00
        // after the char conversion.
        second.mac[5] = char(quint8(second.mac[5]) + 1);
        // The suffix follows the second unit's own role: if the main unit is the master "Desk",
        // the second is "Desk-S".
        second.unitName = unit.unitName + (second.master ? u"-M"_s : u"-S"_s);
        options.secondUnit = second;
    }
    if (read.has(u"twin-bind"_s)) {
        const auto address = ownAddress(u"twin-bind"_s, taken);
        if (!address)
            return options;
        // The twin keeps the main unit's role, MAC address and name; only the address and the
        // lower-case MAC in its discovery reply differ. Its address is not added to taken because
        // no unit is checked after it.
        UnitConfig twin = unit;
        twin.bindAddress = *address;
        twin.quirks.lowerCaseMac = true;
        options.twinUnit = twin;
    }
    // Reached only when every option was valid, so error is still empty.
    return options;
}
