#pragma once

#include "stemtablemodel.h"

#include <QObject>

class ConfigStore;

// The layout the user edits and the units receive: the stem table and whether the
// second output port is in use ("Two Protools").
class StemLayout final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StemLayout)

public:
    explicit StemLayout(ConfigStore &config, QObject *parent = nullptr);

    StemTableModel &table() { return m_table; }
    const StemTableModel &table() const { return m_table; }

    bool cbop2() const { return m_cbop2; }
    // Every change is stored under "mcnformat".
    void setCbop2(bool on);

signals:
    void cbop2Changed(bool on);

private:
    ConfigStore &m_config;
    StemTableModel m_table;
    bool m_cbop2 = false;
};
