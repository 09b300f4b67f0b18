#pragma once

#include "editor/stemtablemodel.h"
#include "protocol/layoutcomparison.h"

#include <QObject>

class ConfigStore;
class DeviceLinks;
class DeviceTable;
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

// "Verify": reads the layout back from each selected unit in turn, with the read's own
// requests, into a table of its own, never the user's, and compares it with what a unit
// holds once the user's table is written. While one unit of a pair is read, only it is
// addressed and only its replies count.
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
    // A group-D reply while a verify runs.
    void parsevk2(const QByteArray &message);
    // What the units were read into so far.
    const StemTableModel &unitTable() const { return m_actual; }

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
    void startNext();
    void transferFinished(bool completed);
    void stop();
    void setRunning(bool running);

    StemLayout &m_layout;
    LayoutTransfer &m_transfer;
    DeviceLinks &m_links;
    const DeviceTable &m_devices;
    const V2Serial &m_serial;
    ConfigStore &m_config;
    DialogProvider &m_dialogs;
    StemTableModel m_expected;
    StemTableModel m_actual;
    QList<Target> m_targets;
    QList<UnitVerdict> m_verdicts;
    bool m_running = false;
};
