/*
 * Keeps a list of stem name entries in the config store as one colon-joined string under m_sn,
 * with the chosen position under m_sn plus "lastindex". Add and Remove rewrite the stored string
 * and reload it through Updlist. Select checks the position, stores it and announces the chosen
 * entry.
 */
#include "editor/stemnamelist.h"

#include "settings/configstore.h"
#include "text/zrsr.h"

using namespace Qt::StringLiterals;

// The key is the control name followed by the suffix number: a control name "x" with suffix 2
// gives "x2".
StemNameList::StemNameList(ConfigStore &config, const QString &controlName, int suffix,
                           QObject *parent)
    : QObject(parent), m_config(config), m_sn(controlName + QString::number(suffix))
{
}

QStringList StemNameList::initialEntries()
{
    return {u"Dx, Dialogue Stem"_s, u"Mx, Music Stem"_s, u"Fx, Effects Stem"_s,
            u"Comp, Composite"_s};
}

void StemNameList::open()
{
    // Read before the list is refilled: choosing its first entry stores a new position.
    // Only the opening restores it; after Add or Remove the list's own choice stands.
    const int storedIndex = m_config.getint(m_sn + u"lastindex"_s);
    Updlist();
    select(storedIndex);
}

void StemNameList::Updlist()
{
    QString list = m_config.getstring(m_sn);
    if (!list.isEmpty()) {
        m_entries.clear();
        // The loop ends only once list is empty, so each splitcolon call must shorten it.
        while (!list.isEmpty()) {
            const QString entry = zrsr::splitcolon(list).trimmed();
            if (!entry.isEmpty())
                m_entries.append(entry);
        }
        select(m_lastindex);
    }
    emit changed();
}

void StemNameList::Addt(const QString &text)
{
    QStringList kept;
    for (const QString &entry : std::as_const(m_entries)) {
        if (entry.isEmpty())
            continue;
        // A duplicate, ignoring letter case, leaves the list and the selection as they are: adding
        // "dx, dialogue stem" beside "Dx, Dialogue Stem" does nothing.
        if (entry.compare(text, Qt::CaseInsensitive) == 0)
            return;
        kept.append(entry);
    }
    kept.append(text);
    m_config.putstring(m_sn, kept.join(u':'));
    Updlist();
    // The new text was appended last, so the last index chooses it.
    select(int(m_entries.size()) - 1);
}

void StemNameList::Delt(const QString &text)
{
    if (text.isEmpty())
        return;
    QStringList kept;
    for (const QString &entry : std::as_const(m_entries)) {
        if (entry.compare(text, Qt::CaseInsensitive) != 0)
            kept.append(entry);
    }
    m_config.putstring(m_sn, kept.join(u':'));
    Updlist();
}

void StemNameList::select(int index)
{
    // An index outside the list becomes -1, no selection. An unchanged result stores and emits
    // nothing.
    const int selected = index >= 0 && index < m_entries.size() ? index : -1;
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_config.putint(m_sn + u"lastindex"_s, m_selected);
    if (m_selected >= 0)
        emit entryChosen(m_entries.at(m_selected));
    emit changed();
}
