/*
 * Checks how UnitSimOptions::parse turns a simulator's command line into a UnitSimOptions. The
 * result holds the main unit's UnitConfig, with its ports, role, MAC, name, device, faults and
 * quirks. It also holds an optional second unit of the other role, an optional twin of the same
 * role, and serial and help flags. Each test builds an argument list, passes it through the local
 * parse helper and inspects the fields. A failed parse is expected to show only as a non-empty,
 * one-line error string.
 */
#include "tools/unitsim/unitsimoptions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Prepends a program name, so each test lists only its options while the parser still gets a list
// shaped like a full command line.
UnitSimOptions parse(const QStringList &arguments)
{
    return UnitSimOptions::parse(QStringList{u"vk-unit-sim"_s} + arguments);
}

TEST(UnitSimOptions, DefaultsAreTheUnitsOwn)
{
    // With no options every field keeps its default: ports 10004, 10008 and 10006, the master
    // role, no quirks, and no second or twin unit.
    const UnitSimOptions options = parse({});
    EXPECT_TRUE(options.error.isEmpty());
    EXPECT_EQ(options.unit.discoveryPort, 10004);
    EXPECT_EQ(options.unit.replyPort, 10008);
    EXPECT_EQ(options.unit.linkPort, 10006);
    EXPECT_TRUE(options.unit.master);
    EXPECT_EQ(options.unit.bindAddress, QHostAddress(u"127.0.0.2"_s))
        << "a loopback address of its own, not the program's";
    EXPECT_FALSE(options.secondUnit.has_value());
    EXPECT_FALSE(options.twinUnit.has_value());
    EXPECT_FALSE(options.unit.quirks.lowerCasePrefix);
    EXPECT_FALSE(options.unit.quirks.ignoreName);
    EXPECT_FALSE(options.unit.quirks.adoptAddress);
    EXPECT_EQ(options.unit.quirks.replyPadding, 0);
    EXPECT_FALSE(options.unit.quirks.lowerCaseMac);
}

TEST(UnitSimOptions, ReadsEveryOption)
{
    // Sets every option at once, so a value that lands in the wrong field shows up as a mismatch
    // below.
    const UnitSimOptions options = parse({u"--bind"_s,
                                          u"127.0.0.2"_s,
                                          u"--discovery-port"_s,
                                          u"20004"_s,
                                          u"--reply-port"_s,
                                          u"20008"_s,
                                          u"--link-port"_s,
                                          u"20006"_s,
                                          u"--role"_s,
                                          u"s"_s,
                                          u"--mac"_s,
                                          u"00:1b:2C 3d-4e5f"_s.replace(u'-', u' '),
                                          u"--unit-name"_s,
                                          u"Stage A"_s,
                                          u"--device"_s,
                                          u"VE-3"_s,
                                          u"--drop"_s,
                                          u"0.25"_s,
                                          u"--seed"_s,
                                          u"7"_s,
                                          u"--drop-nth"_s,
                                          u"3"_s,
                                          u"--duplicate"_s,
                                          u"--delay-ms"_s,
                                          u"40"_s,
                                          u"--silent-after"_s,
                                          u"9"_s,
                                          u"--serial"_s,
                                          u"--slave-bind"_s,
                                          u"127.0.0.3"_s,
                                          u"--twin-bind"_s,
                                          u"127.0.0.4"_s,
                                          u"--lower-prefix"_s,
                                          u"--ignore-name"_s,
                                          u"--adopt-address"_s,
                                          u"--reply-padding"_s,
                                          u"21"_s});
    ASSERT_TRUE(options.error.isEmpty()) << options.error.toStdString();
    const UnitConfig &unit = options.unit;
    EXPECT_EQ(unit.bindAddress, QHostAddress(u"127.0.0.2"_s));
    EXPECT_EQ(unit.discoveryPort, 20004);
    EXPECT_EQ(unit.replyPort, 20008);
    EXPECT_EQ(unit.linkPort, 20006);
    // Role "s" leaves the unit not master.
    EXPECT_FALSE(unit.master);
    // The MAC was written with colons, spaces and mixed case, and must still read as the six bytes
    // 00 1B 2C 3D 4E 5F.
    EXPECT_EQ(unit.mac, QByteArray::fromHex("001B2C3D4E5F"));
    EXPECT_EQ(unit.unitName, u"Stage A"_s);
    EXPECT_EQ(unit.device, u"VE-3"_s);
    EXPECT_DOUBLE_EQ(unit.faults.dropFraction, 0.25);
    EXPECT_EQ(unit.faults.seed, 7u);
    EXPECT_EQ(unit.faults.dropNth, 3);
    EXPECT_TRUE(unit.faults.duplicate);
    EXPECT_EQ(unit.faults.delayMs, 40);
    EXPECT_EQ(unit.faults.silentAfter, 9);
    EXPECT_TRUE(options.serial);
    ASSERT_TRUE(options.secondUnit.has_value());
    // The second unit gets the role the first one lacks, so with "s" it is master.
    EXPECT_TRUE(options.secondUnit->master) << "the second unit takes the other role";
    EXPECT_EQ(options.secondUnit->bindAddress, QHostAddress(u"127.0.0.3"_s));
    // The second unit's MAC is the first one plus one, carried across bytes: the last two bytes 4E
    // 5F become 4E 60.
    EXPECT_EQ(options.secondUnit->mac, QByteArray::fromHex("001B2C3D4E60"));
    EXPECT_TRUE(unit.quirks.lowerCasePrefix);
    EXPECT_TRUE(unit.quirks.ignoreName);
    EXPECT_TRUE(unit.quirks.adoptAddress);
    EXPECT_EQ(unit.quirks.replyPadding, 21);
    EXPECT_FALSE(unit.quirks.lowerCaseMac) << "the first unit writes its MAC in upper case";
    // The second unit shares the lower-case prefix quirk given for the first.
    EXPECT_TRUE(options.secondUnit->quirks.lowerCasePrefix);

    // The twin copies role, MAC and link port from the first unit and keeps its reply padding of
    // 21, but binds to its own address and writes its MAC in lower case.
    ASSERT_TRUE(options.twinUnit.has_value());
    const UnitConfig &twin = *options.twinUnit;
    EXPECT_EQ(twin.bindAddress, QHostAddress(u"127.0.0.4"_s));
    EXPECT_EQ(twin.master, unit.master) << "a twin keeps the role";
    EXPECT_EQ(twin.mac, unit.mac);
    EXPECT_EQ(twin.linkPort, unit.linkPort);
    EXPECT_TRUE(twin.quirks.lowerCaseMac);
    EXPECT_EQ(twin.quirks.replyPadding, 21);
}

