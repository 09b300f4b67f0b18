#include "platform/faultguard.h"

#include "platform/actionlistener.h"
#include "platform/dialogprovider.h"

#include <stdexcept>

void FaultGuard::reportCurrentException() noexcept
{
    try {
        throw;
    } catch (const std::out_of_range &) {
        reportOutOfRange();
    } catch (...) {
        // Every other error ends only the handler that raised it, silently.
    }
}

void FaultGuard::reportOutOfRange() noexcept
{
    try {
        m_dialogs.showMessage(QString::fromLatin1(outOfRangeMessage));
    } catch (...) {
        // The report itself failed; the program still goes on.
    }
}

FaultGuard::ActionScope::ActionScope(FaultGuard &faults) noexcept : m_faults(faults)
{
    if (m_faults.m_depth++ > 0)
        return;
    for (ActionListener *listener : m_faults.m_listeners) {
        try {
            listener->actionStarted();
        } catch (...) {
            m_faults.reportCurrentException();
        }
    }
}

FaultGuard::ActionScope::~ActionScope()
{
    if (--m_faults.m_depth > 0)
        return;
    for (ActionListener *listener : m_faults.m_listeners)
        listener->actionFinished();
}
