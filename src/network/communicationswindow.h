#pragma once

#include <QWidget>

#include <array>
#include <vector>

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

// "Communications": shows the network links, the device table, the communications log
// and the serial port choice, and hands them the user's actions. Hiding it keeps all
// their state; its close button only hides it.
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
    QLabel &localaddress() { return *m_localaddress; }
    ChoiceMenu &net() { return *m_net; }
    QPushButton &scan() { return *m_scan; }
    QPushButton &ksend() { return *m_ksend; }
    QLabel &kselected(int unit) { return *m_kselected.at(std::size_t(unit)); }
    RoundIndicator &Oval1(int unit) { return *m_oval1.at(std::size_t(unit)); }
    ZrListBox &deviceList(int unit) { return *m_lists.at(std::size_t(unit)); }
    QListView &lbv2udp() { return *m_lbv2udp; }
    QLineEdit &msipaddr(int unit) { return *m_msipaddr.at(std::size_t(unit)); }
    QPushButton &ksetip(int unit) { return *m_ksetip.at(std::size_t(unit)); }
    QPushButton &kmasterslave(int unit) { return *m_kmasterslave.at(std::size_t(unit)); }
    QPushButton &kslave() { return *m_kslave; }
    QLineEdit &unitname() { return *m_unitname; }
    QPushButton &ksetname() { return *m_ksetname; }
    // Key `key` of option group `group`, in the order the Config tab shows them.
    ZrKey &optionKey(int group, int key);
    ChoiceMenu &portselect1() { return *m_portselect1; }
    QPushButton &krefresh() { return *m_krefresh; }
    QLabel &corerev() { return *m_corerev; }
    QPushButton &clearButton() { return *m_clear; }
    QPushButton &hideButton() { return *m_hide; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildEnetTab();
    QWidget *buildAddressesTab();
    QWidget *buildConfigTab();
    QWidget *buildRs422Tab();
    QWidget *buildHelpTab();
    void showInterfaces();
    void showPorts();
    void showSelection(int unit);
    void showTransferRunning(bool running);

    Parts m_parts;
    QTabWidget *m_tabs = nullptr;
    QLabel *m_localaddress = nullptr;
    ChoiceMenu *m_net = nullptr;
    QPushButton *m_scan = nullptr;
    QPushButton *m_ksend = nullptr;
    std::array<QLabel *, 2> m_kselected{};
    std::array<RoundIndicator *, 2> m_oval1{};
    std::array<ZrListBox *, 2> m_lists{};
    QListView *m_lbv2udp = nullptr;
    std::array<QLineEdit *, 2> m_msipaddr{};
    std::array<QPushButton *, 2> m_ksetip{};
    std::array<QPushButton *, 2> m_kmasterslave{};
    QPushButton *m_kslave = nullptr;
    QLineEdit *m_unitname = nullptr;
    QPushButton *m_ksetname = nullptr;
    std::vector<std::vector<ZrKey *>> m_optionKeys;
    ChoiceMenu *m_portselect1 = nullptr;
    QPushButton *m_krefresh = nullptr;
    QLabel *m_corerev = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_hide = nullptr;
};
