/*
 * Checks that CliOptions::parse turns argument lists into the command, its file and its typed
 * options, and that each wrongly formed command line yields one exact error sentence. A parse
 * counts as successful when error is empty, and options that were not given stay empty optionals
 * or defaults. parseDottedQuad, the address reader, is tested on its own against shortened,
 * octal-looking, signed and oversized forms. The last test checks the help text for one command
 * and for the whole tool.
 */
#include "cli/clioptions.h"
#include "cli/dottedquad.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// There is one call per command. The write case gives every flag it takes, and the fields left
// unset show what parse leaves empty.
TEST(CliOptions, ReadsEachCommandsOptions)
{
    const CliOptions write =
        CliOptions::parse({u"write"_s, u"a.zrt"_s, u"--master"_s, u"10.0.0.2"_s, u"--slave"_s,
                           u"10.0.0.3"_s, u"--verify"_s, u"--json"_s});
    ASSERT_TRUE(write.error.isEmpty()) << write.error.toStdString();
    EXPECT_EQ(write.command, CliOptions::Command::Write);
    EXPECT_EQ(write.file, u"a.zrt"_s);
    EXPECT_EQ(write.master, std::optional<QString>(u"10.0.0.2"_s));
    EXPECT_EQ(write.slave, std::optional<QString>(u"10.0.0.3"_s));
    EXPECT_TRUE(write.verify);
    EXPECT_TRUE(write.json);
    EXPECT_FALSE(write.logFile.has_value());
    EXPECT_FALSE(write.captureFile.has_value());

    const CliOptions recorded = CliOptions::parse(
        {u"write"_s, u"a.zrt"_s, u"--log"_s, u"s.txt"_s, u"--capture"_s, u"s.pcapng"_s});
    ASSERT_TRUE(recorded.error.isEmpty()) << recorded.error.toStdString();
    EXPECT_EQ(recorded.logFile, std::optional<QString>(u"s.txt"_s));
    EXPECT_EQ(recorded.captureFile, std::optional<QString>(u"s.pcapng"_s));
    EXPECT_EQ(CliOptions::parse({u"discover"_s, u"--capture"_s, u"d.pcapng"_s}).captureFile,
              std::optional<QString>(u"d.pcapng"_s));

    const CliOptions discover =
        CliOptions::parse({u"discover"_s, u"--interface"_s, u"eth0"_s, u"--wait"_s, u"5"_s});
    ASSERT_TRUE(discover.error.isEmpty());
    EXPECT_EQ(discover.interfaceName, std::optional<QString>(u"eth0"_s));
    EXPECT_EQ(discover.waitSeconds, 5);
    // Without --wait the wait is 2 seconds.
    EXPECT_EQ(CliOptions::parse({u"discover"_s}).waitSeconds, 2);

    const CliOptions set =
        CliOptions::parse({u"set"_s, u"--unit"_s, u"00:50:c2:b4:a0:01"_s, u"--role"_s, u"Slave"_s,
                           u"--ip"_s, u"10.0.0.9"_s, u"--name"_s, u"Booth"_s});
    ASSERT_TRUE(set.error.isEmpty()) << set.error.toStdString();
    // A MAC written with colons comes back as its six raw bytes.
    EXPECT_EQ(set.unitMac, QByteArray::fromHex("0050C2B4A001"));
    // The role is stored in lower case, whatever case was typed.
    EXPECT_EQ(set.role, std::optional<QString>(u"slave"_s));
    EXPECT_EQ(set.ipAddress, std::optional<QString>(u"10.0.0.9"_s));
    EXPECT_EQ(set.name, std::optional<QString>(u"Booth"_s));
}

