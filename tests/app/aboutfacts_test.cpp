#include "app/aboutfacts.h"
#include "tests/app/workspaceworld.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(AboutFacts, TheLinesTellTheBuildTheQtTheLicenceAndWhereTheFilesAre)
{
    const struct
    {
        const char *what;
        AboutFacts facts;
        QStringList lines;
    } cases[] = {
        {"a build from a checkout",
         {u"0.2.0"_s, u"2026-12-14"_s, u"9e51a05-dirty"_s, u"6.4.2"_s, u"/home/a/vk-2.ini"_s,
          u"/home/a/Documents"_s},
         {u"vk-layout 0.2.0"_s, u"Built 2026-12-14 from commit 9e51a05-dirty"_s, u"Qt 6.4.2"_s,
          u"Licence: GPL-3.0-or-later"_s,
          u"Settings file: "_s + QDir::toNativeSeparators(u"/home/a/vk-2.ini"_s),
          u"Saved logs folder: "_s + QDir::toNativeSeparators(u"/home/a/Documents"_s)}},
        // A source tarball, a platform with no data folder and no documents folder.
        {"nothing known",
         {u"0.2.0"_s, u"2026-12-14"_s, u"unknown"_s, u"6.5.0"_s, QString(), QString()},
         {u"vk-layout 0.2.0"_s, u"Built 2026-12-14 from commit unknown"_s, u"Qt 6.5.0"_s,
          u"Licence: GPL-3.0-or-later"_s, u"Settings file: none"_s, u"Saved logs folder: none"_s}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        EXPECT_EQ(testCase.facts.lines(), testCase.lines);
    }
}

TEST(AboutFacts, OfAWorkspaceAreThisBuildAndTheFilesItUses)
{
    WorkspaceWorld world;
    world.workspace.open();
    const AboutFacts facts = AboutFacts::of(world.workspace);
    EXPECT_EQ(facts.version, QStringLiteral(VK_EXPECTED_VERSION));
    EXPECT_FALSE(facts.commit.isEmpty());
    EXPECT_EQ(facts.buildDate.size(), 10) << facts.buildDate.toStdString();
    // The Qt the program runs on, not the one it was compiled with.
    EXPECT_EQ(facts.qtVersion, QString::fromLatin1(qVersion()));
    EXPECT_EQ(facts.settingsFile, QDir(world.folder.path()).filePath(u"vk-2.ini"_s));
    // Where the Save… dialogs of the logs start.
    EXPECT_EQ(facts.logsFolder, world.folder.path());
    // Cancelled: the test only asks where it started.
    EXPECT_FALSE(world.workspace.saveCommsLog());
    ASSERT_EQ(world.dialogs.saveRequests.size(), 1);
    EXPECT_EQ(world.dialogs.saveRequests.at(0).initialFolder, facts.logsFolder);
}

} // namespace
