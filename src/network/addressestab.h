#pragma once

#include <QWidget>

#include <array>

class DeviceTable;
class FaultGuard;
class QLineEdit;
class QPushButton;
class UnitSetup;

// The "Master/Slave IP" tab: the selected units' addresses, their roles and their names.
class AddressesTab final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddressesTab)

public:
    AddressesTab(DeviceTable &table, UnitSetup &setup, FaultGuard &faults,
                 QWidget *parent = nullptr);

    // While a transfer runs, nothing changes the units it writes to.
    void holdForTransfer(bool running);

    QLineEdit &msipaddr(int unit) { return *m_msipaddr.at(std::size_t(unit)); }
    QPushButton &ksetip(int unit) { return *m_ksetip.at(std::size_t(unit)); }
    QPushButton &kmasterslave(int unit) { return *m_kmasterslave.at(std::size_t(unit)); }
    QPushButton &kslave() { return *m_kslave; }
    QLineEdit &unitname() { return *m_unitname; }
    QPushButton &ksetname() { return *m_ksetname; }

private:
    void showAddress(int unit);

    DeviceTable &m_table;
    UnitSetup &m_setup;
    std::array<QLineEdit *, 2> m_msipaddr{};
    std::array<QPushButton *, 2> m_ksetip{};
    std::array<QPushButton *, 2> m_kmasterslave{};
    QPushButton *m_kslave = nullptr;
    QLineEdit *m_unitname = nullptr;
    QPushButton *m_ksetname = nullptr;
};
