/*
 * Builds the Config tab: one box per option group in UnitSetup::optionGroups, with one ZrKey per
 * key. A press calls setup.pressOption(group, index). When setup emits optionLitChanged, exactly
 * the named key of that group lights. m_optionKeys keeps the keys by group and index for optionKey
 * and holdForTransfer.
 */
#include "network/configtab.h"

#include "network/unitsetup.h"
#include "platform/faultguard.h"
#include "widgets/namedgroupbox.h"
#include "widgets/zrkey.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ConfigTab::ConfigTab(UnitSetup &setup, ConfigStore &config, FaultGuard &faults, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    for (int group = 0; group < UnitSetup::optionGroupCount; ++group) {
        const UnitSetup::OptionGroup &options = UnitSetup::optionGroups[std::size_t(group)];
        auto *box = newNamedGroupBox(QString::fromUtf16(options.caption), this);
        auto *boxLayout = new QHBoxLayout(box);
        std::vector<ZrKey *> keys;
        for (int index = 0; index < options.keyCount; ++index) {
            // Each key is tied to the config store under the group's control name and its own
            // index.
            auto *key = new ZrKey(config, QString::fromUtf16(options.controlName), index, box);
            key->setObjectName(QString::fromUtf16(options.controlName) + u'-' +
                               QString::number(index));
            key->setLitColor(QColor(0x80, 0xFF, 0x80));
            key->setOffColor(QColor(0x24, 0x4F, 0x6E));
            const QString caption = QString::fromUtf16(options.keyCaptions[std::size_t(index)]);
            // Wide enough for the caption in the keys' own font.
            const QFontMetrics captionMetrics(QFont(QString::fromLatin1(ZrKey::textfont), 12));
            // The width is at least 90 px. For example, a caption 80 px wide gives max(90, 80 +
            // 24) = 104 px.
            key->setMinimumSize(std::max(90, captionMetrics.horizontalAdvance(caption) + 24), 28);
            boxLayout->addWidget(key);
            // Both connections are made before open() is called, so any signal open() emits
            // already reaches them.
            connect(key, &ZrKey::open1, key,
                    faults.guard([key, caption] { key->setcaption(caption); }));
            connect(key, &ZrKey::action, &setup,
                    faults.guard([&setup, group, index] { setup.pressOption(group, index); }));
            key->open();
            keys.push_back(key);
        }
        boxLayout->addStretch(1);
        layout->addWidget(box);
        // The outer index matches the position in optionGroups, which the lit handler and
        // optionKey rely on.
        m_optionKeys.push_back(std::move(keys));
    }
    layout->addStretch(1);
    connect(&setup, &UnitSetup::optionLitChanged, this, faults.guard([this](int group, int lit) {
        const std::vector<ZrKey *> &keys = m_optionKeys.at(std::size_t(group));
        // Every other key in the group goes dark, so a lit of -1 or past the last key darkens the
        // whole group. An unknown group makes at() throw.
        for (std::size_t key = 0; key < keys.size(); ++key)
            keys[key]->setlit(int(key) == lit);
    }));
}

void ConfigTab::holdForTransfer(bool running)
{
    for (const std::vector<ZrKey *> &keys : m_optionKeys) {
        for (ZrKey *key : keys)
            key->setEnabled(!running);
    }
}

ZrKey &ConfigTab::optionKey(int group, int key)
{
    // Both at() calls throw std::out_of_range for a group or key that does not exist.
    return *m_optionKeys.at(std::size_t(group)).at(std::size_t(key));
}
