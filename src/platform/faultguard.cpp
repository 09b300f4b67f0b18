#include "faultguard.h"

#include "dialogprovider.h"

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
