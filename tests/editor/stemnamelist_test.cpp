/*
 * Drives the stem name list through the editor fixture: each test sets the editor's stem text,
 * calls its add or delete action, and checks the list's entries and selection. It also checks what
 * the config store holds under the list's key and under that key plus 'lastindex'. A later run is
 * played by a second StemNameList built on the same config from the prefix 'cbstemname' and the
 * number 0, then opened.
 */
#include "tests/editor/editorfixture.h"

using namespace Qt::StringLiterals;

namespace {

using StemNameListTest = EditorFixture;

TEST_F(StemNameListTest, StartsWithTheFourBuiltInEntriesAndNoSelection)
{
    EXPECT_EQ(names.entries(), StemNameList::initialEntries());
    // The same key that a list built from 'cbstemname' and 0 reads, as nextRun below does.
    EXPECT_EQ(names.sn(), u"cbstemname0"_s);
    EXPECT_EQ(names.selectedIndex(), -1);
}

TEST_F(StemNameListTest, AddStoresTheListJoinedByColons)
{
    editor.setStemText(u"Vx, Voice Over"_s);
    // Appended after the four built-in entries, so it lands at index 4 and becomes the selection.
    editor.kstemname_add1();
    EXPECT_EQ(
        config.getstring(u"cbstemname0"_s),
        u"Dx, Dialogue Stem:Mx, Music Stem:Fx, Effects Stem:Comp, Composite:Vx, Voice Over"_s);
    EXPECT_EQ(names.selectedIndex(), 4);
    EXPECT_EQ(config.getint(u"cbstemname0lastindex"_s), 4);

    // Differs from the built-in 'Mx, Music Stem' only in letter case, and the list expects no
    // second copy.
    editor.setStemText(u"MX, MUSIC STEM"_s);
    editor.kstemname_add1();
    EXPECT_EQ(names.entries().size(), 5) << "an entry that is already there is not added";
}

TEST_F(StemNameListTest, AddRefusesALongTextWithoutComma)
{
    editor.setStemText(u"Voice Over"_s);
    editor.kstemname_add1();
    EXPECT_EQ(
        dialogs.messages,
        QStringList{u"No Comma in stem name definitions, the format is  VK-X name,description"_s});
    EXPECT_EQ(names.entries(), StemNameList::initialEntries());
}

TEST_F(StemNameListTest, RemovingTheLastEntryStoresAnEmptyList)
{
    for (const QString &entry : StemNameList::initialEntries()) {
        editor.setStemText(entry);
        editor.kstemname_del1();
    }
    // The key still counts as found although its value is empty.
    EXPECT_EQ(config.getstring(u"cbstemname0"_s), QString());
    EXPECT_TRUE(config.cfound());
    EXPECT_EQ(names.entries().size(), 1) << "the box keeps its entries until a restart";

    // The empty stored string starts the new list from the built-in entries again.
    StemNameList nextRun{config, u"cbstemname"_s, 0};
    nextRun.open();
    EXPECT_EQ(nextRun.entries(), StemNameList::initialEntries());
}

TEST_F(StemNameListTest, RemoveSelectsTheFirstEntryNotTheOldPosition)
{
    // Selecting index 2 first shows that after a delete the selection goes to 0, not to the old
    // place.
    names.select(2);
    editor.setStemText(u"Mx, Music Stem"_s);
    editor.kstemname_del1();
    EXPECT_EQ(names.entries(),
              (QStringList{u"Dx, Dialogue Stem"_s, u"Fx, Effects Stem"_s, u"Comp, Composite"_s}));
    EXPECT_EQ(names.selectedIndex(), 0);
    EXPECT_EQ(config.getint(u"cbstemname0lastindex"_s), 0);
}

TEST_F(StemNameListTest, TheListAndItsSelectionComeBack)
{
    editor.setStemText(u"Vx, Voice Over"_s);
    editor.kstemname_add1();
    // Selecting an entry also puts its text into the editor's stem field.
    names.select(2);
    EXPECT_EQ(editor.stemText(), u"Fx, Effects Stem"_s);

    StemNameList nextRun{config, u"cbstemname"_s, 0};
    nextRun.open();
    EXPECT_EQ(nextRun.entries().last(), u"Vx, Voice Over"_s);
    EXPECT_EQ(nextRun.selectedIndex(), 2);
}

} // namespace
