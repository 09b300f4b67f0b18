#pragma once

#include <QWidget>

#include <vector>

class ConfigStore;
class FaultGuard;
class UnitSetup;
class ZrKey;

// The "Config" tab: a row of keys for each of the units' option groups, the one the
// units last reported lit.
class ConfigTab final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfigTab)

public:
    ConfigTab(UnitSetup &setup, ConfigStore &config, FaultGuard &faults, QWidget *parent = nullptr);

    // While a transfer runs, no option is sent between its messages.
    void holdForTransfer(bool running);

    // Key `key` of option group `group`, in the order the tab shows them.
    ZrKey &optionKey(int group, int key);

private:
    std::vector<std::vector<ZrKey *>> m_optionKeys;
};
