/*
 * Checks that textlines::splitLines and splitLineViews split a text the same way. LF, CR and CR LF
 * each end one line, so LF CR ends two, and a line end at the very end opens no empty last line.
 * maxLines caps how many lines come back, with allLines meaning no cap and 0 meaning none.
 */
#include "text/textlines.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(TextLines, EveryLineEndSplitsOnceAndALimitStopsEarly)
{
    const struct
    {
        QString text;
        qsizetype maxLines;
        QStringList lines;
    } cases[] = {
        {u""_s, textlines::allLines, {}},
        {u"one"_s, textlines::allLines, {u"one"_s}},
        {u"one\n"_s, textlines::allLines, {u"one"_s}},
        {u"one\r\ntwo\rthree\nfour"_s,
         textlines::allLines,
         {u"one"_s, u"two"_s, u"three"_s, u"four"_s}},
        // LF CR is two line ends, CR LF one.
        {u"a\n\rb\r\n\r\nc"_s, textlines::allLines, {u"a"_s, u""_s, u"b"_s, u""_s, u"c"_s}},
        {u"\n\n"_s, textlines::allLines, {u""_s, u""_s}},
        {u"one\ntwo\nthree\n"_s, 2, {u"one"_s, u"two"_s}},
        {u"one\ntwo"_s, 0, {}},
        {u"one\ntwo"_s, 5, {u"one"_s, u"two"_s}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.text.toStdString());
        EXPECT_EQ(textlines::splitLines(test.text, test.maxLines), test.lines);
        const QList<QStringView> views = textlines::splitLineViews(test.text, test.maxLines);
        // ASSERT ends the case on a size mismatch, before at() could read past the end of the
        // shorter list.
        ASSERT_EQ(views.size(), test.lines.size());
        for (qsizetype line = 0; line < views.size(); ++line)
            EXPECT_EQ(views.at(line).toString(), test.lines.at(line));
    }
}
