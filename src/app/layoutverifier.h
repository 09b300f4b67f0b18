#pragma once

#include "editor/stemtablemodel.h"
#include "protocol/layoutcomparison.h"

#include "network/devicetable.h"

#include <QObject>

#include <array>
#include <optional>

class ConfigStore;
class DeviceLinks;
class DialogProvider;
class LayoutTransfer;
class StemLayout;
class V2Serial;

// What one unit was found to hold.
struct UnitVerdict
{
    // "Unit #1 (name, address)", or the serial port's name.
    QString unit;
    // None when the unit holds the layout.
    QList<LayoutDifference> differences;
};

// "Verify": reads the layout back from every selected unit at once, with the read's own
// requests, into a table for each unit, never the user's, and compares each with what a
// unit holds once the user's table is written. Each request goes to both units of a
// pair, as the write's messages do, and each reply goes into the table of the unit
// whose address sent it.
class LayoutVerifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LayoutVerifier)

public:
    static constexpr auto afterWriteKey = "verifyafterwrite";

    LayoutVerifier(StemLayout &layout, LayoutTransfer &transfer, DeviceLinks &links,
                   const DeviceTable &devices, const V2Serial &serial, ConfigStore &config,
                   DialogProvider &dialogs, QObject *parent = nullptr);

    bool running() const { return m_running; }
    // "Verify after write", kept in the settings file.
    bool afterWrite();
    void setAfterWrite(bool verify);

    // "Verify": refused with "Not Selected" when no unit is selected and no serial port
    // open, and while a transfer runs.
    void kverify();
    // A group-D reply while a verify runs, from unit `unit` (0 master, 1 slave) of the
    // network, or from the serial line when none.
    void parsevk2(const QByteArray &message, std::optional<int> unit);
    // What unit `unit` (0 on the serial line) was read into so far; throws
    // std::out_of_range for any other.
    const StemTableModel &unitTable(int unit) const { return m_actual.at(std::size_t(unit)); }

signals:
    void runningChanged(bool running);
    // Every unit has been read; one verdict a unit, in the order they were read.
    void verified(const QList<UnitVerdict> &verdicts);

private:
    struct Target
    {
        // 0 master, 1 slave; none on the serial line.
        std::optional<int> unit;
        QString label;
    };

    QList<Target> targets() const;
    void clearUnitTables();
    void transferFinished(bool completed);
    void setRunning(bool running);

    StemLayout &m_layout;
    LayoutTransfer &m_transfer;
    DeviceLinks &m_links;
    const DeviceTable &m_devices;
    const V2Serial &m_serial;
    ConfigStore &m_config;
    DialogProvider &m_dialogs;
    StemTableModel m_expected;
    std::array<StemTableModel, DeviceTable::unitCount> m_actual;
    QList<Target> m_targets;
    bool m_running = false;
};
