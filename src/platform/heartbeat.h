#pragma once

#include <functional>

// What drives the program's periodic work: a 50 ms timer in the program, the test's
// own hand in tests, so that a whole transfer can run without waiting.
class Heartbeat
{
public:
    virtual ~Heartbeat() = default;

    // Calls `tick` on every beat from now on.
    virtual void start(std::function<void()> tick) = 0;
    // No beat after this; the owner of the tick is going away.
    virtual void stop() = 0;
};
