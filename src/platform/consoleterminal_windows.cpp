#include "platform/consoleterminal.h"

#include <io.h>
#include <windows.h>

namespace consoleterminal {

// _isatty is true for any character device, the NUL device included; only a console
// has a console mode.
bool isTerminal(std::FILE *stream)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// A console shows bytes in its own code page (often 437 or 850) unless told UTF-8.
void useUtf8Output()
{
    SetConsoleOutputCP(CP_UTF8);
}

} // namespace consoleterminal
