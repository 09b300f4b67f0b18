#pragma once

#include "app/layoutverifier.h"
#include "editor/layoutdocument.h"
#include "editor/layoutfiles.h"
#include "editor/stemeditor.h"
#include "editor/stemlayout.h"
#include "editor/stemnamelist.h"
#include "editor/stemslotchooser.h"
#include "editor/trackformats.h"
#include "monitor/trafficmonitor.h"
#include "network/commswatch.h"
#include "network/devicelinks.h"
#include "network/devicetable.h"
#include "network/interfacemenu.h"
#include "network/messagerouter.h"
#include "network/unitsetup.h"
#include "platform/faultguard.h"
#include "platform/platform.h"
#include "protocol/deviceprotocol.h"
#include "protocol/layoutreadback.h"
#include "protocol/layouttransfer.h"
#include "serial/portchooser.h"
#include "serial/v2serial.h"

#include <QObject>

class ConfigStore;

// Everything the program knows and does apart from its windows: the layout and its
// editor, the traffic log, the device protocol and the heartbeat that drives the
// communication. It exists before any window does; windows show it and hand it the
// user's actions.
class Workspace final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Workspace)

public:
    static constexpr auto settingsName = "vk-2";

    Workspace(ConfigStore &config, const Platform &platform, QObject *parent = nullptr);
    ~Workspace() override;

    // The start of a run: opens the settings, then the editor's controls in their
    // order (format captions, object fields, stem name list), and sets the options a
    // run starts with.
    void open();
    // From now on tick() runs on every beat; its first idle tick opens the
    // communications.
    void startHeartbeat();
    // The periodic work, every 50 ms: the layout transfer's step or wait, or on a tick
    // that leaves the transfer nothing to do, the communications' own tick and the
    // reply watch.
    void tick();
    // What creating the communications window does, once per run: lists the network
    // interfaces, reopens the saved serial port and binds the management socket.
    void openCommunications();
    bool communicationsOpen() const { return m_communicationsOpen; }

    // "Test": the connection test C0 4A, outside any transfer; "Not Selected" when no
    // unit can be reached. Refused while a transfer runs: its reply would end the
    // wait of the transfer's next step.
    void sendConnectionTest();
    // "Save…" of the communications log and of the traffic monitor: their lines with
    // their times, oldest first, to a text file the user chooses.
    bool saveCommsLog();
    bool saveTrafficLog();
    // "Save capture…" of the traffic monitor: its messages as a capture file.
    bool saveTrafficCapture();
    // Where those Save… dialogs start.
    QString savedLogsFolder() const { return m_platform.documentsFolder; }
    // "Write": the layout to the selected units, or over the serial port when one is
    // open.
    void kwrite() { m_transfer.kwrite(m_serial.serialopen()); }
    // "Read": the units' layout into the table, one step of its history.
    void kread();
    // "Verify": the selected units' layouts against the table.
    void kverify() { m_verifier.kverify(); }

    ConfigStore &config() { return m_config; }
    DialogProvider &dialogs() { return m_platform.dialogs; }
    FaultGuard &faults() { return m_faults; }
    const NetworkEndpoints &endpoints() const { return m_platform.endpoints; }
    const QLocale &locale() const { return m_platform.locale; }

    // The editor, the layout files and the transfer change the layout, each through its
    // history; everyone else reads it.
    const StemLayout &layout() const { return m_layout; }
    LayoutHistory &history() { return m_layout.history(); }
    const StemTableModel &stemTable() const { return m_layout.table(); }
    // For views: the item-model interface changes nothing.
    QAbstractItemModel &stemTableModel() { return m_layout.table(); }
    TrackFormats &formats() { return m_formats; }
    StemNameList &stemNames() { return m_stemNames; }
    StemSlotChooser &slotChooser() { return m_slotChooser; }
    StemEditor &editor() { return m_editor; }
    LayoutFiles &layoutFiles() { return m_layoutFiles; }
    LayoutDocument &document() { return m_document; }

    TrafficMonitor &trafficMonitor() { return m_trafficMonitor; }
    const ReplyWaits &replyWaits() const { return m_router.replyWaits(); }
    DeviceLinks &links() { return m_links; }
    DeviceProtocol &deviceProtocol() { return m_deviceProtocol; }
    V2Serial &serial() { return m_serial; }
    PortChooser &portChooser() { return m_portChooser; }
    CommsWatch &commsWatch() { return m_commsWatch; }
    DeviceTable &deviceTable() { return m_deviceTable; }
    InterfaceMenu &interfaceMenu() { return m_interfaceMenu; }
    UnitSetup &unitSetup() { return m_unitSetup; }
    CommandConfirmation &commandConfirmation() { return m_confirmation; }
    LayoutTransfer &transfer() { return m_transfer; }
    LayoutVerifier &verifier() { return m_verifier; }

signals:
    // The communications have just opened; their window is created, hidden, as well.
    void communicationsOpened();

private:
    void openSettings();

    ConfigStore &m_config;
    Platform m_platform;
    FaultGuard m_faults{m_platform.dialogs};
    StemLayout m_layout{m_config};
    TrackFormats m_formats{m_config};
    StemNameList m_stemNames;
    StemSlotChooser m_slotChooser{m_layout};
    StemEditor m_editor{m_layout, m_formats, m_stemNames, m_slotChooser, m_platform.dialogs};
    LayoutFiles m_layoutFiles{m_layout, m_config, m_platform.dialogs, m_platform.documentsFolder};
    LayoutDocument m_document{m_layout,         m_layoutFiles,      m_editor,
                              m_config,         m_platform.dialogs, m_platform.documentsFolder,
                              m_platform.locale};
    TrafficMonitor m_trafficMonitor;
    V2Serial m_serial{m_platform.serialPorts, m_config, m_platform.dialogs, m_faults};
    PortChooser m_portChooser{m_platform.serialPorts, m_config, m_serial};
    DeviceLinks m_links{m_trafficMonitor, m_platform.dialogs, m_faults, m_platform.endpoints,
                        m_platform.networkInterfaces};
    MessageRouter m_router{m_serial, m_links, m_trafficMonitor};
    DeviceProtocol m_deviceProtocol{m_trafficMonitor, m_router};
    CommsWatch m_commsWatch{m_router};
    DeviceTable m_deviceTable{m_links};
    InterfaceMenu m_interfaceMenu{m_platform.networkInterfaces, m_links};
    CommandConfirmation m_confirmation{m_platform.clock, m_platform.dialogs};
    UnitSetup m_unitSetup{m_links,  m_deviceTable,      m_deviceProtocol,
                          m_router, m_platform.dialogs, m_confirmation};
    LayoutTransfer m_transfer{m_layout,         m_router,         m_deviceProtocol,
                              m_trafficMonitor, m_platform.clock, m_platform.dialogs};
    LayoutReadBack m_readBack{m_layout.table()};
    LayoutVerifier m_verifier{m_layout, m_transfer, m_links,           m_deviceTable,
                              m_serial, m_config,   m_platform.dialogs};
    bool m_communicationsOpen = false;
};
