/*
 * Builds a V2View over a TrafficMonitor and checks the window's layout and how its controls drive
 * the monitor. Showing and closing the window switch the monitor's showing flag, the list view
 * reads the monitor's lines model, and the no-ack label follows the counter. The save-capture
 * button emits its own request signal, separate from the one for saving the log.
 */
#include "monitor/trafficmonitor.h"
#include "monitor/v2view.h"

#include "platform/faultguard.h"
#include "tests/support/scripteddialogs.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(V2View, ShowsTheLogAndItsControls)
{
    TrafficMonitor monitor;
    ScriptedDialogs dialogs;
    FaultGuard faults(dialogs);
    V2View window(monitor, faults);
    EXPECT_EQ(window.windowTitle(), u"Communications View"_s);
    EXPECT_EQ(window.size(), QSize(544, 371));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(window.v2list().horizontalHeader()->isVisible());
    // The monitor is not showing until the window is shown.
    EXPECT_FALSE(monitor.isShowing());

    window.show();
    // Showing is set only once the window is exposed, so the test waits for that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(monitor.isShowing());
    monitor.Disp_string(QByteArray::fromHex("C04A0A"));
    monitor.Disp_string(QByteArray::fromHex("0011"));
    // Processing events lets the queued lines reach the view's model, where the newest is row 0.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.v2list().model()->index(0, 0).data().toString(), u"00 11 "_s);
    // Rows of one fixed height, so that a new row does not lay out the others again.
    EXPECT_EQ(window.v2list().verticalHeader()->sectionResizeMode(1), QHeaderView::Fixed);
    EXPECT_EQ(window.v2list().rowHeight(1), window.v2list().rowHeight(0));

    monitor.incnoack();
    // The label changes right after incnoack, without an event-loop turn.
    EXPECT_EQ(window.lnoack().text(), u"1"_s);

    // "Save capture…" stands beside "Save…" and asks for the capture.
    EXPECT_EQ(window.saveCaptureButton().text(), u"Save capture…"_s);
    // These positions place "Save capture…" between Save and Clear, on the same row.
    EXPECT_GT(window.saveCaptureButton().x(), window.saveButton().x());
    EXPECT_LT(window.saveCaptureButton().x(), window.clearButton().x());
    EXPECT_EQ(window.saveCaptureButton().y(), window.saveButton().y());
    QSignalSpy captureAsked(&window, &V2View::saveCaptureRequested);
    QSignalSpy logAsked(&window, &V2View::saveRequested);
    QTest::mouseClick(&window.saveCaptureButton(), Qt::LeftButton);
    EXPECT_EQ(captureAsked.count(), 1);
    EXPECT_EQ(logAsked.count(), 0);

    QTest::mouseClick(&window.pf(), Qt::LeftButton);
    EXPECT_TRUE(monitor.paused());

    QTest::mouseClick(&window.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    // Close hides the window rather than destroying it, and turns the monitor's showing off.
    EXPECT_FALSE(monitor.isShowing());
    EXPECT_EQ(monitor.lines().rowCount(), 2) << "closing keeps the lines";

    window.show();
    QTest::mouseClick(&window.clearButton(), Qt::LeftButton);
    // Clear empties the rows and resets the counter label, and leaves the check box as it was.
    EXPECT_EQ(monitor.lines().rowCount(), 0);
    EXPECT_EQ(window.lnoack().text(), u"0"_s);
    EXPECT_TRUE(window.pf().isChecked());
}
