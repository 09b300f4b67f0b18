#pragma once

#include "network/addressestab.h"
#include "network/configtab.h"
#include "network/enettab.h"
#include "network/rs422tab.h"

#include <QWidget>

class ChoiceMenu;
class ConfigStore;
class DeviceLinks;
class DeviceProtocol;
class DeviceTable;
class FaultGuard;
class InterfaceMenu;
class PortChooser;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTabWidget;
class RoundIndicator;
class UnitSetup;
class ZrKey;
class ZrListBox;

// "Communications": a tab each for the network links with the device table and the
// communications log, the units' addresses and names, their options, the serial port
// and help. Hiding it keeps all their state; its close button only hides it.
class CommunicationsWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommunicationsWindow)

public:
    struct Parts
    {
        DeviceLinks &links;
        DeviceTable &table;
        InterfaceMenu &interfaces;
        PortChooser &ports;
        DeviceProtocol &protocol;
        UnitSetup &setup;
        ConfigStore &config;
        FaultGuard &faults;
    };

    static constexpr int defaultWidth = 562;
    static constexpr int defaultHeight = 601;

    explicit CommunicationsWindow(const Parts &parts, QWidget *parent = nullptr);

    // Hides the window when it shows, shows it otherwise.
    void Toggle();

    QTabWidget &TabPanel1() { return *m_tabs; }
    QLabel &localaddress() { return m_enet->localaddress(); }
    ChoiceMenu &net() { return m_enet->net(); }
    QPushButton &scan() { return m_enet->scan(); }
    QPushButton &ksend() { return m_enet->ksend(); }
    QLabel &kselected(int unit) { return m_enet->kselected(unit); }
    RoundIndicator &Oval1(int unit) { return m_enet->Oval1(unit); }
    ZrListBox &deviceList(int unit) { return m_enet->deviceList(unit); }
    QListView &lbv2udp() { return m_enet->lbv2udp(); }
    QLineEdit &msipaddr(int unit) { return m_addresses->msipaddr(unit); }
    QPushButton &ksetip(int unit) { return m_addresses->ksetip(unit); }
    QPushButton &kmasterslave(int unit) { return m_addresses->kmasterslave(unit); }
    QPushButton &kslave() { return m_addresses->kslave(); }
    QLineEdit &unitname() { return m_addresses->unitname(); }
    QPushButton &ksetname() { return m_addresses->ksetname(); }
    // Key `key` of option group `group`, in the order the Config tab shows them.
    ZrKey &optionKey(int group, int key) { return m_config->optionKey(group, key); }
    ChoiceMenu &portselect1() { return m_rs422->portselect1(); }
    QPushButton &krefresh() { return m_rs422->krefresh(); }
    QLabel &corerev() { return *m_corerev; }
    QPushButton &clearButton() { return *m_clear; }
    QPushButton &saveButton() { return *m_save; }
    QPushButton &hideButton() { return *m_hide; }

signals:
    // "Save…": the communications log is to go to a file the user chooses.
    void saveRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showTransferRunning(bool running);

    Parts m_parts;
    QTabWidget *m_tabs = nullptr;
    EnetTab *m_enet = nullptr;
    AddressesTab *m_addresses = nullptr;
    ConfigTab *m_config = nullptr;
    Rs422Tab *m_rs422 = nullptr;
    QLabel *m_corerev = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_hide = nullptr;
};
