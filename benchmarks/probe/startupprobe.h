#pragma once

#include <QObject>

#include <functional>

class QWidget;

// What the start-up and idle figures read from inside a program. The program and its
// floor report through the same probe, so that their figures compare.
//
// Options, taken out of the command line before Qt sees it:
//   --idle SECONDS     stay that long after the first paint (and a settling time),
//                      then report the idle figures; without it, report the start-up
//   --second-window    show the second window (the communications window) at start
// Reports, one line on standard output, after which the process ends at once:
//   first-paint-ns N peak-kb K     (CLOCK_MONOTONIC at the first paint, VmHWM)
//   idle cpu-ms C wakeups W paints P anon-kb A
class StartupProbe final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StartupProbe)

public:
    StartupProbe(int &argc, char **argv);

    bool secondWindow() const { return m_secondWindow; }

    // Calls `painted` once, after the first paint of `window` has reached the screen.
    static void watchFirstPaint(QWidget &window, std::function<void()> painted);
    // The main window's first paint is on the screen.
    void started();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void beginIdle();
    void reportIdle();

    int m_idleSeconds = 0;
    bool m_secondWindow = false;
    int m_paints = 0;
    double m_cpuMsBefore = 0;
    long m_wakeupsBefore = 0;
};
