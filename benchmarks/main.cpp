// Prints what the traffic monitor costs with its window shown, how long the layout
// encoders take, what the editor's costliest edits cost beside a floor, and how closely
// a layout write keeps to one message per heartbeat. Run by hand; not part of the tests.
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
    measureEditor();
    measureLayoutTransfer();
    return 0;
}
