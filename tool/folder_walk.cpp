// The depth-first walk over the folder tree.
//
// Each folder is enumerated once and every entry in it goes through the same
// filters in a fixed order: the "." and ".." links, the archive filter of /A,
// the system filter (unless /S), then folders and files. A sub-folder is
// entered the moment its parent's enumeration reaches it and is offered to
// the callback only after its whole content has been walked, so that a folder
// is always renamed after everything inside it and the paths recorded for its
// contents stay valid until then.
//
// An interrupt stops the walk between two entries: the entry in hand is
// finished, no further entry is looked at, and every open folder level
// returns at once. A folder whose content was being walked when the
// interrupt came is not offered, since the user asked to stop before it.
//
// A folder that cannot be read (access denied, a path too long for the
// system) is said so on standard error, whatever /Q says, and the walk goes
// on with the rest: its entries stay as they were, and the user must know
// that the run did not cover them.
//
// The walk never sorts: entries come in the order the platform delivers them.
// The platform layer reads a folder's names when the enumeration opens, so an
// entry renamed by the callback is not delivered a second time under its new
// name.
#include "tool/folder_walk.h"

#include <iostream>
#include <string>
#include <vector>

#include "tool/ascii_case.h"
#include "tool/console.h"
#include "tool/options.h"
#include "tool/platform.h"

namespace {

// Asked of every entry, so it looks at the length and the bytes directly
// rather than comparing with C strings.
bool isDotLink(const std::string& strName) {
  size_t nLen = strName.size();
  return (nLen == 1 || nLen == 2) && strName[0] == '.' && strName[nLen - 1] == '.';
}

// Applies the filters to one enumerated entry and, if it survives them,
// walks into it (a folder with recursion) and offers it to the callback.
void visitEntry(const std::string& strMask, const std::string& strFolderPath,
                const platform::FolderEntry& entry, EntryCallback callback, void* pData,
                bool bRecurse) {
  if (isDotLink(entry.name)) return;
  if (options.archiveOnly && (entry.attributes & platform::kAttributeArchive) == 0) return;
  if (!options.allowSystem && (entry.attributes & platform::kAttributeSystem) != 0) {
    if (!options.quiet) {
      std::cerr << "Skipping system file: \"" << shown(strFolderPath) << shown(entry.name) << "\""
                << std::endl;
    }
    return;
  }
  if ((entry.attributes & platform::kAttributeDirectory) != 0) {
    if (bRecurse) {
      std::string strSubFolder = strFolderPath + entry.name + platform::kPathSeparator;
      walkFolder(strMask, strSubFolder, callback, pData, bRecurse);
      if (platform::interruptRequested()) return;
    }
    if (options.renameFolders) callback(pData, true, strFolderPath, entry.name);
    return;
  }
  if (options.renameFiles) callback(pData, false, strFolderPath, entry.name);
}

}  // namespace

bool walkFolder(const std::string& mask, const std::string& folderPath, EntryCallback callback,
                void* pData, bool bRecurse) {
  std::string strSearchPath = folderPath + mask;
  if (!options.allowSystem && isSystemFolder(folderPath)) {
    if (!options.quiet) {
      std::cerr << "Skipping system folder: \"" << shown(folderPath) << "\"" << std::endl;
    }
    return false;
  }
  platform::FolderEnumeration enumeration(strSearchPath);
  if (!enumeration.isOpen()) {
    std::cerr << "ERROR: Failed to read folder \"" << shown(folderPath) << "\"" << std::endl;
    return false;
  }
  platform::FolderEntry entry;
  while (!platform::interruptRequested() && enumeration.next(&entry)) {
    visitEntry(mask, folderPath, entry, callback, pData, bRecurse);
  }
  return true;
}

bool isSystemFolder(const std::string& folderPath) {
  // Asked once per run: the walk tests every folder it enters, and the
  // system's folders do not move while it runs.
  static const std::vector<std::string> vecSystemPaths = platform::systemFolderPaths();
  for (const std::string& strSystemPath : vecSystemPaths) {
    // An empty prefix would make every folder a system folder; a system path
    // the platform could not read must not stop the whole walk.
    if (strSystemPath.empty()) continue;
    if (startsWithIgnoringCase(folderPath, strSystemPath)) return true;
  }
  return false;
}
