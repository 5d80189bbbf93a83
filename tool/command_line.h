// The command line: the option table and the checks that follow it.
//
// Options are single arguments beginning with "/", matched without regard to
// the case of ASCII letters; flags must equal the whole argument, value
// options ("/B:", "/U:", "/E:", "/T:") match on their first three characters
// and take the rest as their value. Any other argument is the script path.
// On a platform whose path separator is "/" an absolute path also begins
// with the option character, so an argument that fits no row of the table
// but holds a second "/" is taken as the script path rather than refused.
#ifndef MORVANE_TOOL_COMMAND_LINE_H_
#define MORVANE_TOOL_COMMAND_LINE_H_

#include <string>

#include "tool/options.h"

// Applies one argument to opts. False when the argument is an unknown option;
// opts is then unchanged.
bool applyArgument(Options& opts, const std::string& strArg);

// The first refusal that a complete command line earns, in the order
// "no script or expression", "/E without /T", "neither /F nor /D"; nullptr
// when it passes. The text is the message without its newline.
const char* findRefusal(const Options& opts);

// True when an existing file can be opened at path (the undo-file
// warning); a folder, an empty path and a missing file give false.
bool fileExists(const std::string& path);

// Help (/?, -h, --help) or the version (--version), asked for anywhere on
// the command line; the first such argument decides.
enum class InfoRequest { kNone, kHelp, kVersion };
InfoRequest findInfoRequest(int argc, const char* const* argv);

// Fills the process-wide options from argv[1..argc-1], refuses bad command
// lines with their message (and the pause, when /P came first), asks the
// warning questions unless /Y is given, and defaults the start folder to ".".
// Returns false when the process is to end with exit code 1.
bool parseCommandLine(int argc, const char* const* argv);

#endif  // MORVANE_TOOL_COMMAND_LINE_H_
