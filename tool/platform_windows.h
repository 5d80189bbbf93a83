// What the Windows platform layer holds beyond platform.h, declared for its
// tests: the text a console is given. A test process under a launcher has
// no console to write to and read back from, so the conversion is tested
// on its own.
#ifndef MORVANE_TOOL_PLATFORM_WINDOWS_H_
#define MORVANE_TOOL_PLATFORM_WINDOWS_H_

#include <string>

namespace platform {

// ANSI text as the UTF-16 that writeConsole hands WriteConsoleW: the same
// characters, whatever the console's output code page, with each line feed
// preceded by a carriage return as the run-time's text mode writes it.
std::wstring consoleTextOf(const std::string& strAnsi);

}  // namespace platform

#endif  // MORVANE_TOOL_PLATFORM_WINDOWS_H_
