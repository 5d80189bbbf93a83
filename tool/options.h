// The run's settings, taken once from the command line.
//
// One process-wide record, written only by parseCommandLine before anything
// else happens and read by every later step. Flags start false, strings empty.
#ifndef MORVANE_TOOL_OPTIONS_H_
#define MORVANE_TOOL_OPTIONS_H_

#include <string>

struct Options {
  bool quiet = false;          // /Q
  bool renameFiles = false;    // /F
  bool renameFolders = false;  // /D
  bool recurse = false;        // /R
  bool noPrompt = false;       // /Y
  bool allowSystem = false;    // /S
  bool pauseWhenDone = false;  // /P
  bool archiveOnly = false;    // /A
  bool dropUsedRule = false;   // /X
  bool exactNames = false;     // /N: a rule's text is a whole name, not a pattern
  bool wholeNames = false;     // /W: a pattern must match the whole name
  bool listOnly = false;       // /L: list what a run would do, rename nothing
  std::string baseFolder;      // /B:
  std::string undoPath;        // /U:
  std::string scriptPath;      // the argument not beginning with "/"
  std::string expression;      // /E:
  std::string targetName;      // /T:
};

extern Options options;

#endif  // MORVANE_TOOL_OPTIONS_H_
