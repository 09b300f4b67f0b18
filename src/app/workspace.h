#pragma once

#include "devicelinks.h"
#include "deviceprotocol.h"
#include "faultguard.h"
#include "layoutfiles.h"
#include "platform.h"
#include "replywaits.h"
#include "stemeditor.h"
#include "stemlayout.h"
#include "stemnamelist.h"
#include "stemslotchooser.h"
#include "trackformats.h"
#include "trafficmonitor.h"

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
    // Ticks without an answer after which a reply outside a transfer counts as missing.
    static constexpr int idleReplyTicks = 60;

    Workspace(ConfigStore &config, const Platform &platform, QObject *parent = nullptr);
    ~Workspace() override;

    // The start of a run: opens the settings, then the editor's controls in their
    // order (format captions, object fields, stem name list), sets the options a run
    // starts with, and starts the heartbeat.
    void open();
    // The periodic work, every 50 ms: gives up a reply that has not come within a
    // second while no transfer runs.
    void tick();

    ConfigStore &config() { return m_config; }
    DialogProvider &dialogs() { return m_platform.dialogs; }
    FaultGuard &faults() { return m_faults; }
    const QString &documentsFolder() const { return m_platform.documentsFolder; }

    StemLayout &layout() { return m_layout; }
    StemTableModel &stemTable() { return m_layout.table(); }
    TrackFormats &formats() { return m_formats; }
    StemNameList &stemNames() { return m_stemNames; }
    StemSlotChooser &slotChooser() { return m_slotChooser; }
    StemEditor &editor() { return m_editor; }
    LayoutFiles &layoutFiles() { return m_layoutFiles; }

    TrafficMonitor &trafficMonitor() { return m_trafficMonitor; }
    ReplyWaits &replyWaits() { return m_replyWaits; }
    DeviceLinks &links() { return m_links; }
    DeviceProtocol &deviceProtocol() { return m_deviceProtocol; }

private:
    void openSettings();

    ConfigStore &m_config;
    Platform m_platform;
    FaultGuard m_faults{m_platform.dialogs};
    StemLayout m_layout{m_config};
    TrackFormats m_formats{m_config};
    StemNameList m_stemNames;
    StemSlotChooser m_slotChooser{m_layout.table()};
    StemEditor m_editor{m_layout, m_formats, m_stemNames, m_slotChooser, m_platform.dialogs};
    LayoutFiles m_layoutFiles{m_layout, m_config, m_platform.dialogs, m_platform.documentsFolder};
    TrafficMonitor m_trafficMonitor;
    ReplyWaits m_replyWaits;
    DeviceLinks m_links{m_trafficMonitor};
    DeviceProtocol m_deviceProtocol{m_trafficMonitor, m_links};
    // The tick of the last idle pass.
    qint64 m_ticks1 = 0;
};
