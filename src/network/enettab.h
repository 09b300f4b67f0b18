#pragma once

#include <QWidget>

#include <array>

class ChoiceMenu;
class DeviceLinks;
class DeviceTable;
class FaultGuard;
class InterfaceMenu;
class QLabel;
class QListView;
class QPushButton;
class RoundIndicator;
class ZrListBox;

// The "ENet" tab: the network interface, Discover, the selected units, the lists of the
// units that answered and the communications log.
class EnetTab final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EnetTab)

public:
    EnetTab(DeviceLinks &links, DeviceTable &table, InterfaceMenu &interfaces, FaultGuard &faults,
            QWidget *parent = nullptr);

    // While a transfer runs, Discover and the unit lists wait.
    void holdForTransfer(bool running);

    QLabel &localaddress() { return *m_localaddress; }
    ChoiceMenu &net() { return *m_net; }
    QPushButton &scan() { return *m_scan; }
    QPushButton &ksend() { return *m_ksend; }
    QLabel &kselected(int unit) { return *m_kselected.at(std::size_t(unit)); }
    RoundIndicator &Oval1(int unit) { return *m_oval1.at(std::size_t(unit)); }
    ZrListBox &deviceList(int unit) { return *m_lists.at(std::size_t(unit)); }
    QListView &lbv2udp() { return *m_lbv2udp; }

private:
    void connectControls(FaultGuard &faults);
    void showInterfaces();
    void showSelection(int unit);

    DeviceTable &m_table;
    InterfaceMenu &m_interfaces;
    QLabel *m_localaddress = nullptr;
    ChoiceMenu *m_net = nullptr;
    QPushButton *m_scan = nullptr;
    QPushButton *m_ksend = nullptr;
    std::array<QLabel *, 2> m_kselected{};
    std::array<RoundIndicator *, 2> m_oval1{};
    std::array<ZrListBox *, 2> m_lists{};
    QListView *m_lbv2udp = nullptr;
};
