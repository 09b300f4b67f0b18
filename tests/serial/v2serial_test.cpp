/*
 * Runs V2Serial and PortChooser against a pseudo-terminal whose far end plays the unit, with a
 * fixed port list, a config store in a temporary folder and scripted dialogs that record messages.
 * The tests cover asking for no port or a bad one, and the line settings and unchanged bytes on a
 * good one. They also cover replies delivered whole through parseinput, bytes arriving inside a
 * handler waiting for the next arrival, how the chooser finds and stores the saved port, and a
 * port that vanishes mid-write being closed once and left quiet.
 */
#include "platform/faultguard.h"
#include "serial/portchooser.h"
#include "serial/v2serial.h"
#include "settings/configstore.h"
#include "tests/support/fixedserialportlist.h"
#include "tests/support/scripteddialogs.h"

#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A pseudo-terminal: the link opens its device end, the test plays the unit at the
// other.
class PseudoTerminal
{
public:
    // openpty puts the unit end in m_unit and fills in the device name. On failure the path stays
    // empty, which a test checks before use.
    PseudoTerminal()
    {
        int device = -1;
        char name[256] = {};
        if (openpty(&m_unit, &device, name, nullptr, nullptr) == 0) {
            m_devicePath = QString::fromLocal8Bit(name);
            // The link opens the device by its path; this end is not needed.
            ::close(device);
        }
    }
    ~PseudoTerminal()
    {
        if (m_unit >= 0)
            ::close(m_unit);
    }
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    QString devicePath() const { return m_devicePath; }
    void send(const QByteArray &bytes) const
    {
        ASSERT_EQ(::write(m_unit, bytes.constData(), std::size_t(bytes.size())), bytes.size());
    }
    // Polls through the event loop, reading up to 64 bytes per pass, until count bytes are in; on
    // timeout the test fails and whatever arrived is returned. The read returns at once only after
    // makeNonBlocking, so a caller needs that first.
    QByteArray receive(qsizetype count) const
    {
        QByteArray bytes;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            char buffer[64];
            const ssize_t read = ::read(m_unit, buffer, sizeof buffer);
            if (read > 0)
                bytes.append(buffer, read);
            return bytes.size() >= count;
        }));
        return bytes;
    }
    // The unit's end goes away, as a USB adapter does when it is pulled.
    void hangUp()
    {
        if (m_unit >= 0)
            ::close(m_unit);
        // Setting m_unit to -1 keeps the destructor from closing the descriptor a second time.
        m_unit = -1;
    }
    void makeNonBlocking() const
    {
        ::fcntl(m_unit, F_SETFL, ::fcntl(m_unit, F_GETFL) | O_NONBLOCK);
    }

private:
    int m_unit = -1;
    QString m_devicePath;
};

class V2SerialTest : public ::testing::Test
{
protected:
    V2SerialTest() { config.initconfig(u"vk-2"_s); }

    QTemporaryDir folder;
    ConfigStore config{folder.path()};
    ScriptedDialogs dialogs;
    FaultGuard faults{dialogs};
    FixedSerialPortList ports;
    // Members are built in the order declared: the folder before the config store that lives in
    // it, the dialogs before the guard that reports through them, and all of these before the link
    // that is given them.
    V2Serial serial{ports, config, dialogs, faults};
};

