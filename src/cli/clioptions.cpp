/*
 * Turns the arguments after the program's name into one CliOptions. The first argument asks for
 * help or the version, or picks a command from a fixed table. A QCommandLineParser built for that
 * command alone then reads the rest, with the entry's summary as its description and the entry's
 * file as its one positional argument, if it takes one. parse returns as soon as it sets help
 * text, or once a general check fails. Within one command's own checks, a later failure replaces
 * an earlier error, so only the last one found is reported.
 */
#include "cli/clioptions.h"

#include "cli/dottedquad.h"
#include "network/discoveryreply.h"
#include "network/unitsetup.h"
#include "version/buildinfo.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace {

// One command: the word that selects it, the value parse stores for it, and the text its --help
// begins with.
struct CommandEntry
{
    const char16_t *name;
    CliOptions::Command command;
    const char16_t *summary;
    // The one file it takes, or none.
    const char16_t *file;
};

// parse searches this table by name, taking the first match, and usage lists the commands in this
// order, so each name must appear once.
constexpr std::array commands{
    CommandEntry{u"check", CliOptions::Command::Check,
                 u"Lists what keeps a layout file from being written, one finding a line. "
                 "Exit status 0 when it can be written, 1 when it has findings.",
                 u"FILE.zrt"},
    CommandEntry{u"discover", CliOptions::Command::Discover,
                 u"Broadcasts the discovery and lists every unit that answers. Exit status 0 "
                 "when one answered, 1 when none did.",
                 nullptr},
    CommandEntry{u"write", CliOptions::Command::Write,
                 u"Writes a layout file to the units as Write does: chosen by address among "
                 "those that answer a discovery (the only master and the only slave without "
                 "--master and --slave), or over a serial port. Exit status 1 when a unit stops "
                 "answering or, with --verify, does not hold the layout.",
                 u"FILE.zrt"},
    CommandEntry{u"read", CliOptions::Command::Read,
                 u"Reads the layout from one unit into a layout file.", u"OUT.zrt"},
    CommandEntry{u"set", CliOptions::Command::Set,
                 u"Sets the role, IP address or name of the unit with the given MAC address, "
                 "then checks with a discovery that it took them. Exit status 1 when it did not.",
                 nullptr},
};

// The command names for usage, one a line, each indented by two spaces.
QString commandList()
{
    QString text;
    for (const CommandEntry &entry : commands)
        text += u"  %1\n"_s.arg(QString::fromUtf16(entry.name));
    return text;
}

} // namespace

QString CliOptions::usage()
{
    return u"Usage: vk-layout-cli COMMAND [OPTIONS]\n\nCommands:\n"_s + commandList() +
           u"\nvk-layout-cli COMMAND --help describes a command.\n"
           "vk-layout-cli --version prints the version and the commit it was built from.\n"_s;
}

