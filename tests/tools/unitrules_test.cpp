/*
 * Tests the unitrules checks that judge traffic against what the computer is known to send. The
 * low nibble of a link message's first byte is a count, and the message is that count plus 3 bytes
 * long with its checksum last. The checks also cover the V2 prefix of link datagrams and the @ZR
 * management datagrams. message and c9 build framed messages through unitframe::framed, and judge
 * runs the framing check before the catalogue check, which sees the message without its checksum.
 * Each failing case names only a part of the expected report text, which it must contain.
 */
#include "tools/unitsim/unitframe.h"
#include "tools/unitsim/unitrules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One table row: a label shown through SCOPED_TRACE, the raw bytes to judge, and the expected part
// of the report.
struct Case
{
    const char *what;
    QByteArray bytes;
    // A part of the one violation expected; empty when none is.
    QString violation;
};

// The message as the computer would frame it: the bytes and their checksum.
QByteArray message(const char *hex, const QByteArray &text = {})
{
    // The text is appended raw after the decoded hex, so a name such as "Dx      " goes in as its
    // characters, ahead of the checksum.
    return unitframe::framed(QByteArray::fromHex(hex) + text);
}

// A C9 message: the bytes given, filled with 00 to nine data bytes.
QByteArray c9(const char *hex)
{
    QByteArray bytes = QByteArray::fromHex(hex);
    // Pads to 11 bytes, the first and command bytes plus nine data bytes. "C94508" has 3 bytes, so
    // 8 zeros follow, and with the checksum that makes the 12 bytes that count nibble 9 calls for.
    bytes.append(11 - bytes.size(), '\0');
    return unitframe::framed(bytes);
}

std::optional<QString> judge(const QByteArray &message)
{
    // A framing fault is reported on its own. Only a well-framed message has its last byte, the
    // checksum, chopped off and is then looked up in the catalogue.
    if (auto wrong = unitrules::framingViolation(message))
        return wrong;
    return unitrules::catalogueViolation(message.chopped(1));
}

void expectJudged(const Case &testCase, const std::optional<QString> &found)
{
    // No expected part means the message must pass; any violation found is printed with the
    // failure.
    if (testCase.violation.isEmpty()) {
        EXPECT_FALSE(found.has_value()) << found.value_or(QString()).toStdString();
        return;
    }
    // ASSERT stops the case here when nothing was found, since the next line dereferences found.
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(found->contains(testCase.violation)) << found->toStdString();
}

