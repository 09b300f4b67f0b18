#include "platform/consoleterminal.h"

#include <unistd.h>

namespace consoleterminal {

bool isTerminal(std::FILE *stream)
{
    return isatty(fileno(stream)) == 1;
}

// A terminal here shows the bytes as its locale says; the programs write UTF-8, which
// is what the locales in use are.
void useUtf8Output() {}

} // namespace consoleterminal
