#pragma once

#include "editor/layoutfiles.h"
#include "editor/stemtablemodel.h"
#include "settings/configstore.h"

#include <QString>
#include <QStringList>

// What one generation of the save loop writes, shared by the loop and the test that
// reads its files.
namespace saveloop {

// The settings store adds ".ini" to the name.
inline constexpr auto settingsName = "vk-2";
inline constexpr auto settingsFileName = "vk-2.ini";
inline constexpr auto generationKey = "generation";
inline constexpr int layoutRows = 16;

inline QStringList settingsKeys()
{
    QStringList keys;
    for (int key = 0; key < 24; ++key)
        keys.append(QStringLiteral("generation_copy_%1").arg(key));
    keys.append(QString::fromLatin1(generationKey));
    return keys;
}

// A layout row whose stem name and description carry the generation.
inline QString rowText(int row, int generation)
{
    return QStringLiteral(
               "Stem %1 generation %2\tS%1\tgeneration %2\tStem %1\t2\tL,R\tStereo\t2\t%3"
               "\t\t\tO/P#1\t")
        .arg(row)
        .arg(generation)
        .arg(row + 1);
}

// The settings file of a generation, byte for byte: once a layout has been saved it
// also names the layout file.
inline QByteArray settingsContent(int generation, const QString &layoutPath)
{
    QByteArray lines;
    for (const QString &key : settingsKeys())
        lines += key.toUtf8() + '\n' + QByteArray::number(generation) + '\n';
    if (!layoutPath.isEmpty())
        lines += "zrt_absolutepath\n" + layoutPath.toUtf8() + '\n';
    ConfigStore store{QString()};
    store.loadContent(lines);
    return store.content();
}

// The layout file of a generation, byte for byte.
inline QByteArray layoutContent(int generation)
{
    StemTableModel table;
    for (int row = 0; row < layoutRows; ++row)
        table.Rowadd(rowText(row, generation));
    QByteArray content;
    for (const QString &line : LayoutFiles::layoutLines(table, false))
        content += line.toUtf8() + '\n';
    return content;
}

} // namespace saveloop
