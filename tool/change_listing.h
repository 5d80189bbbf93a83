// The listing of a run that only shows what it would do (/L).
//
// The walk and the rules decide exactly as in a run; each change is then
// listed with the entry's path instead of being made, and marked when the
// run would fail to make it. To know that, the listing keeps the folders as
// the run would leave them: a name taken by an earlier change of this
// listing is taken, and a name an earlier change moved away from is free,
// whatever the disk says; any other name is asked of the disk, which
// compares names the way the rename would.
#ifndef MORVANE_TOOL_CHANGE_LISTING_H_
#define MORVANE_TOOL_CHANGE_LISTING_H_

#include <string>

// Lists the change of strName in strFolderPath to strNewName on standard
// output, marking it when the run would fail to make it.
void listChange(const std::string& strFolderPath, const std::string& strName,
                const std::string& strNewName);

// The listing's closing lines: how many entries would be renamed and how
// many changes would fail.
void printListingSummary();

#endif  // MORVANE_TOOL_CHANGE_LISTING_H_
