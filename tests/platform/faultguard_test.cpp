/*
 * Exercises FaultGuard, which runs callables and reports any std::out_of_range to its
 * DialogProvider as one fixed message, while other exceptions are dropped without a message and do
 * not escape. Tests drive it directly through run, and through guard-wrapped slots connected to Qt
 * signals that carry more arguments than the slot takes. ScriptedDialogs records each shown
 * message, so the tests can compare both the text and the count of reports.
 */
#include "platform/faultguard.h"
#include "tests/support/scripteddialogs.h"

#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A sender of the kinds of signals the program's handlers are connected to.
class Source final : public QObject
{
    Q_OBJECT

signals:
    void toggled(bool on);
    void texted(const QString &text, int position);
};

class FaultGuardTest : public ::testing::Test
{
protected:
    ScriptedDialogs dialogs;
    // Declared after dialogs, so the provider it is constructed with already exists.
    FaultGuard faults{dialogs};
    // The same text is expected for every out_of_range, whatever its what() string, as the row 7
    // and text cases below show.
    const QString outOfRange = u"An OutOfBounds Exception error has occurred!"_s;
};

TEST_F(FaultGuardTest, ReportsOutOfRangeAndDropsEverythingElse)
{
    faults.run([] { throw std::out_of_range("row 7"); });
    faults.run([] { throw std::runtime_error("disk"); });
    faults.run([] { throw 42; });
    bool ran = false;
    faults.run([&] { ran = true; });

    // Only the out_of_range produced a message, and the last run still executed after three
    // throwing ones.
    EXPECT_EQ(dialogs.messages, QStringList{outOfRange});
    EXPECT_TRUE(ran);
}

TEST_F(FaultGuardTest, AGuardedSlotTakesTheArgumentsItWantsAndStopsTheError)
{
    Source source;
    QStringList heard;
    // A guarded slot may take fewer arguments than its signal: this one takes none of toggled's,
    // the next takes its bool.
    QObject::connect(&source, &Source::toggled, faults.guard([&] { heard.append(u"none"_s); }));
    QObject::connect(&source, &Source::toggled,
                     faults.guard([&](bool on) { heard.append(on ? u"on"_s : u"off"_s); }));
    // Takes only texted's text, not its position; the throw is reported on each emission, so the
    // second emit still reaches the slot and two messages result.
    QObject::connect(&source, &Source::texted, faults.guard([&](const QString &text) {
        heard.append(text);
        throw std::out_of_range("text");
    }));

    emit source.toggled(true);
    emit source.texted(u"Dx"_s, 2);
    emit source.texted(u"Mx"_s, 3);

    EXPECT_EQ(heard, (QStringList{u"none"_s, u"on"_s, u"Dx"_s, u"Mx"_s}));
    EXPECT_EQ(dialogs.messages, (QStringList{outOfRange, outOfRange}));
}

TEST_F(FaultGuardTest, AGuardedMemberFunctionIsCalledOnItsObject)
{
    QTimer timer;
    // guard also binds a member function to its object; QTimer::stop takes none of
    // objectNameChanged's argument.
    QObject::connect(&timer, &QTimer::objectNameChanged, faults.guard(&timer, &QTimer::stop));
    timer.start(1000);
    timer.setObjectName(u"Timer1"_s);
    EXPECT_FALSE(timer.isActive());
}

TEST_F(FaultGuardTest, AFailingReportDoesNotEscape)
{
    // A dialog that cannot be shown must not turn the report into a new error.
    struct Throwing final : DialogProvider
    {
        void showMessage(const QString &) override { throw std::runtime_error("no screen"); }
        CautionAnswer askCaution(const CautionRequest &) override { return CautionAnswer::Cancel; }
        QString askOpenFileName(const FileDialogRequest &) override { return {}; }
        QString askSaveFileName(const FileDialogRequest &) override { return {}; }
    } throwing;
    // Reporting the out_of_range calls showMessage, which throws here, and run must contain that
    // second exception too.
    FaultGuard guard(throwing);
    EXPECT_NO_THROW(guard.run([] { throw std::out_of_range("row"); }));
}

} // namespace

#include "faultguard_test.moc"