CliOptions CliOptions::parse(const QStringList &arguments)
{
    CliOptions options;
    // With no arguments, command keeps its default Check, so callers must look at error before
    // command.
    if (arguments.isEmpty()) {
        options.error = u"no command given"_s;
        return options;
    }
    const QString name = arguments.first();
    // Help and the version are recognised only in place of a command. "write --version" reaches
    // the parser, where --version is not an option.
    if (name == u"--help"_s || name == u"-h"_s || name == u"help"_s) {
        options.helpText = usage();
        return options;
    }
    if (name == u"--version"_s || name == u"-v"_s) {
        options.helpText = buildinfo::versionLine() + u'\n';
        return options;
    }
    // The match is exact and case-sensitive: "write" selects Write, while "Write" gives the
    // unknown-command error.
    const auto entry = std::find_if(commands.cbegin(), commands.cend(), [&](const CommandEntry &e) {
        return name == QString::fromUtf16(e.name);
    });
    if (entry == commands.cend()) {
        options.error = u"unknown command \"%1\""_s.arg(name);
        return options;
    }
    options.command = entry->command;

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf16(entry->summary));
    // With this mode "-json" reads as "--json" rather than as the flags -j, -s, -o and -n.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addOption({u"json"_s, u"One JSON object a line, for other programs."_s});
    // check is not given --log or --capture, so passing either to it is an unknown-option error
    // from the parser.
    if (options.command != Command::Check) {
        parser.addOption({u"log"_s,
                          u"Write every message sent and received, with its time, to FILE."_s,
                          u"FILE"_s});
        parser.addOption({u"capture"_s,
                          u"Write every message sent and received, as the datagrams or serial "
                          "messages that carried it, to FILE.pcapng, which Wireshark reads."_s,
                          u"FILE.pcapng"_s});
    }
    // The name given here only appears in --help; the number of files is checked after parsing.
    if (entry->file)
        parser.addPositionalArgument(QString::fromUtf16(entry->file), u"The layout file."_s);
    // The same word can mean different things: --serial is a plain flag for check but takes a PORT
    // for write, and --master names the one unit for read.
    switch (options.command) {
    case Command::Check:
        parser.addOption(
            {u"serial"_s, u"Check also for a write over a serial port, which carries less."_s});
        break;
    case Command::Discover:
        parser.addOption({u"interface"_s, u"Broadcast from this interface, by name or address."_s,
                          u"NAME|ADDRESS"_s});
        parser.addOption({u"wait"_s, u"Seconds to wait for answers (default 2)."_s, u"SECONDS"_s});
        break;
    case Command::Write:
        parser.addOption({u"master"_s, u"The master at this IP address."_s, u"ADDRESS"_s});
        parser.addOption({u"slave"_s, u"The slave at this IP address."_s, u"ADDRESS"_s});
        parser.addOption({u"serial"_s, u"Write over this serial port instead."_s, u"PORT"_s});
        parser.addOption({u"verify"_s, u"Read the layout back from each unit afterwards."_s});
        break;
    case Command::Read:
        parser.addOption({u"master"_s, u"The unit at this IP address."_s, u"ADDRESS"_s});
        break;
    case Command::Set:
        parser.addOption(
            {u"unit"_s, u"The unit's MAC address (six hexadecimal pairs)."_s, u"MAC"_s});
        parser.addOption({u"role"_s, u"master or slave."_s, u"ROLE"_s});
        parser.addOption({u"ip"_s, u"A new IP address."_s, u"A.B.C.D"_s});
        parser.addOption({u"name"_s, u"A new unit name (nine characters at most)."_s, u"NAME"_s});
        break;
    }

    // The parser skips the first element as the program's name. Putting the command word there
    // keeps it from being taken as a stray positional argument.
    QStringList withProgram = arguments;
    withProgram.first() = u"vk-layout-cli "_s + name;
    // Unknown options and options missing their values fail here, and the parser's own text
    // becomes the error.
    if (!parser.parse(withProgram)) {
        options.error = parser.errorText();
        return options;
    }
    if (parser.isSet(u"help"_s)) {
        // The parser names the program by its path; the first line names the command.
        QString help = parser.helpText();
        // The first line of the help reads "Usage: <program path> [options] …". Everything before
        // " [options]" is replaced, giving "Usage: vk-layout-cli write [options] FILE.zrt". If "
        // [options]" is not on the first line, the help is left as the parser wrote it.
        const qsizetype lineEnd = help.indexOf(u'\n');
        const qsizetype optionsAt = help.indexOf(u" [options]"_s);
        if (optionsAt >= 0 && optionsAt < lineEnd)
            help.replace(0, optionsAt, u"Usage: vk-layout-cli "_s + name);
        options.helpText = help;
        return options;
    }
    options.json = parser.isSet(u"json"_s);
    if (options.command != Command::Check && parser.isSet(u"log"_s))
        options.logFile = parser.value(u"log"_s);
    if (options.command != Command::Check && parser.isSet(u"capture"_s))
        options.captureFile = parser.value(u"capture"_s);
    const QStringList positional = parser.positionalArguments();
    // A command with a file needs exactly one: "write a.zrt b.zrt" fails with "write takes one
    // file, FILE.zrt", and "discover x" fails with "discover takes no file".
    if (positional.size() != (entry->file ? 1 : 0)) {
        options.error = entry->file
                            ? u"%1 takes one file, %2"_s.arg(name, QString::fromUtf16(entry->file))
                            : u"%1 takes no file"_s.arg(name);
        return options;
    }
    if (entry->file)
        options.file = positional.first();

    // Returns no value both when the option is absent and when parseDottedQuad rejects it. Only
    // the second case also sets error, so callers must tell them apart through error.
    const auto address = [&](const QString &option) -> std::optional<QString> {
        if (!parser.isSet(option))
            return std::nullopt;
        const QString value = parser.value(option);
        if (!parseDottedQuad(value)) {
            options.error = u"--%1 takes an IPv4 address, not \"%2\""_s.arg(option, value);
            return std::nullopt;
        }
        return value;
    };
    switch (options.command) {
    case Command::Check:
        options.serialLine = parser.isSet(u"serial"_s);
        break;
    case Command::Discover:
        if (parser.isSet(u"interface"_s))
            options.interfaceName = parser.value(u"interface"_s);
        // toInt fails on "2.5" or "two", and the bound is 1 to 60 inclusive, so "--wait 0" and
        // "--wait 61" are errors. waitSeconds keeps whatever toInt returned, but error being set
        // makes it unused.
        if (parser.isSet(u"wait"_s)) {
            bool read = false;
            options.waitSeconds = parser.value(u"wait"_s).toInt(&read);
            if (!read || options.waitSeconds < 1 || options.waitSeconds > 60)
                options.error = u"--wait takes whole seconds from 1 to 60, not \"%1\""_s.arg(
                    parser.value(u"wait"_s));
        }
        break;
    case Command::Write:
        options.master = address(u"master"_s);
        options.slave = address(u"slave"_s);
        if (parser.isSet(u"serial"_s))
            options.serialPort = parser.value(u"serial"_s);
        options.verify = parser.isSet(u"verify"_s);
        // This error replaces any error an invalid --master or --slave set just before.
        if (options.serialPort && (options.master || options.slave))
            options.error = u"--serial writes over the port alone; give no unit address with it"_s;
        break;
    case Command::Read:
        options.master = address(u"master"_s);
        break;
    case Command::Set:
        // Colons are removed first, so "00:1a:…" and "001a…" are read the same. An empty result
        // from macBytes is the sign of a bad value.
        options.unitMac = DiscoveryReply::macBytes(parser.value(u"unit"_s).remove(u':'));
        if (options.unitMac.isEmpty())
            options.error =
                u"--unit takes a MAC address of six hexadecimal pairs, not \"%1\""_s.arg(
                    parser.value(u"unit"_s));
        if (parser.isSet(u"role"_s)) {
            // Lower-cased first, so "Master" is accepted and stored as "master".
            options.role = parser.value(u"role"_s).toLower();
            if (*options.role != u"master"_s && *options.role != u"slave"_s)
                options.error =
                    u"--role takes master or slave, not \"%1\""_s.arg(parser.value(u"role"_s));
        }
        options.ipAddress = address(u"ip"_s);
        if (parser.isSet(u"name"_s)) {
            options.name = parser.value(u"name"_s);
            // The name goes out one byte a UTF-16 unit, and the unit would get it cut short.
            if (options.name->size() > UnitSetup::maxNameLength)
                options.error =
                    u"--name takes a unit name of %1 characters at most, not \"%2\", "
                    "which has %3"_s.arg(QString::number(UnitSetup::maxNameLength), *options.name,
                                         QString::number(options.name->size()));
        }
        // Checked only when nothing else has failed, so a bad --unit or --role is reported rather
        // than this.
        if (options.error.isEmpty() && !options.role && !options.ipAddress && !options.name)
            options.error = u"set needs --role, --ip or --name"_s;
        break;
    }
    return options;
}
