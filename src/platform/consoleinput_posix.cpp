#include "platform/consoleinput.h"

#include <QSocketNotifier>

#include <csignal>
#include <unistd.h>

namespace {

// A signal handler may only write to a pipe; the event loop reads the other end.
int signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    const ssize_t written = ::write(signalPipe[1], &byte, 1);
    (void)written;
}

} // namespace

struct ConsoleInput::Watch
{
    std::unique_ptr<QSocketNotifier> stop;
    std::unique_ptr<QSocketNotifier> input;
};

ConsoleInput::ConsoleInput(QObject *parent) : QObject(parent), m_watch(std::make_unique<Watch>()) {}

ConsoleInput::~ConsoleInput() = default;

void ConsoleInput::start()
{
    if (::pipe(signalPipe) == 0) {
        std::signal(SIGINT, onTerminationSignal);
        std::signal(SIGTERM, onTerminationSignal);
        m_watch->stop = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
        connect(m_watch->stop.get(), &QSocketNotifier::activated, this,
                &ConsoleInput::stopRequested);
    }
    m_watch->input = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    connect(m_watch->input.get(), &QSocketNotifier::activated, this, [this] {
        char buffer[256];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer - 1);
        if (count <= 0) {
            // Standard input closed (run in the background): only signals stop us now.
            m_watch->input->setEnabled(false);
            return;
        }
        emit textRead(QString::fromLocal8Bit(buffer, count));
    });
}
