#pragma once

#include <QByteArray>
#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <memory>

class QLocale;
class QTextDocument;
class StemTableModel;

// The layout as the stage hands it around: per output port, one line for each recorder
// track, in the table's order, with its stem, name, format, marks and slots.
class TrackSheet
{
public:
    struct Track
    {
        QString port;
        // Empty when the row's "Start Track" is no number.
        QString number;
        QString stem;
        QString trackName;
        QString format;
        bool safe = false;
        bool printMaster = false;
        QString slot1;
        QString slot2;
    };

    explicit TrackSheet(const StemTableModel &table);

    // The ports that have tracks: "O/P#1" and "O/P#2 (I/P)" first, then any other port
    // text a file brought, in the order they appear.
    const QStringList &ports() const { return m_ports; }
    const QList<Track> &tracks() const { return m_tracks; }

    // Every track a line, after a heading line, for the spreadsheet of `locale`: UTF-8
    // with a byte-order mark, fields separated by csvSeparator(locale) and quoted where
    // they must be, lines ended by CR LF.
    QByteArray csv(const QLocale &locale) const;
    // A semicolon where the locale writes decimals with a comma, which its spreadsheets
    // then take for the list separator; a comma elsewhere.
    static char csvSeparator(const QLocale &locale);
    // Letter in the United States and Canada, A4 elsewhere.
    static QPageSize::PageSizeId paperSize(const QLocale &locale);

    // The printable sheet: the file's name, the date and "Two Protools", then each port
    // on a page of its own with its tracks in a table whose heading repeats on every
    // page. Cells are cut to a length a page can show.
    std::unique_ptr<QTextDocument> document(const QString &fileName, const QString &date,
                                            bool twoProtools) const;

    static QStringList csvHeadings();

private:
    // The tracks a row's safe or print-master mark covers on its port.
    struct MarkedTracks
    {
        QString port;
        qint64 first = 0;
        qint64 last = 0;
        bool safe = false;
        bool printMaster = false;
    };

    void addRow(const StemTableModel &table, int row, QList<MarkedTracks> &marks);

    QStringList m_ports;
    QList<Track> m_tracks;
};
