// The program entry and the frame around the renaming run.
#ifndef MORVANE_TOOL_PROGRAM_H_
#define MORVANE_TOOL_PROGRAM_H_

#include <ostream>
#include <string>

#include "tool/rename_rule.h"

// The whole program: returns the exit code (0 for a completed run, 1 for the
// usage text, refusals, declined questions and failures to open a file).
int runProgram(int argc, char** argv);

void printUsage(std::ostream& out);
void pauseIfRequested(std::ostream& out);
void runRename(RuleList& rules, const std::string& startFolder);

#endif  // MORVANE_TOOL_PROGRAM_H_
