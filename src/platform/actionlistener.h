#pragma once

// Told when the program begins and ends handling one event that Qt hands it: a click,
// a key, a timer. Work that one action may cause many times (a settings write, say)
// can wait for the end of the action and then be done once.
class ActionListener
{
public:
    virtual ~ActionListener() = default;
    virtual void actionStarted() = 0;
    // Must not throw: it runs as the action ends, whatever became of it.
    virtual void actionFinished() noexcept = 0;
};
