/*
 * Measures start-up and idle cost from inside the process. The constructor strips --idle N and
 * --second-window from argv, so QApplication never sees them when the probe is built first.
 * watchFirstPaint attaches a one-shot paint filter whose callback should call started(). With no
 * positive --idle, started() prints the monotonic time and peak resident kilobytes and exits;
 * otherwise it waits settleMs, beginIdle() records CPU time and voluntary context switches and
 * counts every paint in the application, and after N seconds reportIdle() prints the differences
 * with the anonymous resident size and exits.
 */
#include "benchmarks/probe/startupprobe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// After the first paint the program opens its communications on the first tick and
// polls after fifty: idle begins once that is behind it.
constexpr int settleMs = 4000;

// Reads one field of /proc/self/status in kilobytes: a line "VmHWM:   51200 kB" gives 51200, and
// the result is -1 if the file will not open or the field is missing.
long statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// User plus system time: 1 s and 200,000 us of user time with 300,000 us of system time give 1,500
// ms.
double cpuMilliseconds(const rusage &usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

[[noreturn]] void finish()
{
    // _Exit need not flush streams, so the printed line is flushed first.
    std::fflush(stdout);
    // What the program does at its end is no part of the figures.
    std::_Exit(0);
}

// The program's own first-paint watch lives in a library that brings QtNetwork along;
// the floor must load nothing of ours, so the probe watches by itself.
class FirstPaintFilter final : public QObject
{
public:
    FirstPaintFilter(QWidget &window, std::function<void()> painted)
        : QObject(&window), m_window(window), m_painted(std::move(painted))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && event->type() == QEvent::Paint) {
            // The filter is removed on the first paint, so the callback fires once. The callback
            // is queued, so it runs after that paint is handled, and returning false lets the
            // paint through.
            m_window.removeEventFilter(this);
            QMetaObject::invokeMethod(this, m_painted, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget &m_window;
    std::function<void()> m_painted;
};

} // namespace

StartupProbe::StartupProbe(int &argc, char **argv)
{
    int kept = 1;
    for (int at = 1; at < argc; ++at) {
        // A trailing --idle with no value after it is kept as an ordinary argument.
        if (std::strcmp(argv[at], "--idle") == 0 && at + 1 < argc)
            m_idleSeconds = std::atoi(argv[++at]);
        else if (std::strcmp(argv[at], "--second-window") == 0)
            m_secondWindow = true;
        else
            argv[kept++] = argv[at];
    }
    argc = kept;
    argv[argc] = nullptr;
}

void StartupProbe::watchFirstPaint(QWidget &window, std::function<void()> painted)
{
    new FirstPaintFilter(window, std::move(painted));
}

void StartupProbe::started()
{
    if (m_idleSeconds <= 0) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("first-paint-ns %lld peak-kb %ld\n",
                    static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec,
                    statusKilobytes("VmHWM"));
        finish();
    }
    QTimer::singleShot(settleMs, this, &StartupProbe::beginIdle);
}

bool StartupProbe::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Paint)
        ++m_paints;
    return false;
}

void StartupProbe::beginIdle()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    m_cpuMsBefore = cpuMilliseconds(usage);
    m_wakeupsBefore = usage.ru_nvcsw;
    QCoreApplication::instance()->installEventFilter(this);
    QTimer::singleShot(m_idleSeconds * 1000, this, &StartupProbe::reportIdle);
}

void StartupProbe::reportIdle()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("idle cpu-ms %.1f wakeups %ld paints %d anon-kb %ld\n",
                cpuMilliseconds(usage) - m_cpuMsBefore, usage.ru_nvcsw - m_wakeupsBefore, m_paints,
                statusKilobytes("RssAnon"));
    finish();
}
