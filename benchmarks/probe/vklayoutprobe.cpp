// The program itself, as started from the desktop, with the start-up probe reporting
// its first paint or its idle figures.
#include "app/application.h"
#include "app/programrun.h"
#include "benchmarks/probe/startupprobe.h"

int main(int argc, char *argv[])
{
    StartupProbe probe(argc, argv);
    return runProgram(argc, argv, [&probe](Application &application) {
        if (probe.secondWindow())
            application.showCommunications();
        probe.started();
    });
}