TEST(UnitRules, EveryMessageTheComputerSendsPassesAndNothingElse)
{
    // Cases before the blank line are messages the computer sends and must pass; each case after
    // it breaks one rule. Offsets must fall on a row: C151F0 passes, while C15108 fails for
    // "multiple of 16", and C94410 passes where C94418 fails. A track name may run past its count
    // nibble, but a ten-character stem name may not.
    const QList<Case> cases{
        {"poll", message("0011"), {}},
        {"second output port off", message("03B1021800"), {}},
        {"second output port on", message("03B1021801"), {}},
        {"stem & track display", message("03B1020C01"), {}},
        {"select held function", message("03B1020F02"), {}},
        {"stem display width 16", message("03B1021504"), {}},
        {"mute/bank key", message("03B1021901"), {}},
        {"connection test", message("C04A"), {}},
        {"start of the layout", message("C040"), {}},
        {"end of the layout", message("C046"), {}},
        {"read safe flags", message("C053"), {}},
        {"read print-master flags", message("C054"), {}},
        {"read the last stem name", message("C151F0"), {}},
        {"read track 256", message("C152FF"), {}},
        {"tracks 9-16 of row 16", c9("C943F8191A1B1C"), {}},
        {"slot map #1, slots 9-16", c9("C947080102"), {}},
        {"slot map #2", c9("C9480001"), {}},
        {"stem name of a port 2 entry", message("C94180", "Dx      "), {}},
        {"track name", message("C94205", "L       "), {}},
        {"long track name, sent whole", message("C94205", "Surround Left"), {}},
        {"safe bits of port 2", c9("C94410FF"), {}},
        {"print-master bits", c9("C94508"), {}},
        {"continuation links", c9("C94908000A"), {}},

        {"five data bytes under a count of nine", message("C9430001020304"),
         u"count nibble 9 makes 12 bytes, the message has 8"_s},
        {"a data byte the count does not have", message("C04A00"), u"count nibble 0"_s},
        {"a stem name that runs long", message("C94100", "Surround L"), u"count nibble 9"_s},
        {"first byte alone", QByteArray::fromHex("C0"), u"shortest has 3"_s},
        {"poll with a data byte", message("011100"), u"not a message the computer sends"_s},
        {"unknown poll", message("0012"), u"not a message the computer sends"_s},
        {"a unit's reply", message("D14A01"), u"not a message the computer sends"_s},
        {"unknown layout command", message("C041"), u"not a message the computer sends"_s},
        {"configuration block 1", message("03B1011800"), u"block 1 address 24"_s},
        {"configuration address 16", message("03B1021000"), u"block 2 address 16"_s},
        {"second output port 2", message("03B1021802"), u"values run from 0 to 1"_s},
        {"stem display width 6", message("03B1021505"), u"values run from 0 to 4"_s},
        {"stem name of row 0 plus 8", message("C15108"), u"multiple of 16"_s},
        {"track part 4", c9("C94304"), u"part of a stem's tracks"_s},
        {"slot map from slot 5", c9("C94704"), u"starts only at 0, 8"_s},
        {"safe bits past the bitmap", c9("C94418"), u"starts only at 0, 8, 16"_s},
        {"links of rows 16 on", c9("C94910"), u"starts only at 0, 8"_s},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        expectJudged(testCase, judge(testCase.bytes));
    }
}

TEST(UnitRules, LinkDatagramsBeginWithUpperCaseV2)
{
    const QList<Case> cases{
        {"upper case", "V2" + message("C04A"), {}},
        {"upper case, no message (judged as a message)", "V2", {}},
        {"lower case", "v2" + message("C04A"), u"prefix \"v2\""_s},
        {"other letters", "X2" + message("C04A"), u"without the prefix"_s},
        {"a message without a prefix", message("C04A"), u"without the prefix"_s},
        {"one byte", "V", u"without the prefix"_s},
        {"nothing", QByteArray(), u"without the prefix"_s},
    };
    // linkPrefixViolation judges only the first two bytes. "V2" with nothing after it passes,
    // since the bytes that follow are left to the message checks. "v2" is reported as the wrong
    // case, and other letters or fewer than two bytes are reported as no prefix.
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        expectJudged(testCase, unitrules::linkPrefixViolation(testCase.bytes));
    }
}

