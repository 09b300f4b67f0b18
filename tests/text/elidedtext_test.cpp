/*
 * Checks elidedtext::elided against a table of texts and limits. A text that fits comes back
 * unchanged, and a longer one is cut so that it ends in an ellipsis. The clef lies outside the BMP
 * and takes two UTF-16 units, and it is dropped whole rather than split.
 */
#include "text/elidedtext.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ElidedText, ALongTextEndsInAnEllipsisWithinItsLengthAndNoCharacterIsCut)
{
    const QString clef = u"\U0001D11E"_s;
    const struct
    {
        QString text;
        qsizetype maxLength;
        QString shown;
    } cases[] = {
        {u""_s, 4, u""_s},
        {u"four"_s, 4, u"four"_s},
        {u"fives"_s, 4, u"fiv…"_s},
        {u"abc"_s, 1, u"…"_s},
        {u"abc"_s, 0, u"…"_s},
        {u"abc"_s, -3, u"…"_s},
        {u"ab"_s + clef + u"cd"_s, 4, u"ab…"_s},
        {u"ab"_s + clef + u"cd"_s, 5, u"ab"_s + clef + u"…"_s},
        {clef + clef, 2, u"…"_s},
        {u"Ölmühle, Straße"_s, 7, u"Ölmühl…"_s},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.text.toStdString() + " in " + std::to_string(test.maxLength));
        const QString shown = elidedtext::elided(test.text, test.maxLength);
        EXPECT_EQ(shown, test.shown);
        // A limit of 0 or below still gives the one-character ellipsis, so the size is held to at
        // least 1 rather than to the limit.
        EXPECT_LE(shown.size(), std::max<qsizetype>(test.maxLength, 1));
    }
}