TEST_F(V2SerialTest, NoPortMeansNoneAndNoMessage)
{
    QSignalSpy names(&serial, &V2Serial::newname);
    EXPECT_EQ(serial.portname(), QString());
    // A negative index asks for no port, which is not an error and so brings no dialog.
    serial.portopen(-1);
    EXPECT_FALSE(serial.serialopen());
    EXPECT_EQ(serial.portname(), u"None"_s);
    ASSERT_EQ(names.count(), 1);
    EXPECT_EQ(names.first().at(0).toString(), u"None"_s);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(V2SerialTest, APortThatCannotBeOpenedSaysSo)
{
    ports.names = {u"/dev/vk-layout-no-such-port"_s};
    serial.portopen(0);
    EXPECT_FALSE(serial.serialopen());
    EXPECT_EQ(serial.portname(), u"None"_s);
    EXPECT_EQ(dialogs.messages, QStringList{u"Error opening Controller serial port"_s});
    serial.portopen(3);
    EXPECT_EQ(dialogs.messages.size(), 2) << "a port number beyond the list fails the same way";
}

TEST_F(V2SerialTest, MessagesGoOutUnchangedAndRepliesComeBackWhole)
{
    PseudoTerminal unit;
    ASSERT_FALSE(unit.devicePath().isEmpty());
    unit.makeNonBlocking();
    ports.names = {unit.devicePath()};
    serial.portopen(0);
    ASSERT_TRUE(serial.serialopen());
    EXPECT_EQ(serial.portname(), unit.devicePath());
    EXPECT_EQ(config.getstring(u"controlport"_s), unit.devicePath());
    EXPECT_EQ(serial.port().baudRate(), 38400);
    EXPECT_EQ(serial.port().parity(), QSerialPort::OddParity);
    EXPECT_EQ(serial.port().stopBits(), QSerialPort::TwoStop);
    EXPECT_EQ(serial.port().dataBits(), QSerialPort::Data8);
    EXPECT_EQ(serial.port().flowControl(), QSerialPort::NoFlowControl);

    serial.write(QByteArray::fromHex("C04A0A"));
    EXPECT_EQ(unit.receive(3), QByteArray::fromHex("C04A0A"));

    QSignalSpy messages(&serial, &V2Serial::parseinput);
    QSignalSpy errors(&serial, &V2Serial::debugerror);
    unit.send(QByteArray::fromHex("D14A"));
    // The reply D1 4A 01 1C arrives in two writes and is delivered once, whole; D1+4A+01 is 0x11C,
    // so 1C is its check byte.
    unit.send(QByteArray::fromHex("011C") + QByteArray::fromHex("100111"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.count() == 2; }));
    EXPECT_EQ(messages.at(0).at(0).toByteArray(), QByteArray::fromHex("D14A011C"));
    EXPECT_EQ(messages.at(1).at(0).toByteArray(), QByteArray::fromHex("100111"));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(V2SerialTest, BytesArrivingWhileAMessageIsHandledWaitForTheNextArrival)
{
    PseudoTerminal unit;
    ports.names = {unit.devicePath()};
    serial.portopen(0);
    ASSERT_TRUE(serial.serialopen());

    QList<QByteArray> messages;
    // Passing serial as the context ties the handler's lifetime to the link's.
    QObject::connect(&serial, &V2Serial::parseinput, &serial, [&](const QByteArray &message) {
        messages.append(message);
        if (messages.size() == 1) {
            // A handler that shows a message box runs the event loop meanwhile.
            unit.send(QByteArray::fromHex("001111"));
            // qWait runs the event loop while the first message is still being handled, as a
            // message box would, so the new bytes reach the port.
            QTest::qWait(100);
            EXPECT_EQ(messages.size(), 1) << "no second assembly inside the first";
        }
    });
    unit.send(QByteArray::fromHex("100111"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }));
    QTest::qWait(50);
    EXPECT_EQ(messages.size(), 1) << "the bytes wait in the port for the next arrival";
    unit.send(QByteArray::fromHex("100111"));
    // This arrival delivers the held 00 11 11 first and then the new ack, making three.
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() == 3; }));
    EXPECT_EQ(messages.at(1), QByteArray::fromHex("001111"));
    EXPECT_EQ(messages.at(2), QByteArray::fromHex("100111"));
}

