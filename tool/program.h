// The program entry and the frame around the renaming run.
#ifndef MORVANE_TOOL_PROGRAM_H_
#define MORVANE_TOOL_PROGRAM_H_

#include <string>

#include "tool/rule_set.h"

// The whole program: returns the exit code (0 for a completed run, 1 for the
// usage text, refusals, declined questions and failures to open a file).
int runProgram(int argc, char** argv);

// Times the walk over the rules and prints the summary.
void runRename(RuleSet& ruleSet, const std::string& startFolder);

#endif  // MORVANE_TOOL_PROGRAM_H_
