// The banner and usage text, printed when the program gets no argument.
#ifndef MORVANE_TOOL_USAGE_H_
#define MORVANE_TOOL_USAGE_H_

#include <ostream>

// Writes the banner and the usage text, line by line, to out.
void printUsage(std::ostream& out);

// Writes the program's name and version, one line, to out.
void printVersion(std::ostream& out);

#endif  // MORVANE_TOOL_USAGE_H_
