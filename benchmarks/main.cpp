// Prints what the traffic monitor costs with its window shown, and how long the
// layout encoders take. Run by hand; not part of the tests.
#include "benchmarks.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The monitor's window is measured as drawn, but never needs a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    measureTrafficMonitor();
    measureLayoutEncoding();
    return 0;
}