TEST(CliOptions, AWrongCommandLineSaysWhatIsWrong)
{
    // Each pair is an argument list and the exact error parse must report. The whole message is
    // compared, so any change of wording breaks a case.
    const QList<std::pair<QStringList, QString>> cases{
        {{}, u"no command given"_s},
        {{u"erase"_s}, u"unknown command \"erase\""_s},
        {{u"check"_s}, u"check takes one file, FILE.zrt"_s},
        {{u"check"_s, u"a.zrt"_s, u"b.zrt"_s}, u"check takes one file, FILE.zrt"_s},
        {{u"discover"_s, u"a.zrt"_s}, u"discover takes no file"_s},
        {{u"discover"_s, u"--wait"_s, u"0"_s},
         u"--wait takes whole seconds from 1 to 60, not \"0\""_s},
        {{u"write"_s, u"a.zrt"_s, u"--master"_s, u"stage"_s},
         u"--master takes an IPv4 address, not \"stage\""_s},
        {{u"write"_s, u"a.zrt"_s, u"--serial"_s, u"ttyS0"_s, u"--master"_s, u"10.0.0.2"_s},
         u"--serial writes over the port alone; give no unit address with it"_s},
        {{u"set"_s, u"--unit"_s, u"00:50"_s, u"--name"_s, u"X"_s},
         u"--unit takes a MAC address of six hexadecimal pairs, not \"00:50\""_s},
        {{u"set"_s, u"--unit"_s, u"0050C2B4A001"_s}, u"set needs --role, --ip or --name"_s},
        {{u"set"_s, u"--unit"_s, u"0050C2B4A001"_s, u"--role"_s, u"boss"_s},
         u"--role takes master or slave, not \"boss\""_s},
        {{u"read"_s, u"out.zrt"_s, u"--bogus"_s}, u"Unknown option 'bogus'."_s},
        // A check sends nothing, so there is nothing to capture.
        {{u"check"_s, u"a.zrt"_s, u"--capture"_s, u"c.pcapng"_s}, u"Unknown option 'capture'."_s},
        {{u"write"_s, u"a.zrt"_s, u"--capture"_s}, u"Missing value after '--capture'."_s},
        {{u"set"_s, u"--unit"_s, u"0050C2B4A001"_s, u"--ip"_s, u"10.231.9"_s},
         u"--ip takes an IPv4 address, not \"10.231.9\""_s},
        {{u"write"_s, u"a.zrt"_s, u"--slave"_s, u"10.231.0.010"_s},
         u"--slave takes an IPv4 address, not \"10.231.0.010\""_s},
        {{u"read"_s, u"out.zrt"_s, u"--master"_s, u"0x0a.0.0.1"_s},
         u"--master takes an IPv4 address, not \"0x0a.0.0.1\""_s},
        {{u"set"_s, u"--unit"_s, u"0050C2B4A001"_s, u"--name"_s, u"ABCDEFGHIJ"_s},
         u"--name takes a unit name of 9 characters at most, not \"ABCDEFGHIJ\", which has 10"_s},
    };
    // The joined arguments are printed on failure, so the failing case can be told apart.
    for (const auto &[arguments, error] : cases)
        EXPECT_EQ(CliOptions::parse(arguments).error, error) << arguments.join(u' ').toStdString();
}

// Nine is the bound itself: the ten-letter name above is refused, and this one is kept without
// shortening.
TEST(CliOptions, ANameOfNineCharactersIsTakenWhole)
{
    const CliOptions set =
        CliOptions::parse({u"set"_s, u"--unit"_s, u"0050C2B4A001"_s, u"--name"_s, u"ABCDEFGHI"_s});
    EXPECT_TRUE(set.error.isEmpty()) << set.error.toStdString();
    EXPECT_EQ(set.name, std::optional<QString>(u"ABCDEFGHI"_s));
}

TEST(CliOptions, AnAddressIsFourDecimalPartsFrom0To255AndNothingElse)
{
    using Parts = std::array<quint8, 4>;
    // An empty parts optional means the text must be refused.
    const struct
    {
        QString text;
        std::optional<Parts> parts;
    } cases[] = {
        {u"10.231.0.9"_s, Parts{10, 231, 0, 9}},
        {u"0.0.0.0"_s, Parts{0, 0, 0, 0}},
        {u"255.255.255.255"_s, Parts{255, 255, 255, 255}},
        {u"192.168.100.1"_s, Parts{192, 168, 100, 1}},
        // Shortened forms that other readers fill in with zeros.
        {u"10.231.9"_s, std::nullopt},
        {u"10.9"_s, std::nullopt},
        {u"167772161"_s, std::nullopt},
        {u"1.2.3.4.5"_s, std::nullopt},
        // Leading zeros, read as octal elsewhere.
        {u"10.231.0.010"_s, std::nullopt},
        {u"010.0.0.1"_s, std::nullopt},
        {u"10.0.0.00"_s, std::nullopt},
        {u"10.0.0.0255"_s, std::nullopt},
        {u"0x0a.0.0.1"_s, std::nullopt},
        // Empty parts.
        {QString(), std::nullopt},
        {u"..."_s, std::nullopt},
        {u"10..0.1"_s, std::nullopt},
        {u"10.0.0.1."_s, std::nullopt},
        {u".10.0.0.1"_s, std::nullopt},
        // Signs, spaces and other characters.
        {u"+10.0.0.1"_s, std::nullopt},
        {u"10.-0.0.1"_s, std::nullopt},
        {u" 10.0.0.1"_s, std::nullopt},
        {u"10.0.0.1 "_s, std::nullopt},
        {u"10. 0.0.1"_s, std::nullopt},
        {u"10.0.0.1/24"_s, std::nullopt},
        {u"10.0.0.١"_s, std::nullopt},
        {u"::ffff:10.0.0.1"_s, std::nullopt},
        // Parts beyond a byte.
        {u"256.0.0.1"_s, std::nullopt},
        {u"10.0.0.999"_s, std::nullopt},
        {u"10.0.0.4294967297"_s, std::nullopt},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(parseDottedQuad(testCase.text), testCase.parts) << testCase.text.toStdString();
}

// With --help, parse reports no error and fills helpText. After a command the text begins with
// that command's usage line, and on its own it names the commands, discover among them.
TEST(CliOptions, HelpNamesTheCommandAndItsOptions)
{
    const CliOptions help = CliOptions::parse({u"write"_s, u"--help"_s});
    EXPECT_TRUE(help.error.isEmpty());
    EXPECT_TRUE(help.helpText.startsWith(u"Usage: vk-layout-cli write [options] FILE.zrt"_s))
        << help.helpText.toStdString();
    EXPECT_TRUE(help.helpText.contains(u"--verify"_s));
    EXPECT_TRUE(CliOptions::parse({u"--help"_s}).helpText.contains(u"discover"_s));
}

} // namespace
