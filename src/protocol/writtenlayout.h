#pragma once

#include <QByteArray>

#include <array>
#include <optional>

class StemTableModel;

// What a unit holds once a table has been written to it, as the write's messages carry
// it (names cut and filled as on the wire, continuation rows as rows of their own), and
// the group-D replies such a unit gives to the read's requests. A read of a unit that
// holds the written layout fills a table exactly as readInto() does.
class WrittenLayout
{
public:
    static constexpr int rows = 16;
    static constexpr int tracksPerRow = 16;
    static constexpr int nameEntries = 256;

    WrittenLayout(const StemTableModel &table, bool secondPort);

    // The reply, checksum included, to one read request (checksum or not); nothing when
    // the unit holds nothing to answer it with.
    std::optional<QByteArray> reply(QByteArrayView request) const;
    // Every request of a read, in the order the read sends them.
    static QList<QByteArray> readRequests();
    // What the read's replies make of an empty table.
    void readInto(StemTableModel &table) const;

private:
    std::optional<int> rowOfTrack(int track) const;
    bool rowMarked(int row, const QByteArray &bitmap) const;
    QByteArray rowFlags(const QByteArray &bitmap) const;

    std::array<QByteArray, rows> m_tracks;
    std::array<QByteArray, nameEntries> m_stemNames;
    std::array<QByteArray, nameEntries> m_trackNames;
    QByteArray m_safe;
    QByteArray m_printMaster;
};
