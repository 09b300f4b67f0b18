#pragma once

#include <functional>

class Application;

// The program as it runs: the platform's own parts, the application and its event
// loop. `onStarted` runs once the main window's first paint is on the screen; the
// program itself passes nothing, start-up probes pass what they measure.
int runProgram(int &argc, char **argv, const std::function<void(Application &)> &onStarted = {});
