#pragma once

#include "editor/layouthistory.h"
#include "editor/stemtablemodel.h"

#include <QObject>

#include <vector>

class ConfigStore;

// The layout the user edits and the units receive: the stem table and whether the
// second output port is in use ("Two Protools"), with the history of the user's
// changes to them.
class StemLayout final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StemLayout)

public:
    // Everything a layout file keeps, and the cells' bold marks besides.
    struct Contents
    {
        std::vector<StemTableModel::Row> rows;
        bool twoProtools = false;

        friend bool operator==(const Contents &, const Contents &) = default;
    };

    explicit StemLayout(ConfigStore &config, QObject *parent = nullptr);

    StemTableModel &table() { return m_table; }
    const StemTableModel &table() const { return m_table; }
    LayoutHistory &history() { return m_history; }
    const LayoutHistory &history() const { return m_history; }

    bool cbop2() const { return m_cbop2; }
    // Every change is stored under "mcnformat".
    void setCbop2(bool on);

    Contents contents() const;
    void restore(const Contents &contents);

signals:
    void cbop2Changed(bool on);

private:
    ConfigStore &m_config;
    StemTableModel m_table;
    bool m_cbop2 = false;
    LayoutHistory m_history{*this};
};
