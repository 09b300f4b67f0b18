#include "platform/consoleinput.h"

#include <QMetaObject>

#include <cstdio>
#include <thread>
#include <windows.h>

// Windows has no socket notifier for standard input: a thread of its own waits on it
// and hands each line to the event loop. The thread is left blocked in its read when
// the program ends; the system ends it with the process.

namespace {

// Ctrl+C and the console's close arrive on a thread of the system's.
ConsoleInput *stopTarget = nullptr;

BOOL WINAPI onConsoleControl(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    if (stopTarget)
        QMetaObject::invokeMethod(stopTarget, &ConsoleInput::stopRequested, Qt::QueuedConnection);
    return TRUE;
}

} // namespace

struct ConsoleInput::Watch
{
};

ConsoleInput::ConsoleInput(QObject *parent) : QObject(parent), m_watch(std::make_unique<Watch>()) {}

ConsoleInput::~ConsoleInput()
{
    SetConsoleCtrlHandler(onConsoleControl, FALSE);
    stopTarget = nullptr;
}

void ConsoleInput::start()
{
    stopTarget = this;
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
    std::thread([this] {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, stdin)) {
            // Queued to this object's thread; emitted from here it would run here.
            const QString text = QString::fromLocal8Bit(buffer);
            QMetaObject::invokeMethod(
                this, [this, text] { emit textRead(text); }, Qt::QueuedConnection);
        }
    }).detach();
}
