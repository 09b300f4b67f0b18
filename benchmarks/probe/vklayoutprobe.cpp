// The program itself, as started from the desktop, with the start-up probe reporting
// its first paint or its idle figures.
#include "application.h"
#include "programrun.h"
#include "startupprobe.h"

int main(int argc, char *argv[])
{
    StartupProbe probe(argc, argv);
    return runProgram(argc, argv, [&probe](Application &application) {
        if (probe.secondWindow())
            application.showCommunications();
        probe.started();
    });
}
