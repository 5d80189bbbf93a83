// Renaming one entry.
//
// The walk offers each entry here once. The rules are tried in list order and
// the first whose pattern is found anywhere in the name decides alone, even
// when the user then declines the change or the rename fails; no later rule
// gets a second chance at that entry. A rename never replaces an existing
// entry, so two entries meeting the same new name leave the second one
// untouched with an error instead of losing the first. An entry is renamed
// inside its own folder only: a new name that would lead elsewhere is
// refused like a rename that failed. Every rename done leaves an undo
// record (undo_script.h).
#include "tool/renamer.h"

#include <iostream>
#include <utility>

#include "tool/change_listing.h"
#include "tool/confirmation.h"
#include "tool/console.h"
#include "tool/options.h"
#include "tool/platform.h"
#include "tool/rule_set.h"
#include "tool/undo_journal.h"
#include "tool/undo_script.h"

int renamedCount = 0;

namespace {

bool isOffered(bool bIsFolder) { return bIsFolder ? options.renameFolders : options.renameFiles; }

// Shows the change and, unless /Y, asks for it; then renames and records.
// The change line is left open: the question, a failure message or the next
// change's leading newline continues or ends it.
void applyRule(const std::string& strNewName, const std::string& strFolderPath,
               const std::string& strName) {
  std::string strOldPath = strFolderPath + strName;
  std::string strNewPath = strFolderPath + strNewName;
  // One insertion, so that the unit-buffered stream writes the line at once
  // with a single system call instead of one per piece; built in one buffer
  // rather than through a temporary string per piece.
  bool bVisible = showsControlBytes(std::cerr);
  std::string strLine;
  strLine.reserve(strName.size() + strNewName.size() + 10);
  strLine.append("\n\"");
  appendShown(strLine, strName, bVisible);
  strLine.append("\" ==> \"");
  appendShown(strLine, strNewName, bVisible);
  strLine.append("\"");
  std::cerr << strLine << std::flush;
  if (!options.noPrompt && !askYesNo(" (y/n): ")) return;
  if (staysInItsFolder(strNewName) && renameEntry(strOldPath, strNewPath)) {
    recordUndo(std::move(strNewPath), strNewName, std::move(strOldPath), strName);
    ++renamedCount;
  } else {
    std::cerr << "ERROR: Failed to rename \"" << shown(strName) << "\" to \"" << shown(strNewName)
              << "\"" << std::endl;
  }
}

}  // namespace

bool processEntry(void* pData, bool bIsFolder, const std::string& folderPath,
                  const std::string& name) {
  keepUndoJournalCurrent();
  if (!isOffered(bIsFolder)) return false;
  RuleSet* pRuleSet = static_cast<RuleSet*>(pData);
  const std::string* pNewName = pRuleSet->decide(name);
  if (pNewName == nullptr) return false;
  if (options.listOnly) {
    listChange(folderPath, name, *pNewName);
  } else {
    applyRule(*pNewName, folderPath, name);
  }
  // With /X a rule serves the first entry it matches, whatever became of
  // that change.
  if (options.dropUsedRule) pRuleSet->removeDecided();
  return true;
}

// A name with a separator would move the entry into another folder ("sub/x",
// "../x"), and "." or ".." (or nothing) name no entry of the folder at all.
bool staysInItsFolder(const std::string& strNewName) {
  return !strNewName.empty() && strNewName != "." && strNewName != ".." &&
         strNewName.find_first_of(platform::kPathSeparators) == std::string::npos;
}

bool renameEntry(const std::string& oldPath, const std::string& newPath) {
  return platform::renameEntry(oldPath, newPath);
}
