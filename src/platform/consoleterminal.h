#pragma once

#include <cstdio>

// What a command-line program asks of the console it runs in.
namespace consoleterminal {

// `stream` goes to a terminal (a console window), not to a file or a pipe.
bool isTerminal(std::FILE *stream);

// Text written as UTF-8 shows as such where the console would take another code page.
void useUtf8Output();

} // namespace consoleterminal
