// Renaming one entry, and the record that lets the user undo it.
#ifndef MORVANE_TOOL_RENAMER_H_
#define MORVANE_TOOL_RENAMER_H_

#include <list>
#include <ostream>
#include <string>

#include "tool/rename_rule.h"

struct UndoRecord {
  std::string newPath;
  std::string newName;
  std::string oldPath;
  std::string oldName;
};

// Successful renames in this run, files and folders together.
extern int renamedCount;
// Every rename done, newest first.
extern std::list<UndoRecord> undoRecords;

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
// Takes the paths by value so that a caller done with them can move them in.
void recordUndo(std::string newPath, const std::string& newName, std::string oldPath,
                const std::string& oldName);

// Writes the undo script for undoRecords in the platform's flavour; false
// when the stream failed.
bool writeUndoScript(std::ostream& undoStream);

#endif  // MORVANE_TOOL_RENAMER_H_
