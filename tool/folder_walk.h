// The depth-first walk over the folder tree.
#ifndef MORVANE_TOOL_FOLDER_WALK_H_
#define MORVANE_TOOL_FOLDER_WALK_H_

#include <string>

// Called for every qualifying entry with the callback data, whether the entry
// is a folder, the folder path (ending in the path separator) and the name.
using EntryCallback = bool (*)(void* pData, bool bIsFolder, const std::string& folderPath,
                               const std::string& name);

// Walks folderPath (ending in the path separator) and, with bRecurse, its
// sub-folders. Returns false when the folder was skipped as a system folder
// or could not be enumerated.
bool walkFolder(const std::string& mask, const std::string& folderPath, EntryCallback callback,
                void* pData, bool bRecurse);

// Plain, case-blind prefix test of folderPath against the system's folders.
bool isSystemFolder(const std::string& folderPath);

#endif  // MORVANE_TOOL_FOLDER_WALK_H_
