/*
 * Checks how StemEditor edits the stem table: parsing the stem text, adding rows, and splitting
 * stems of more than 16 channels into continuation rows. It covers updating and deleting,
 * numbering tracks per port, the clicks on port, mark and link cells, reading a row back into the
 * panel, and keeping tabs and line ends out of cells. Rows are built with the fixture's addStem
 * and addObjects helpers, and each result is read column by column.
 */
#include "tests/editor/editorfixture.h"
#include "text/channellist.h"

using namespace Qt::StringLiterals;

namespace {

using StemEditorTest = EditorFixture;

TEST_F(StemEditorTest, StemTextNeedsACommaOnceItIsLong)
{
    // Each case gives the typed text, whether Checkstemname accepts it, the text left in the
    // editor afterwards, and whether one message appears.
    const struct
    {
        QString typed;
        bool accepted;
        QString after;
    } cases[] = {
        {u"Dx"_s, true, u"Dx,Dx"_s},
        {u"Dx,Dia"_s, true, u"Dx,Dia"_s},
        {u"Fx, Effects"_s, true, u"Fx, Effects"_s},
        {u"Effects Stem"_s, false, u"Effects Stem"_s},
        {QString(), true, u","_s},
    };
    for (const auto &testCase : cases) {
        dialogs.messages.clear();
        editor.setStemText(testCase.typed);
        EXPECT_EQ(editor.Checkstemname(), testCase.accepted) << testCase.typed.toStdString();
        EXPECT_EQ(editor.stemText(), testCase.after);
        EXPECT_EQ(dialogs.messages.size(), testCase.accepted ? 0 : 1);
    }
}

TEST_F(StemEditorTest, AddWritesTheWholeStemRow)
{
    addStem(u"Dx, Dialogue Stem"_s, 2);
    ASSERT_EQ(table.rowCount(), 1);
    // A 5.1 stem takes 6 tracks from track 1 and links to Stem 1 in both link cells on the first
    // port.
    EXPECT_EQ(table.getrow(0),
              u"Dialogue Stem\tDx\tStem 1\tStem 1\t2\tL,C,R,Ls,Rs,LFE\t5.1\t6\t1\t\t\tO/P#1\t"_s);

    addStem(u"Dx,Dia"_s, 1);
    EXPECT_EQ(table.cell(1, StemTableModel::t_name), u"Dx"_s);
    EXPECT_EQ(table.cell(1, StemTableModel::t_desc), u"Dia"_s);
    // The second stem starts after the first's 6 tracks: 1 + 6 = 7. It is the second stem, so it
    // gets Stem 2.
    EXPECT_EQ(table.cell(1, StemTableModel::t_start), u"7"_s);
    EXPECT_EQ(table.cell(1, StemTableModel::t_vk1), u"Stem 2"_s);

    editor.setStemText(u"Long name without comma"_s);
    // Refused stem text adds no row.
    editor.kadd();
    EXPECT_EQ(table.rowCount(), 2);
}

TEST_F(StemEditorTest, FortyObjectsAddedLastGetTwoContinuationRows)
{
    addStem(u"Mx, Music"_s, 1);
    addObjects(u"Dx, Dialogue"_s, u"O"_s, 40);

    ASSERT_EQ(table.rowCount(), 4);
    // The first row's len holds all 40 channels; its continuation rows hold 16 and the remaining
    // 8.
    EXPECT_EQ(column(StemTableModel::t_len), (QStringList{u"2"_s, u"40"_s, u"16"_s, u"8"_s}));
    EXPECT_EQ(column(StemTableModel::t_index), (QStringList{u"1"_s, u"5"_s, u"6"_s, u"6"_s}));
    EXPECT_EQ(column(StemTableModel::t_name), (QStringList{u"Mx"_s, u"Dx"_s, u"Dx1"_s, u"Dx2"_s}));
    EXPECT_EQ(column(StemTableModel::t_vk1),
              (QStringList{u"Stem 1"_s, u"Stem 2"_s, u"Stem 3"_s, u"Stem 4"_s}));
    EXPECT_EQ(column(StemTableModel::t_vk2), column(StemTableModel::t_vk1));
    // Mx fills tracks 1 to 2, so the objects start at 3. Rows of 16 give 3 + 16 = 19 and 19 + 16 =
    // 35.
    EXPECT_EQ(column(StemTableModel::t_start), (QStringList{u"1"_s, u"3"_s, u"19"_s, u"35"_s}));
    // Continuation rows leave the format and tracks cells empty, take the name with 1 and 2
    // appended, and take the description wrapped in asterisks.
    EXPECT_EQ(column(StemTableModel::t_format), (QStringList{u"Stereo"_s, u"O"_s, {}, {}}));
    EXPECT_EQ(table.cell(2, StemTableModel::t_desc), u"* Dialogue *"_s);
    EXPECT_EQ(table.cell(2, StemTableModel::t_tracks), QString());
    EXPECT_EQ(table.cell(3, StemTableModel::t_port), u"O/P#1"_s);
}

TEST_F(StemEditorTest, UpdatingAStemInTheMiddleInsertsItsContinuationRows)
{
    addStem(u"Dx, Dialogue"_s, 2);
    addStem(u"Mx, Music"_s, 1);
    editor.selectRow(0);
    editor.setStemText(u"Ob, Objects"_s);
    formats.setOqty(u"40"_s);
    formats.Formatkey(TrackFormats::objectsKey);
    editor.updlist();

    EXPECT_EQ(column(StemTableModel::t_name), (QStringList{u"Ob"_s, u"Ob1"_s, u"Ob2"_s, u"Mx"_s}));
    // Continuation rows inserted in the middle get no link cells, and Mx keeps Stem 2.
    EXPECT_EQ(column(StemTableModel::t_vk1), (QStringList{u"Stem 1"_s, {}, {}, u"Stem 2"_s}));
    // 40 objects take tracks 1 to 40 in rows of 16, 16 and 8, so Mx moves to 33 + 8 = 41.
    EXPECT_EQ(column(StemTableModel::t_start), (QStringList{u"1"_s, u"17"_s, u"33"_s, u"41"_s}));

    editor.selectRow(2);
    formats.setOqty(u"10"_s);
    // Updating from a continuation row with 10 objects drops both continuation rows, and Mx
    // renumbers to 1 + 10 = 11.
    editor.updlist();
    EXPECT_EQ(column(StemTableModel::t_name), (QStringList{u"Ob"_s, u"Mx"_s}));
    EXPECT_EQ(column(StemTableModel::t_len), (QStringList{u"10"_s, u"2"_s}));
    EXPECT_EQ(column(StemTableModel::t_start), (QStringList{u"1"_s, u"11"_s}));
}

TEST_F(StemEditorTest, LongUserListsLoseTheirContinuationRowsToo)
{
    formats.Formatkey(0);
    useChannelList(20);
    editor.setStemText(u"Bg, Backgrounds"_s);
    editor.kadd();
    addStem(u"Mx, Music"_s, 1);
    ASSERT_EQ(column(StemTableModel::t_name), (QStringList{u"Bg"_s, u"Bg1"_s, u"Mx"_s}));

    // Each pass selects the continuation row, calls Readstem(0), sets a 20-channel list and
    // updates. Two passes must still leave exactly one continuation row, of 20 - 16 = 4 channels.
    for (int update = 0; update < 2; ++update) {
        editor.selectRow(1);
        editor.Readstem(0);
        useChannelList(20);
        editor.updlist();
    }
    EXPECT_EQ(column(StemTableModel::t_name), (QStringList{u"Bg"_s, u"Bg1"_s, u"Mx"_s}));
    EXPECT_EQ(column(StemTableModel::t_len), (QStringList{u"20"_s, u"4"_s, u"2"_s}));

    editor.selectRow(1);
    // Deleting from the continuation row removes both of Bg's rows.
    editor.deletecurrentstem();
    EXPECT_EQ(column(StemTableModel::t_name), QStringList{u"Mx"_s});
}

TEST_F(StemEditorTest, SixteenChannelsFitOneRow)
{
    formats.Formatkey(0);
    useChannelList(16);
    editor.setStemText(u"A, Sixteen"_s);
    editor.kadd();
    EXPECT_EQ(table.rowCount(), 1);

    // 17 channels need one continuation row of 1 channel. It starts at 17 + 16 = 33, because B
    // starts at 17 after A's 16.
    useChannelList(17);
    editor.setStemText(u"B, Seventeen"_s);
    editor.kadd();
    EXPECT_EQ(column(StemTableModel::t_len), (QStringList{u"16"_s, u"17"_s, u"1"_s}));
    EXPECT_EQ(column(StemTableModel::t_start), (QStringList{u"1"_s, u"17"_s, u"33"_s}));
}

TEST_F(StemEditorTest, ChannelCountFollowsTheCommas)
{
    const struct
    {
        QString list;
        int count;
    } cases[] = {{QString(), 0}, {u"M"_s, 1},    {u"L,R"_s, 2},
                 {u"L,R,"_s, 2}, {u"L,,R"_s, 3}, {u",L"_s, 2}};
    // Empty text has no channels; otherwise the count is one more than the commas, except that a
    // trailing comma adds none.
    for (const auto &testCase : cases)
        EXPECT_EQ(channellist::channelCount(testCase.list), testCase.count)
            << testCase.list.toStdString();
}

TEST_F(StemEditorTest, UpdateAndDeleteNeedASelectedRow)
{
    addStem(u"Dx, Dialogue"_s, 2);
    // With no row selected, update and delete each show one message and change nothing.
    editor.selection().clearSelection();
    editor.updlist();
    editor.deletecurrentstem();
    EXPECT_EQ(dialogs.messages,
              (QStringList{u"Select Stem to update"_s, u"Select Stem to delete"_s}));
    EXPECT_EQ(table.rowCount(), 1);
}

TEST_F(StemEditorTest, DeleteFromAContinuationRowRemovesTheWholeStem)
{
    addObjects(u"Ob, Objects"_s, u"O"_s, 40);
    addStem(u"Mx, Music"_s, 1);
    editor.selectRow(2);
    // Row 2 is Ob's last continuation row; all three Ob rows go.
    editor.deletecurrentstem();
    EXPECT_EQ(column(StemTableModel::t_name), QStringList{u"Mx"_s});
    // Mx keeps the start of 41 it got behind the 40 objects, because deleting does not renumber.
    EXPECT_EQ(table.cell(0, StemTableModel::t_start), u"41"_s) << "delete does not renumber";
}

TEST_F(StemEditorTest, ClearingEmptiesTheTableOrOneRow)
{
    addObjects(u"Ob, Objects"_s, u"O"_s, 20);
    addStem(u"Mx, Music"_s, 1);
    editor.selectRow(1);
    // Row 1 is Ob's continuation row; after the clear the table holds rows named Ob and Mx.
    editor.clearSelected();
    EXPECT_EQ(column(StemTableModel::t_name), (QStringList{u"Ob"_s, u"Mx"_s}));

    layout.setCbop2(true);
    // kclear empties the table and also turns Two Protools off.
    editor.kclear();
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_FALSE(layout.cbop2());
}

TEST_F(StemEditorTest, TracksAreNumberedPerPortInTableOrder)
{
    addStem(u"A, One"_s, 1);
    editor.selectPort2(true);
    addStem(u"B, Two"_s, 2);
    EXPECT_TRUE(layout.cbop2());
    editor.selectPort2(false);
    addObjects(u"C, Three"_s, u"O"_s, 40);
    editor.selectPort2(true);
    addStem(u"D, Four"_s, 0);

    // Each port numbers its own tracks in table order. On the first port, A (stereo) takes 1 to 2
    // and C's 40 objects start at 3, 19 and 35. On the second, B (5.1) takes 1 to 6 and D starts
    // at 7.
    EXPECT_EQ(column(StemTableModel::t_port),
              (QStringList{u"O/P#1"_s, u"O/P#2 (I/P)"_s, u"O/P#1"_s, u"O/P#1"_s, u"O/P#1"_s,
                           u"O/P#2 (I/P)"_s}));
    EXPECT_EQ(column(StemTableModel::t_start),
              (QStringList{u"1"_s, u"1"_s, u"3"_s, u"19"_s, u"35"_s, u"7"_s}));
    // Choosing the second port also stores "true" under mcnformat in config.
    EXPECT_EQ(config.getstring(u"mcnformat"_s), u"true"_s);
}

TEST_F(StemEditorTest, ALenAbove16CountsSixteen)
{
    table.Rowadd(u"Big\tBg\t\t\t0\t\tMono\t20\t\t\t\tO/P#1\t"_s);
    table.Rowadd(u"* Big *\tBg1\t\t\t6\t\t\t4\t\t\t\tO/P#1\t"_s);
    table.Rowadd(u"Odd\tOd\t\t\t0\t\tMono\t99\t\t\t\to/p#1\t"_s);
    table.Rowadd(u"Next\tNx\t\t\t0\t\tMono\t1\t\t\t\tO/P#1\t"_s);
    // A len above 16 moves the next start by only 16: 1 + 16 = 17, 17 + 4 = 21, 21 + 16 = 37.
    // Odd's port, written "o/p#1" in lower case, still counts as the first port.
    editor.numbertracks(StemTableModel::port1());
    EXPECT_EQ(column(StemTableModel::t_start), (QStringList{u"1"_s, u"17"_s, u"21"_s, u"37"_s}));
}

TEST_F(StemEditorTest, NumberingNeverOverflowsOnLengthsFromAFile)
{
    table.Rowadd(u"Neg\tNg\t\t\t0\t\tMono\t-2147483648\t\t\t\tO/P#1\t"_s);
    table.Rowadd(u"Neg\tNg\t\t\t0\t\tMono\t-2147483648\t\t\t\tO/P#1\t"_s);
    table.Rowadd(u"Next\tNx\t\t\t0\t\tMono\t1\t\t\t\tO/P#1\t"_s);
    editor.numbertracks(StemTableModel::port1());
    // Starts are summed beyond the int range: 1 - 2147483648 = -2147483647, and subtracting
    // 2147483648 again gives -4294967295 with no wrap-around.
    EXPECT_EQ(column(StemTableModel::t_start),
              (QStringList{u"1"_s, u"-2147483647"_s, u"-4294967295"_s}));
}

TEST_F(StemEditorTest, PortClickMovesTheStemAndTurnsOnTwoProtools)
{
    addStem(u"Dx, Dialogue"_s, 2);
    addStem(u"Mx, Music"_s, 1);

    // Mx is alone on the second port, so it starts at 1. Moving it back puts it after Dx's 6
    // tracks, at 7.
    editor.lbstem_CellClick(1, StemTableModel::t_port);
    EXPECT_EQ(table.cell(1, StemTableModel::t_port), u"O/P#2 (I/P)"_s);
    EXPECT_EQ(table.cell(1, StemTableModel::t_start), u"1"_s);
    EXPECT_TRUE(layout.cbop2());
    EXPECT_TRUE(editor.port2Selected());

    editor.lbstem_CellClick(1, StemTableModel::t_port);
    EXPECT_EQ(table.cell(1, StemTableModel::t_port), u"O/P#1"_s);
    EXPECT_EQ(table.cell(1, StemTableModel::t_start), u"7"_s);
    EXPECT_TRUE(layout.cbop2()) << "Two Protools stays on";
    EXPECT_EQ(table.rowCount(), 2);
}

TEST_F(StemEditorTest, PortClickOnAContinuationRowIsRefused)
{
    addObjects(u"Ob, Objects"_s, u"O"_s, 20);
    const QString before = table.getrow(1);
    // A port click on a continuation row is refused with a message, yet the row stays selected and
    // Two Protools stays off.
    editor.lbstem_CellClick(1, StemTableModel::t_port);
    EXPECT_EQ(dialogs.messages, QStringList{u"Must be start of stem"_s});
    EXPECT_EQ(table.getrow(1), before);
    EXPECT_EQ(editor.selectedRow(), 1);
    EXPECT_FALSE(layout.cbop2());
}

TEST_F(StemEditorTest, SafeAndPrintMasterClicksToggleAndStayBold)
{
    addObjects(u"Ob, Objects"_s, u"O"_s, 20);
    // A mark click applies only to the clicked row, even within one stem: S.Safe on row 0, PM on
    // its continuation row.
    editor.lbstem_CellClick(0, StemTableModel::t_ssafe);
    editor.lbstem_CellClick(1, StemTableModel::t_pmast);
    EXPECT_EQ(table.cell(0, StemTableModel::t_ssafe), u"S.Safe"_s);
    EXPECT_EQ(table.cell(1, StemTableModel::t_ssafe), QString()) << "marks are per row";
    EXPECT_EQ(table.cell(1, StemTableModel::t_pmast), u"PM"_s);

    // A second click clears the mark, but the cell stays bold.
    editor.lbstem_CellClick(0, StemTableModel::t_ssafe);
    EXPECT_EQ(table.cell(0, StemTableModel::t_ssafe), QString());
    EXPECT_TRUE(table.cellBold(0, StemTableModel::t_ssafe));
}

TEST_F(StemEditorTest, ClickOnAContinuationRowDisablesUpdate)
{
    addObjects(u"Ob, Objects"_s, u"O"_s, 20);
    // Update is disabled while a continuation row is selected and enabled again by a click on a
    // stem's first row.
    editor.lbstem_CellClick(1, StemTableModel::t_desc);
    EXPECT_FALSE(editor.updateEnabled());
    editor.lbstem_CellClick(0, StemTableModel::t_len);
    EXPECT_TRUE(editor.updateEnabled());
}

TEST_F(StemEditorTest, ReadingARowFillsThePanel)
{
    addObjects(u"Ob, Objects"_s, u"Ch"_s, 24);
    addStem(u"Dx, Dialogue"_s, 2);
    formats.setOqty(u"3"_s);

    // The panel takes its values from the clicked row: the stem text is rejoined without a blank
    // after the comma, and the object count is read from the row, replacing the 3 set above. The
    // 24-channel track list is rebuilt from that count.
    editor.lbstem_CellClick(0, StemTableModel::t_name);
    EXPECT_EQ(editor.stemText(), u"Ob,Objects"_s);
    EXPECT_EQ(formats.litKey(), TrackFormats::objectsKey);
    EXPECT_EQ(formats.pfix(), u"Ch"_s);
    EXPECT_EQ(formats.oqty(), u"24"_s);
    EXPECT_EQ(channellist::channelCount(formats.trkfmt()), 24);

    // Row 2 is Dx, since Ob's 24 channels fill rows 0 and 1; its format key 2 gives 5.1 and its
    // track list.
    editor.lbstem_CellClick(2, StemTableModel::t_name);
    EXPECT_EQ(formats.litKey(), 2);
    EXPECT_EQ(formats.sformat(), u"5.1"_s);
    EXPECT_EQ(formats.trkfmt(), u"L,C,R,Ls,Rs,LFE"_s);
}

TEST_F(StemEditorTest, TabsAndLineEndsNeverReachACell)
{
    formats.Formatkey(1);
    formats.setTrkfmt(u"L\t,R\n"_s);
    // Tabs, CR and LF each become a blank, and blanks at the ends of a cell are trimmed:
    // "Dia\r\nlogue" turns into "Dia  logue".
    editor.setStemText(u"Dx\t, Dia\r\nlogue"_s);
    editor.kadd();
    EXPECT_EQ(table.cell(0, StemTableModel::t_name), u"Dx"_s);
    EXPECT_EQ(table.cell(0, StemTableModel::t_desc), u"Dia  logue"_s);
    // A line end at the end of the list became a blank at the edge, which a file would lose.
    EXPECT_EQ(table.cell(0, StemTableModel::t_tracks), u"L ,R"_s);
    // The row still has exactly 12 tabs, one between each pair of its 13 cells.
    EXPECT_EQ(table.getrow(0).count(u'\t'), 12);
}

} // namespace
