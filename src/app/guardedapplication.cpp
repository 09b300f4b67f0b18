/*
 * Wraps QApplication::notify in a catch-all, so an exception escaping any event goes to the fault
 * guard, when one is set, and the event counts as handled.
 */
#include "app/guardedapplication.h"

#include "platform/faultguard.h"

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (m_faults)
            m_faults->reportCurrentException();
    }
    return true;
}
