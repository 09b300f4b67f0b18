#include "protocol/transferprogress.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TransferProgress, NamesTheMessageOfHowManyAndTheWholeSecondsLeft)
{
    const struct
    {
        int sent;
        int total;
        qint64 msLeft;
        QString text;
    } cases[] = {
        {120, 289, 8000, u"message 120 of 289, about 8 s left"_s},
        // Any part of a second counts as a whole one: "about 0 s" only at the end.
        {120, 289, 7001, u"message 120 of 289, about 8 s left"_s},
        {1, 60, 2950, u"message 1 of 60, about 3 s left"_s},
        {59, 60, 50, u"message 59 of 60, about 1 s left"_s},
        {60, 60, 0, u"message 60 of 60, about 0 s left"_s},
        {274, 274, -50, u"message 274 of 274, about 0 s left"_s},
        // A table grown during the run: never "of" fewer than went out.
        {12, 10, 0, u"message 12 of 12, about 0 s left"_s},
        // Nothing sent yet, or nothing to send.
        {0, 289, 14450, QString()},
        {0, 0, 0, QString()},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.text.toStdString());
        EXPECT_EQ(transferprogress::text(testCase.sent, testCase.total, testCase.msLeft),
                  testCase.text);
    }
}

} // namespace