TEST(UnitSimOptions, TheAnyAddressIsForAUnitAlone)
{
    const UnitSimOptions alone = parse({u"--bind"_s, u"0.0.0.0"_s});
    ASSERT_TRUE(alone.error.isEmpty()) << alone.error.toStdString();
    EXPECT_EQ(alone.unit.bindAddress, QHostAddress(QHostAddress::AnyIPv4));

    // The any address is refused once a second or twin unit is also configured, whether it is the
    // main bind or the other unit's, and each error must name the address.
    const QList<QStringList> refused{
        {u"--bind"_s, u"0.0.0.0"_s, u"--slave-bind"_s, u"127.0.0.3"_s},
        {u"--bind"_s, u"0.0.0.0"_s, u"--twin-bind"_s, u"127.0.0.3"_s},
        {u"--slave-bind"_s, u"0.0.0.0"_s},
        {u"--twin-bind"_s, u"0.0.0.0"_s},
    };
    for (const QStringList &arguments : refused) {
        const UnitSimOptions options = parse(arguments);
        EXPECT_TRUE(options.error.contains(u"0.0.0.0"_s)) << arguments.join(u' ').toStdString();
    }
}

TEST(UnitSimOptions, BadValuesAreRefusedInOneLine)
{
    const QList<QStringList> refused{
        {u"--bogus"_s},
        {u"--link-port"_s, u"0"_s},
        {u"--reply-port"_s, u"70000"_s},
        {u"--discovery-port"_s, u"ten"_s},
        {u"--role"_s, u"X"_s},
        {u"--mac"_s, u"00 11 22"_s},
        {u"--mac"_s, u"00 11 22 33 44 GG"_s},
        {u"--drop"_s, u"1.5"_s},
        {u"--drop-nth"_s, u"0"_s},
        {u"--delay-ms"_s, u"-1"_s},
        {u"--bind"_s, u"nowhere"_s},
        {u"--bind"_s, u"::1"_s},
        {u"--bind"_s, u"127.0.0.2"_s, u"--slave-bind"_s, u"127.0.0.2"_s},
        {u"--slave-bind"_s, u"127.0.0.2"_s},
        {u"--twin-bind"_s, u"127.0.0.2"_s},
        {u"--slave-bind"_s, u"127.0.0.3"_s, u"--twin-bind"_s, u"127.0.0.3"_s},
        {u"--twin-bind"_s, u"::1"_s},
        {u"--reply-padding"_s, u"-1"_s},
        {u"--reply-padding"_s, u"some"_s},
        {u"stray"_s},
    };
    for (const QStringList &arguments : refused) {
        const UnitSimOptions options = parse(arguments);
        EXPECT_FALSE(options.error.isEmpty()) << arguments.join(u' ').toStdString();
        // Each error must fit on one line, so it can be printed as a single message.
        EXPECT_FALSE(options.error.contains(u'\n'));
    }
    // --help sets the help flag rather than an error.
    EXPECT_TRUE(parse({u"--help"_s}).help);
}

} // namespace
