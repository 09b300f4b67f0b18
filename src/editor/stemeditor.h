#pragma once

#include <QItemSelectionModel>
#include <QObject>
#include <QString>

#include <optional>

class DialogProvider;
class StemLayout;
class StemNameList;
class StemSlotChooser;
class StemTableModel;
class TrackFormats;

// The "Add/Modify Stem" panel, the output ports and the table clicks: writes the
// panel into stem rows (with continuation rows beyond 16 tracks), reads a row back
// into the panel and numbers every row's tracks per output port.
class StemEditor final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StemEditor)

public:
    static constexpr int tracksPerRow = 16;

    StemEditor(StemLayout &layout, TrackFormats &formats, StemNameList &names,
               StemSlotChooser &slotChooser, DialogProvider &dialogs, QObject *parent = nullptr);

    // The selection of the stem table, shared with its view.
    QItemSelectionModel &selection() { return m_selection; }
    int selectedRow() const;
    void selectRow(int row);

    // The stem text of the name box: name, comma, description.
    QString stemText() const { return m_stemText; }
    void setStemText(const QString &text);

    // The port buttons: true while "O/P#2 (I/P)" is selected.
    bool port2Selected() const { return m_port2Selected; }
    void selectPort2(bool selected);
    bool updateEnabled() const { return m_updateEnabled; }

    bool Checkstemname();
    void kadd();
    void Updatestem(int row);
    void Readstem(int row);
    void updlist();
    void deletecurrentstem();
    void kclear();
    void clearSelected();
    void kstemname_add1();
    void kstemname_del1();
    void lbstem_CellClick(int row, int column);
    void numbertracks(const QString &port);
    // Both ports in one pass over the table.
    void numberAllTracks();
    // "Two Protools" on or off, as one step of the user's; nothing while edits are held.
    void setTwoProtools(bool on);

signals:
    void changed();

private:
    void clickCell(int row, int column);
    void removeContinuationRows(int stemRow);
    void numberTracks(const QStringList &ports);
    // The selected row's stem without its continuation rows; a message when none is.
    std::optional<int> takeSelectedStem(const QString &noSelectionMessage);

    StemLayout &m_layout;
    StemTableModel &m_table;
    TrackFormats &m_formats;
    StemNameList &m_names;
    StemSlotChooser &m_slotChooser;
    DialogProvider &m_dialogs;
    QItemSelectionModel m_selection;
    QString m_stemText;
    bool m_port2Selected = false;
    bool m_updateEnabled = true;
};
