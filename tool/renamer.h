// Renaming one entry.
#ifndef MORVANE_TOOL_RENAMER_H_
#define MORVANE_TOOL_RENAMER_H_

#include <string>

#include "tool/rename_rule.h"

// Successful renames in this run, files and folders together.
extern int renamedCount;

// The walk's callback: pData is the RuleSet. The first rule whose pattern
// is found in the name decides.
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

bool renameEntry(const std::string& oldPath, const std::string& newPath);

#endif  // MORVANE_TOOL_RENAMER_H_
