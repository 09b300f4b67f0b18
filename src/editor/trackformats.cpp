/*
 * Keeps the stem panel's current track format and persists it through ConfigStore: captions under
 * "fmtN", channel lists under "formatN", the last chosen key under "fmtindex", and the object
 * prefix and quantity under "oprefix" and "oqty". Choosing a key runs Formatkey, which for objects
 * first builds and stores the numbered list, then Settrkfmt, which loads or seeds the key's list,
 * lights the key and records it. Settrkfmt takes the shown format name from the captions that
 * fmt_open1 loads. Every change that alters state emits changed().
 */
#include "editor/trackformats.h"

#include "settings/configstore.h"
#include "text/numbertext.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Key 2 gives "fmt2" for its caption here, and listKey gives "format2" for its channel list.
QString captionKey(int key)
{
    return u"fmt"_s + QString::number(key);
}
QString listKey(int key)
{
    return u"format"_s + QString::number(key);
}

} // namespace

TrackFormats::TrackFormats(ConfigStore &config, QObject *parent) : QObject(parent), m_config(config)
{
}

QString TrackFormats::defaultCaption(int key)
{
    constexpr std::array<QStringView, keyCount> captions{u"Mono", u"Stereo", u"5.1",
                                                         u"7.1",  u"9.1",    u"Obj"};
    // Checked first, so a key outside 0 to 5 throws instead of indexing past the array.
    checkKey(key);
    return captions[std::size_t(key)].toString();
}

QString TrackFormats::defaultList(int key)
{
    // 5.1 lists the centre second; 7.1 and 9.1 list it third and LFE fourth.
    constexpr std::array<QStringView, namedKeyCount> lists{
        u"M", u"L,R", u"L,C,R,Ls,Rs,LFE", u"L,R,C,LFE,Ls,Rs,Lb,Rb", u"L,R,C,LFE,Ls,Rs,Lb,Rb,Lt,Rt"};
    // The objects key 5 has no fixed list, since Formatkey builds it, so it is refused here too.
    if (key < 0 || key >= namedKeyCount)
        throw std::out_of_range("no default channel list for format key " + std::to_string(key));
    return lists[std::size_t(key)].toString();
}

void TrackFormats::checkKey(int key)
{
    if (key < 0 || key >= keyCount)
        throw std::out_of_range("format key " + std::to_string(key));
}

// A named caption stored empty falls back to its default; the objects caption is never read from
// the store.
void TrackFormats::fmt_open1()
{
    for (int key = 0; key < namedKeyCount; ++key) {
        const QString stored = m_config.getstring(captionKey(key));
        m_captions[std::size_t(key)] = stored.isEmpty() ? defaultCaption(key) : stored;
    }
    m_captions[objectsKey] = defaultCaption(objectsKey);
    emit changed();
}

// Empty stored texts keep the member defaults "O" and "10".
void TrackFormats::openObjectFields()
{
    const QString prefix = m_config.getstring(u"oprefix"_s);
    if (!prefix.isEmpty())
        m_pfix = prefix;
    const QString quantity = m_config.getstring(u"oqty"_s);
    if (!quantity.isEmpty())
        m_oqty = quantity;
    emit changed();
}

QString TrackFormats::caption(int key) const
{
    checkKey(key);
    return m_captions[std::size_t(key)];
}

int TrackFormats::litKey() const
{
    // Settrkfmt stores any key unchecked, so a value outside 0 to 5 reads as no lit key.
    return m_fmtindex >= 0 && m_fmtindex < keyCount ? m_fmtindex : -1;
}

void TrackFormats::Settrkfmt(int key)
{
    m_formatname = listKey(key);
    QString list = m_config.getstring(m_formatname);
    // A stored list wins. Only a named key with nothing stored gets its default, written back for
    // later reads. The objects key with nothing stored leaves the list empty.
    if (list.isEmpty() && key >= 0 && key < namedKeyCount) {
        list = defaultList(key);
        m_config.putstring(m_formatname, list);
    }
    m_trkfmt = list;
    m_fmtindex = key;
    // An out-of-range key keeps the previous format name, though it is still lit in m_fmtindex and
    // stored.
    if (key >= 0 && key < keyCount)
        m_sformat = m_captions[std::size_t(key)];
    m_config.putint(u"fmtindex"_s, key);
    emit changed();
}

void TrackFormats::Formatkey(int key)
{
    // Both object fields persist even when the quantity is refused. A refused quantity returns
    // before Settrkfmt, so the key does not light and the list stays as it was.
    if (key == objectsKey) {
        m_config.putstring(u"oqty"_s, m_oqty);
        m_config.putstring(u"oprefix"_s, m_pfix);
        // Beyond the tracks a port carries a list would only cost time and memory.
        const int count = numbertext::numericValue(m_oqty);
        if (count < 2 || count > maxObjects)
            return;
        m_formatname = listKey(objectsKey);
        QString list;
        // With prefix "O" and quantity "3" this gives "O1,O2," and then the last entry adds "O3".
        for (int object = 1; object < count; ++object)
            list += m_pfix + QString::number(object) + u',';
        list += m_pfix + m_oqty;
        m_config.putstring(m_formatname, list);
    }
    Settrkfmt(key);
}

// Stores the caption and list of any key and makes the list current, but the lit key and shown
// name stay.
void TrackFormats::updateformat(int key, const QString &name, const QString &list)
{
    checkKey(key);
    m_captions[std::size_t(key)] = name;
    m_config.putstring(captionKey(key), name);
    m_trkfmt = list;
    m_config.putstring(listKey(key), list);
    emit changed();
}

void TrackFormats::setSformat(const QString &name)
{
    m_sformat = name;
    emit changed();
}

void TrackFormats::setPfix(const QString &prefix)
{
    setObjectField(m_pfix, prefix);
}

void TrackFormats::setOqty(const QString &quantity)
{
    setObjectField(m_oqty, quantity);
}

void TrackFormats::setObjectField(QString &field, const QString &text)
{
    // Same text returns early, so nothing is rebuilt or announced.
    if (text == field)
        return;
    field = text;
    // While objects are chosen their list follows the fields.
    if (objectsLit())
        Formatkey(objectsKey);
    emit changed();
}

void TrackFormats::stepObjectQuantity(int step)
{
    Formatkey(objectsKey);
    // "10" with +1 gives 11. "128" with +1 stays 128, and "2" with -1 stays 2.
    const qint64 quantity =
        std::clamp<qint64>(qint64(numbertext::numericValue(m_oqty)) + step, 2, maxObjects);
    setOqty(QString::number(quantity));
}

void TrackFormats::objectFieldFocused()
{
    Formatkey(objectsKey);
}

void TrackFormats::setTrkfmt(const QString &list)
{
    if (list == m_trkfmt)
        return;
    m_trkfmt = list;
    emit changed();
}

void TrackFormats::trkfmtLostFocus()
{
    // An empty list is never stored, so clearing the field keeps the stored one.
    if (!m_trkfmt.isEmpty())
        m_config.putstring(m_formatname, m_trkfmt);
}

void TrackFormats::fmt_mousedown1(int key, bool contextual)
{
    // The request carries the current list, which need not be this key's.
    if (contextual && key >= 0 && key < namedKeyCount)
        emit setFormatRequested(key, m_captions[std::size_t(key)], m_trkfmt);
}