TEST(UnitRules, ManagementDatagramsAreExactlyAsTheComputerBuildsThem)
{
    // A datagram for one unit starts with @ZRMac and the six MAC bytes, and the command bytes
    // follow.
    const QByteArray addressed = "@ZRMac" + QByteArray::fromHex("0050C2B4A001");
    // A single 00 byte is built by count, since a QByteArray made from a char pointer stops at the
    // first 00 and a literal could not add it.
    const QByteArray nul(1, '\0');
    // The command forms are set role 02 03 01 01 R FF, where R 00 and 02 pass and 01 fails, and
    // set IP address 01 04 a b c d FF. Set unit name is 03 n name 00, where n counts the
    // characters plus the 00. So nine characters give 0A and the empty name gives 01, and "Bühne"
    // gives 06 even though it takes six bytes in UTF-8.
    const QList<Case> cases{
        {"discovery", "@ZRdev", {}},
        {"make master", addressed + QByteArray::fromHex("0203010100FF"), {}},
        {"make slave", addressed + QByteArray::fromHex("0203010102FF"), {}},
        {"set IP address", addressed + QByteArray::fromHex("0104C0A80114FF"), {}},
        {"name of nine", addressed + "\x03\x0A" + "ABCDEFGHI" + nul, {}},
        {"empty name", addressed + QByteArray::fromHex("030100"), {}},
        {"name outside ASCII, counted in characters",
         addressed + "\x03\x06" + u"Bühne"_s.toUtf8() + nul,
         {}},

        {"discovery with a line end", "@ZRdev\n", u"1 more bytes after \"@ZRdev\""_s},
        {"discovery in lower case", "@zrdev", u"neither \"@ZRdev\" nor \"@ZRMac\""_s},
        {"a unit's reply", "*ZRdev,VK-2", u"neither"_s},
        {"MAC address cut short", "@ZRMac" + QByteArray::fromHex("0050C2"), u"without a MAC"_s},
        {"no command bytes", addressed, u"without a MAC address and command bytes"_s},
        {"unknown command", addressed + QByteArray::fromHex("0701"), u"unknown command bytes 07"_s},
        {"role count byte", addressed + QByteArray::fromHex("0202010100FF"), u"count byte 02"_s},
        {"role constant bytes", addressed + QByteArray::fromHex("0203010200FF"),
         u"constant bytes 01 02, not 01 01"_s},
        {"role value", addressed + QByteArray::fromHex("0203010101FF"), u"role 01"_s},
        {"role end byte", addressed + QByteArray::fromHex("020301010000"), u"end byte 00"_s},
        {"role without its end byte", addressed + QByteArray::fromHex("0203010100"),
         u"set role is 02 03 01 01 R FF"_s},
        {"IP address of three parts", addressed + QByteArray::fromHex("0104C0A801FF"),
         u"set IP address is 01 04 a b c d FF"_s},
        {"IP count byte", addressed + QByteArray::fromHex("0105C0A80114FF"), u"count byte 05"_s},
        {"IP end byte", addressed + QByteArray::fromHex("0104C0A8011400"), u"end byte 00"_s},
        {"name with an end byte FF", addressed + "\x03\x06" + "Dub A" + nul + "\xFF",
         u"ends in FF"_s},
        {"name of ten", addressed + "\x03\x0B" + "ABCDEFGHIJ" + nul, u"10 characters"_s},
        {"name without its 00", addressed + "\x03\x06" + "Dub A", u"without the 00"_s},
        {"name counted wrong", addressed + "\x03\x05" + "Dub A" + nul,
         u"count byte 5 for a name of 5 characters"_s},
        {"name command cut short", addressed + "\x03\x01", u"set unit name is 03 n name 00"_s},
    };
    // managementViolations lists every fault it finds, so each failing case here must produce
    // exactly one.
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const QStringList found = unitrules::managementViolations(testCase.bytes);
        if (testCase.violation.isEmpty()) {
            EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
            continue;
        }
        ASSERT_EQ(found.size(), 1) << found.join(u'\n').toStdString();
        EXPECT_TRUE(found.first().contains(testCase.violation)) << found.first().toStdString();
    }
}

TEST(UnitRules, EachFaultOfOneCommandIsCountedOnItsOwn)
{
    const QByteArray addressed = "@ZRMac" + QByteArray::fromHex("0050C2B4A001");
    // 02 04 02 02 07 EE breaks the role command in four ways: count byte 04, constant bytes 02 02,
    // role 07 and end byte EE.
    EXPECT_EQ(
        unitrules::managementViolations(addressed + QByteArray::fromHex("0204020207EE")).size(), 4);
    // Twelve characters exceed the nine allowed, and their count byte would be 0D, not 03.
    EXPECT_EQ(unitrules::managementViolations(addressed + "\x03\x03" + "ABCDEFGHIJKL" +
                                              QByteArray(1, '\0') + "\xFF")
                  .size(),
              3)
        << "end byte FF, too long, and counted wrong";
}

} // namespace