TEST_F(V2SerialTest, TheChooserReopensTheSavedPortAndStoresAChoice)
{
    PseudoTerminal unit;
    ports.names = {u"/dev/vk-layout-absent"_s, unit.devicePath()};
    // The saved path is stored upper-cased, so finding it on row 2 shows that the match ignores
    // letter case.
    config.putstring(QString::fromLatin1(PortChooser::settingsKey), unit.devicePath().toUpper());
    PortChooser chooser(ports, config, serial);
    chooser.open();
    // Row 0 is "none" and the ports follow in list order, so list index i sits on row i + 1.
    EXPECT_EQ(chooser.rows(),
              (QStringList{u"none"_s, u"/dev/vk-layout-absent"_s, unit.devicePath()}));
    EXPECT_EQ(chooser.selectedRow(), 2) << "the saved text is found whatever its letter case";
    EXPECT_TRUE(serial.serialopen());

    chooser.choose(0);
    EXPECT_FALSE(serial.serialopen());
    EXPECT_EQ(config.getstring(QString::fromLatin1(PortChooser::settingsKey)), u"none"_s);

    chooser.refresh();
    EXPECT_EQ(chooser.selectedRow(), -1);
    // Rows run from 0 to 2 here, so 3 is out of range.
    EXPECT_THROW(chooser.choose(3), std::out_of_range);
}

// The processor time this process has used, in milliseconds.
long cpuMilliseconds()
{
    // Adds user and system time. The microsecond parts are summed before dividing, so two half
    // milliseconds still count as one.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

TEST_F(V2SerialTest, APortLostMidWriteIsClosedAndSaysSo)
{
    PseudoTerminal unit;
    ports.names = {unit.devicePath()};
    config.putstring(QString::fromLatin1(PortChooser::settingsKey), unit.devicePath());
    PortChooser chooser(ports, config, serial);
    chooser.open();
    ASSERT_TRUE(serial.serialopen());
    QSignalSpy stopped(&serial, &V2Serial::stopped);
    QSignalSpy names(&serial, &V2Serial::newname);

    EXPECT_TRUE(serial.write(QByteArray::fromHex("C04A0A")));
    unit.hangUp();
    // The link may notice the lost port only on a later write, so up to ten writes are tried 20 ms
    // apart, stopping as soon as it reports closed.
    for (int message = 0; message < 10 && serial.serialopen(); ++message) {
        serial.write(QByteArray::fromHex("C04A0A"));
        QTest::qWait(20);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stopped.isEmpty(); }));
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(stopped.first().at(0).toString(), unit.devicePath());
    EXPECT_FALSE(serial.serialopen());
    EXPECT_FALSE(serial.port().isOpen());
    EXPECT_EQ(serial.portname(), u"None"_s);
    EXPECT_EQ(names.last().at(0).toString(), u"None"_s);
    EXPECT_EQ(chooser.selectedRow(), 0) << "the chooser shows none";
    EXPECT_EQ(config.getstring(QString::fromLatin1(PortChooser::settingsKey)), unit.devicePath())
        << "the next start tries the port again";
    // Once the port is closed, write reports failure.
    EXPECT_FALSE(serial.write(QByteArray::fromHex("C04A0A")));

    // A hung-up port left open would wake the event loop without end.
    const long before = cpuMilliseconds();
    QTest::qWait(300);
    // Using under 100 ms of processor time over a 300 ms wait shows the event loop is not being
    // woken again and again by the dead port.
    EXPECT_LT(cpuMilliseconds() - before, 100);
}

TEST_F(V2SerialTest, ASavedPortThatIsGoneOpensNothing)
{
    // The saved port is absent from the list, so the chooser selects no row, opens nothing and
    // emits no newname.
    ports.names = {u"/dev/ttyUSB0"_s};
    config.putstring(QString::fromLatin1(PortChooser::settingsKey), u"/dev/ttyS9"_s);
    PortChooser chooser(ports, config, serial);
    QSignalSpy names(&serial, &V2Serial::newname);
    chooser.open();
    EXPECT_EQ(chooser.selectedRow(), -1);
    EXPECT_EQ(names.count(), 0);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

} // namespace
