// Renaming one entry.
#ifndef MORVANE_TOOL_RENAMER_H_
#define MORVANE_TOOL_RENAMER_H_

#include <string>

#include "tool/rename_rule.h"

// Successful renames in this run, files and folders together.
extern int renamedCount;

// The walk's callback: pData is the RuleSet. The first rule that applies to
// the name decides; with /L the change is listed instead of made.
bool processEntry(void* pData, bool bIsFolder, const std::string& folderPath,
                  const std::string& name);

// True when pattern finds a match anywhere in name, searching from its first
// byte. Inline: it is asked for every name, often of a single rule.
inline bool hasMatch(const std::string& name, Pattern& pattern) {
  const char* pCur = name.c_str();
  int nMatchLen = 0;
  bool bEosFound = false;
  return pattern.findNext(&pCur, &nMatchLen, &bEosFound);
}

// True when the longest match of pattern from the first byte of name ends
// at the name's end: the pattern matches the whole name.
inline bool matchesWhole(const std::string& name, Pattern& pattern) {
  const char* pCur = name.c_str();
  int nMatchLen = 0;
  bool bEosFound = false;
  return pattern.matchAt(&pCur, &nMatchLen, &bEosFound) && bEosFound;
}

bool renameEntry(const std::string& oldPath, const std::string& newPath);

// Whether strNewName names an entry inside the folder of the entry it is
// given to: not empty, not "." or "..", and without a separator.
bool staysInItsFolder(const std::string& strNewName);

#endif  // MORVANE_TOOL_RENAMER_H_
