/*
 * Checks what CliOutput writes to two temporary C streams, in plain text and in JSON. In plain
 * text, results go to standard output and messages to standard error, with control characters
 * shown as escapes. In JSON, each call writes one object per line to standard output and keeps the
 * text as given. The progress bar is drawn on standard error only when that stream is taken for a
 * terminal, and it becomes a progress object in JSON.
 */
#include "cli/clioutput.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct FileCloser
{
    // The deleter closes each temporary stream when its owner goes out of scope.
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using TemporaryFile = std::unique_ptr<std::FILE, FileCloser>;

// It flushes first so buffered writes reach the file, then rewinds and reads to the end. tmpfile
// opens the stream for update, so the same handle can read back what was written.
QString writtenTo(std::FILE *file)
{
    std::fflush(file);
    std::rewind(file);
    QByteArray bytes;
    char buffer[256];
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, file))
        bytes.append(buffer, qsizetype(read));
    return QString::fromUtf8(bytes);
}

// What one output writes to standard output and standard error.
struct Written
{
    QString out;
    QString err;
};

// `terminal`: whether standard error is taken for a terminal.
Written run(bool json, const std::function<void(CliOutput &)> &write, bool terminal = false)
{
    const TemporaryFile out(std::tmpfile());
    const TemporaryFile err(std::tmpfile());
    // tmpfile can return null, and this check makes that fail the test.
    EXPECT_TRUE(out && err);
    CliOutput output(json, out.get(), err.get(), terminal);
    write(output);
    // Both streams are read back while still open, and they are closed when out and err leave
    // scope.
    return {writtenTo(out.get()), writtenTo(err.get())};
}

TEST(CliOutput, PlainTextShowsControlCharactersAsEscapesAndJsonKeepsTheText)
{
    const struct
    {
        const char *what;
        QString name;
        QString shown;
    } cases[] = {
        {"placeholders", u"a%1.zrt"_s, u"a%1.zrt"_s},
        {"placeholders out of order", u"%2 and %1"_s, u"%2 and %1"_s},
        {"an escape sequence", u"Stage\x1b[31mRed"_s, u"Stage\\x1b[31mRed"_s},
        {"a line feed", u"Two\nLines"_s, u"Two\\nLines"_s},
        {"a carriage return", u"Over\rwritten"_s, u"Over\\rwritten"_s},
        {"a tab", u"Tab\tName"_s, u"Tab\\tName"_s},
        {"a null character", QStringView(u"A\0B", 3).toString(), u"A\\x00B"_s},
        {"a bell and a backspace", u"\a\b"_s, u"\\x07\\x08"_s},
        {"the unit separator", u"\x1f"_s, u"\\x1f"_s},
        {"DEL", u"Del\x7f"_s, u"Del\\x7f"_s},
        {"C1 controls", u"\u0080\u009b2J\u009f"_s, u"\\x80\\x9b2J\\x9f"_s},
        {"letters beyond ASCII", u"Bühne\u00a0€"_s, u"Bühne\u00a0€"_s},
        {"a backslash", u"C:\\x1b"_s, u"C:\\x1b"_s},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const QJsonObject object{{u"name"_s, testCase.name}};
        const Written plain = run(false, [&](CliOutput &output) {
            output.result(testCase.name, object);
            output.resultColumns({u"master"_s, testCase.name, u"port 1"_s}, object);
            output.message(u"Unit: "_s + testCase.name);
            output.messageLines({u"First line"_s, testCase.name});
        });
        // Plain resultColumns joins the cells with tabs and escapes each cell on its own. result
        // and resultColumns each end with a line feed.
        EXPECT_EQ(plain.out, testCase.shown + u"\nmaster\t"_s + testCase.shown + u"\tport 1\n"_s);
        // messageLines writes one line per entry to standard error, after the message line.
        EXPECT_EQ(plain.err,
                  u"Unit: "_s + testCase.shown + u"\nFirst line\n"_s + testCase.shown + u"\n"_s);

        const Written json = run(true, [&](CliOutput &output) {
            output.result(testCase.name, object);
            output.resultColumns({u"master"_s, testCase.name}, object);
            output.message(testCase.name);
            output.messageLines({u"First line"_s, testCase.name});
        });
        // In JSON nothing reaches standard error. The four lines are two results, one message and
        // the joined message lines.
        EXPECT_TRUE(json.err.isEmpty());
        const QStringList lines = json.out.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 4) << json.out.toStdString();
        for (const QString &line : lines.first(2))
            EXPECT_EQ(QJsonDocument::fromJson(line.toUtf8()).object(), object);
        EXPECT_EQ(QJsonDocument::fromJson(lines.at(2).toUtf8()).object(),
                  (QJsonObject{{u"message"_s, testCase.name}}));
        // messageLines becomes a single message whose lines are joined with a line feed.
        EXPECT_EQ(QJsonDocument::fromJson(lines.at(3).toUtf8()).object(),
                  (QJsonObject{{u"message"_s, u"First line\n"_s + testCase.name}}));
    }
}

TEST(CliOutput, TheProgressBarCarriesTheWindowsWordsOnATerminalOnly)
{
    const auto transfer = [](CliOutput &output) {
        output.progress(u"write"_s, 1, 20, 950);
        // The same again draws nothing new.
        output.progress(u"write"_s, 1, 20, 950);
        // The expected lines show the remaining time rounded up to whole seconds: 950 gives about
        // 1 s and 9001 gives about 10 s. 1 of 20 is 5 % and fills 1 of the 30 cells, and 10 of 20
        // fills 15.
        output.progress(u"write"_s, 10, 20, 9001);
        output.progress(u"write"_s, 20, 20, 0);
        output.endProgress();
        output.result(u"Written: a.zrt"_s, {});
    };
    const Written terminal = run(false, transfer, true);
    const QString first =
        u"write [#.............................]   5 %  message 1 of 20, about 1 s left"_s;
    const QString middle =
        u"write [###############...............]  50 %  message 10 of 20, about 10 s left"_s;
    // Shorter than the line before: blanks cover the rest of it.
    const QString last = u"write [##############################] 100 %  message 20 of 20, about "
                         "0 s left"_s.leftJustified(middle.size());
    // Each redraw starts with a carriage return to go back over the line, and endProgress ends the
    // bar with its one line feed.
    EXPECT_EQ(terminal.err, u"\r"_s + first + u"\r"_s + middle + u"\r"_s + last + u"\n"_s);
    EXPECT_EQ(terminal.out, u"Written: a.zrt\n"_s);

    // A file or a pipe gets no bar.
    const Written piped = run(false, transfer, false);
    EXPECT_EQ(piped.err, QString());
    EXPECT_EQ(piped.out, u"Written: a.zrt\n"_s);

    const Written json = run(true, transfer, true);
    EXPECT_TRUE(json.err.isEmpty());
    const QStringList lines = json.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << json.out.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(lines.at(1).toUtf8()).object(),
              (QJsonObject{{u"progress"_s, QJsonObject{{u"phase"_s, u"write"_s},
                                                       {u"percent"_s, 50},
                                                       {u"message"_s, 10},
                                                       {u"messages"_s, 20},
                                                       {u"secondsLeft"_s, 10}}}}));
}

} // namespace
