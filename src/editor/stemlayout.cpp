/*
 * Keeps the Two Protools flag in step with the config store and its listeners, and packs or
 * unpacks the table rows and that flag as one Contents value.
 */
#include "editor/stemlayout.h"

#include "settings/configstore.h"

using namespace Qt::StringLiterals;

StemLayout::StemLayout(ConfigStore &config, QObject *parent) : QObject(parent), m_config(config) {}

void StemLayout::setCbop2(bool on)
{
    if (on == m_cbop2)
        return;
    m_cbop2 = on;
    m_config.putbool(u"mcnformat"_s, on);
    emit cbop2Changed(on);
}

StemLayout::Contents StemLayout::contents() const
{
    return {m_table.rows(), m_cbop2};
}

void StemLayout::restore(const Contents &contents)
{
    // Comparing first spares a model reset, which views and the slot chooser react to, when the
    // rows already match.
    if (contents.rows != m_table.rows())
        m_table.setRows(contents.rows);
    setCbop2(contents.twoProtools);
}
