/*
 * Runs the vk-layout-cli tool, at the path given by the VK_LAYOUT_CLI build definition, as a child
 * process and checks its check command. The checks cover the exit status, the findings printed one
 * per line with a summary line last, and the summary object of --json. They also cover how file
 * names with placeholders or control characters are printed, and status 2 for a missing file or a
 * wrong command line.
 */
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct ToolRun
{
    int status = -1;
    QString out;
    QString err;
};

// Waits up to ten seconds for the tool. A timeout fails the EXPECT, but the run is still returned
// with whatever the process has given.
ToolRun runTool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(VK_LAYOUT_CLI), arguments);
    EXPECT_TRUE(tool.waitForFinished(10000));
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}

TEST(CliCheck, FindingsOneALineAndTheExitStatusSaysWhetherTheLayoutCanBeWritten)
{
    QTemporaryDir folder;
    struct Case
    {
        const char *what;
        QByteArray content;
        int status;
        QStringList findings;
    };
    // Each case expects status 0 only when it has no findings, and 1 otherwise.
    const QList<Case> cases{
        {"a layout that can be written",
         "[Stem]\nDialogue\tDx\tStem 1\t\t1\tL,R\tStereo\t2\t1\t\t\tO/P#1\n",
         0,
         {}},
        {"an empty layout", "", 1, {u"No Stems defined"_s}},
        {"a slot the units do not have",
         "[Stem]\nDialogue\tDx\tStem 99\t\t1\tL,R\tStereo\t2\t1\t\t\tO/P#1\n",
         1,
         {u"Row 1 (Dx): \"Stem 99\" in VK #1 is not a stem slot from 1 to 16."_s}},
        {"two findings in two rows",
         "[Stem]\nDialogue\tDx\tStem 0\t\t1\tL,R\tStereo\t2\t1\t\t\tO/P#1\n"
         "Music\tMx\t\tStem 17\t1\tL,R\tStereo\t2\t3\t\t\tO/P#1\n",
         1,
         {u"Row 1 (Dx): \"Stem 0\" in VK #1 is not a stem slot from 1 to 16."_s,
          u"Row 2 (Mx): \"Stem 17\" in VK #2 is not a stem slot from 1 to 16."_s}},
        {"a stem named with placeholders and a control character",
         "[Stem]\nDialogue\tD%1x%2\x1b\tStem 1\t\t1\tL,R\tStereo\t2\t0\t\t\tO/P#1\n",
         1,
         {u"Row 1 (D%1x%2\\x1b): its tracks 0 to 1 are not all tracks of its port, which has "
          "tracks 1 to 128."_s,
          u"Row 1 (D%1x%2\\x1b): its names hold \"\\x1b\" (U+001B), which the units cannot "
          "show; names take only the letters, digits and signs of plain ASCII."_s}},
    };
    for (const Case &test : cases) {
        // Every case rewrites the same file, truncating what the previous case left.
        const QString path = folder.filePath(u"layout.zrt"_s);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(test.content);
        file.close();
        const ToolRun run = runTool({u"check"_s, path});
        EXPECT_EQ(run.status, test.status) << test.what;
        EXPECT_EQ(run.err, QString()) << test.what;
        // Empty lines are dropped. The last line left is the summary, so it is removed and the
        // remaining lines are the findings.
        QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty()) << test.what;
        lines.removeLast();
        EXPECT_EQ(lines, test.findings) << test.what;

        const ToolRun json = runTool({u"check"_s, u"--json"_s, path});
        EXPECT_EQ(json.status, test.status) << test.what;
        // The JSON output must end with the findings count closing both objects.
        EXPECT_TRUE(json.out.endsWith(u"\"findings\":%1}}\n"_s.arg(test.findings.size())))
            << test.what << json.out.toStdString();
    }
}

TEST(CliCheck, AFileNameIsPrintedAsItIsWithItsControlCharactersEscaped)
{
    QTemporaryDir folder;
    struct Case
    {
        QString name;
        QString shown;
    };
    // Placeholders such as %1 must be printed literally and never filled in.
    QList<Case> cases{
        {u"a%1.zrt"_s, u"a%1.zrt"_s},
        {u"%2%1.zrt"_s, u"%2%1.zrt"_s},
    };
#ifndef Q_OS_WIN
    // Windows file names hold no control characters.
    cases.append({{u"esc\x1b[2J.zrt"_s, u"esc\\x1b[2J.zrt"_s},
                  {u"line\nbreak.zrt"_s, u"line\\nbreak.zrt"_s},
                  {u"tab\t%1.zrt"_s, u"tab\\t%1.zrt"_s},
                  {u"del\x7f.zrt"_s, u"del\\x7f.zrt"_s}});
#endif
    for (const Case &test : cases) {
        const QString path = folder.filePath(test.name);
        const QString shownPath = folder.filePath(test.shown);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << test.shown.toStdString();
        file.write("[Stem]\nDialogue\tDx\tStem 99\t\t1\tL,R\tStereo\t2\t1\t\t\tO/P#1\n");
        file.close();

        const ToolRun run = runTool({u"check"_s, path});
        EXPECT_EQ(run.status, 1) << test.shown.toStdString();
        // Control characters in the path are shown as escapes such as \x1b, \n, \t and \x7f, and
        // the summary ends the output.
        EXPECT_TRUE(run.out.endsWith(u"\n"_s + shownPath + u": 1 findings\n"_s))
            << run.out.toStdString();

        const ToolRun json = runTool({u"check"_s, u"--json"_s, path});
        const QStringList lines = json.out.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty()) << test.shown.toStdString();
        // In JSON the file is given as the raw path, since JSON does its own escaping.
        EXPECT_EQ(QJsonDocument::fromJson(lines.last().toUtf8()).object(),
                  (QJsonObject{{u"result"_s, QJsonObject{{u"file"_s, path}, {u"findings"_s, 1}}}}))
            << json.out.toStdString();

        // Without findings the file name ends the line.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Stem]\nDialogue\tDx\tStem 1\t\t1\tL,R\tStereo\t2\t1\t\t\tO/P#1\n");
        file.close();
        // A layout with no findings prints only the path followed by " can be written".
        EXPECT_EQ(runTool({u"check"_s, path}).out, shownPath + u" can be written\n"_s);
    }
}

TEST(CliCheck, AMissingFileOrAWrongCommandLineEndsWithStatusTwo)
{
    // A file that cannot be read gives status 2, and the error output names the path.
    const ToolRun missing = runTool({u"check"_s, u"/nonexistent/layout.zrt"_s});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.err.contains(u"/nonexistent/layout.zrt"_s));
    const ToolRun wrong = runTool({u"check"_s});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(wrong.err.contains(u"Usage: vk-layout-cli COMMAND"_s));
    // --help is not an error and exits with status 0.
    EXPECT_EQ(runTool({u"check"_s, u"--help"_s}).status, 0);
}

} // namespace
