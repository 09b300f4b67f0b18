#pragma once

#include "platform/networkinterfacelist.h"

#include <QObject>
#include <QStringList>

class DeviceLinks;

// The choice of the network interface the management socket uses: "Default", the
// system's choice, then "N/W-0", "N/W-1", ... one row per interface of the computer.
class InterfaceMenu final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InterfaceMenu)

public:
    InterfaceMenu(NetworkInterfaceList &interfaces, DeviceLinks &links, QObject *parent = nullptr);

    QStringList rows() const { return m_rows; }
    // The row of the interface in use, or -1 when a refresh no longer lists it.
    int selectedRow() const { return m_selected; }
    // The address of the chosen interface, or of the default one: "localaddress".
    QString localaddress() const { return m_localaddress; }

    // The menu's opening: "Default" and the interfaces there are now.
    void open();
    // "refresh": lists the interfaces again and shows the one in use as chosen; the
    // socket stays as it is bound.
    void refresh();
    // The user's choice of row `row`: rebinds the management socket on it.
    // Throws std::out_of_range for a row the menu does not have.
    void choose(int row);
    // Shows the default interface's address, as when the window opens.
    void showDefaultAddress();

signals:
    void changed();

private:
    NetworkInterfaceList &m_interfaces;
    DeviceLinks &m_links;
    QList<NetworkInterfaceList::Interface> m_listed;
    QStringList m_rows;
    int m_selected = -1;
    QString m_localaddress = QStringLiteral("Default");
};
