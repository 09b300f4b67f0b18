// vk-unit-sim: a simulated VK unit (or a master/slave pair) for trying and testing
// vk-layout without the hardware.
#include "platform/consoleinput.h"
#include "tools/unitsim/serialline.h"
#include "tools/unitsim/simulatedunit.h"
#include "tools/unitsim/simulatorhost.h"
#include "tools/unitsim/unitsimoptions.h"
#include "version/buildinfo.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Flushes after each line so that a script reading the pipe sees every line as soon as it is
// written.
void printLine(const QString &line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Prints one heading per unit with its label and name, then that unit's layout summary indented by
// two spaces.
void printLayouts(const QList<SimulatedUnit *> &units)
{
    for (SimulatedUnit *unit : units) {
        printLine(u"layout held by [%1] \"%2\":"_s.arg(unit->label(), unit->config().unitName));
        for (const QString &line : unit->layout().summary())
            printLine(u"  "_s + line);
    }
}

// Distinct from 1 (a port not bound) and 2 (a bad command line).
constexpr int violationStatus = 3;

const QString commandHelp =
    u"commands: layout | cyclic | status | led A B C | rev | name | trackname ENTRY [NAME] | "
    "help | quit"_s;

// One line typed on standard input.
void runCommand(const QString &line, const QList<SimulatedUnit *> &units)
{
    // simplified() folds runs of whitespace, so "led  1 2 3" still splits into four words. An
    // empty or blank line does nothing.
    QStringList words = line.simplified().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return;
    // The command word is matched without regard to case, and words then holds only its arguments.
    const QString command = words.takeFirst().toLower();
    if (command == u"layout"_s) {
        printLayouts(units);
    } else if (command == u"quit"_s) {
        QCoreApplication::quit();
    } else if (command == u"help"_s) {
        printLine(commandHelp);
    } else {
        bool entryRead = false;
        // Only trackname uses entry. entryRead stays false when there is no first argument or it
        // is not a number.
        const uint entry = words.isEmpty() ? 0 : words[0].toUInt(&entryRead);
        // Every command except layout, quit and help is carried out on each unit in turn.
        for (SimulatedUnit *unit : units) {
            // The command is tested again for each unit. led needs exactly three arguments, read
            // as hexadecimal, with any that does not parse becoming 0. trackname needs an entry
            // below UnitLayout::nameEntries and at most one name word.
            if (command == u"cyclic"_s)
                unit->sendUnsolicited(SimulatedUnit::cyclicMessage());
            else if (command == u"status"_s)
                unit->sendUnsolicited(SimulatedUnit::statusMessage());
            else if (command == u"led"_s && words.size() == 3)
                unit->sendUnsolicited(SimulatedUnit::ledMessage(
                    quint8(words[0].toUInt(nullptr, 16)), quint8(words[1].toUInt(nullptr, 16)),
                    quint8(words[2].toUInt(nullptr, 16))));
            else if (command == u"rev"_s)
                unit->sendUnsolicited(SimulatedUnit::revisionMessage());
            else if (command == u"name"_s)
                unit->sendUnsolicited(unit->nameMessage());
            else if (command == u"trackname"_s && entryRead && words.size() <= 2 &&
                     entry < UnitLayout::nameEntries)
                unit->setTrackName(int(entry),
                                   words.size() == 2 ? words[1].toLatin1() : QByteArray());
            else {
                // Returns at the first unit, so a bad command is reported once and reaches no
                // unit.
                printLine(u"unknown command; "_s + commandHelp);
                return;
            }
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    application.setApplicationName(u"vk-unit-sim"_s);
    // A non-empty error ends with status 2. Help and version print and end with 0 before any
    // socket is opened.
    const UnitSimOptions options = UnitSimOptions::parse(application.arguments());
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "vk-unit-sim: %s\n", qPrintable(options.error));
        return 2;
    }
    if (options.help) {
        std::fputs(qPrintable(options.helpText), stdout);
        return 0;
    }
    if (options.version) {
        printLine(buildinfo::versionLine());
        return 0;
    }

    // One host serves discovery for every unit, on the discovery port of the first unit's options.
    SimulatorHost host(options.unit.discoveryPort);
    QObject::connect(&host, &SimulatorHost::logLine, &printLine);
    // Status 1 when the discovery port cannot be bound, as for a unit's link port below.
    if (!host.start()) {
        std::fprintf(stderr, "vk-unit-sim: cannot listen on port %u: %s\n",
                     options.unit.discoveryPort, qPrintable(host.errorString()));
        return 1;
    }

    // The vector owns the units: first the one from options.unit, then the second and twin units
    // when given, in that order.
    std::vector<std::unique_ptr<SimulatedUnit>> units;
    units.push_back(std::make_unique<SimulatedUnit>(options.unit));
    for (const auto &more : {options.secondUnit, options.twinUnit}) {
        if (more)
            units.push_back(std::make_unique<SimulatedUnit>(*more));
    }
    QList<SimulatedUnit *> unitList;
    for (const auto &unit : units) {
        QObject::connect(unit.get(), &SimulatedUnit::logLine, &printLine);
        // A unit that cannot bind ends the run with status 1, and the units made so far are
        // destroyed with the vector.
        if (!unit->start()) {
            std::fprintf(stderr, "vk-unit-sim: %s\n", qPrintable(unit->errorString()));
            return 1;
        }
        // A unit is registered with the host only after its own link port is bound.
        host.addUnit(unit.get());
        unitList.append(unit.get());
        const UnitConfig &config = unit->config();
        // The link port is shown in decimal and also in upper-case hexadecimal, the form the
        // discovery reply uses.
        printLine(u"[%1] %2 \"%3\" %4, MAC %5: link port %6 (%7 hex), discovery on port %8, "
                  "replies to port %9"_s
                      .arg(unit->label(), config.device, config.unitName,
                           config.master ? u"master"_s : u"slave"_s,
                           QString::fromLatin1(config.mac.toHex(':').toUpper()))
                      .arg(config.linkPort)
                      .arg(QString::number(config.linkPort, 16).toUpper())
                      .arg(config.discoveryPort)
                      .arg(config.replyPort));
    }

    // The serial line object always exists but is opened only when the option asks for it.
    SerialLine serial;
    if (options.serial) {
        if (!serial.open(options.serialPort)) {
            std::fprintf(stderr, "vk-unit-sim: no serial line: %s\n",
                         qPrintable(serial.errorString()));
            return 1;
        }
        // Only the first unit answers on the serial line.
        unitList.first()->attachSerial(&serial);
        printLine(u"serial line: %1"_s.arg(serial.path()));
    }

    ConsoleInput console;
    QObject::connect(&console, &ConsoleInput::stopRequested, &application, &QCoreApplication::quit);
    // One read may bring several lines, and each runs as its own command. The empty piece after a
    // final newline is skipped by runCommand.
    QObject::connect(&console, &ConsoleInput::textRead, &application, [&](const QString &text) {
        for (const QString &line : text.split(u'\n'))
            runCommand(line, unitList);
    });
    console.start();
    printLine(u"running; "_s + commandHelp + u"; Ctrl+C ends"_s);

    // After the event loop ends, by quit or by Ctrl+C, the layouts are printed one last time.
    const int status = application.exec();
    printLayouts(unitList);
    // The total adds the host's violations to every unit's.
    int violations = host.violations();
    for (SimulatedUnit *unit : unitList)
        violations += unit->violations();
    printLine(u"protocol violations: %1"_s.arg(violations));
    // A run the computer spoiled fails a script that only looks at the status.
    return status != 0 ? status : (violations > 0 ? violationStatus : 0);
}
