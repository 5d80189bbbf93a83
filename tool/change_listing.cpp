// The listing of what a run would do; see change_listing.h.
//
// The listing is the output the user asked for, so it goes to standard
// output, one line per change, and /Q does not silence it: a listing can be
// kept with "> plan.txt" while questions and errors stay on the console.
#include "tool/change_listing.h"

#include <iostream>
#include <unordered_map>

#include "tool/console.h"
#include "tool/platform.h"
#include "tool/renamer.h"

namespace {

// Names that the changes listed so far took (true) or left (false), keyed
// by folder path, a zero byte (which no path holds) and the name's key.
std::unordered_map<std::string, bool> mapNamesChanged;
int nWouldRename = 0;
int nWouldFail = 0;

std::string changedKey(const std::string& strFolderPath, const std::string& strName) {
  return strFolderPath + '\0' + platform::nameKey(strName);
}

// Why the run would fail to rename, or nullptr when it would succeed. Where
// the file system ignores case, a new name that differs from the old one in
// letter case alone, or not at all, names the entry itself, and the rename
// succeeds; elsewhere a rename onto the entry's own name is refused like
// any other taken name.
const char* failureOf(const std::string& strFolderPath, const std::string& strName,
                      const std::string& strNewName) {
  if (!staysInItsFolder(strNewName)) return "not a name inside its folder";
  auto itChanged = mapNamesChanged.find(changedKey(strFolderPath, strNewName));
  if (itChanged != mapNamesChanged.end()) {
    return itChanged->second ? "an earlier change takes the name" : nullptr;
  }
  bool bItself = platform::kNamesIgnoreCase &&
                 platform::nameKey(strNewName) == platform::nameKey(strName);
  if (!bItself && platform::entryExists(strFolderPath + strNewName)) {
    return "the name exists already";
  }
  return nullptr;
}

}  // namespace

void listChange(const std::string& strFolderPath, const std::string& strName,
                const std::string& strNewName) {
  const char* pFailure = failureOf(strFolderPath, strName, strNewName);
  bool bVisible = showsControlBytes(std::cout);
  std::string strLine = "\"";
  appendShown(strLine, strFolderPath + strName, bVisible);
  strLine.append("\" ==> \"");
  appendShown(strLine, strNewName, bVisible);
  strLine.append("\"");
  if (pFailure != nullptr) {
    strLine.append(" (would fail: ").append(pFailure).append(")");
    ++nWouldFail;
  } else {
    mapNamesChanged[changedKey(strFolderPath, strName)] = false;
    mapNamesChanged[changedKey(strFolderPath, strNewName)] = true;
    ++nWouldRename;
  }
  strLine.push_back('\n');
  std::cout << strLine;
}

void printListingSummary() {
  std::cout << '\n' << nWouldRename << " file(s) would be renamed." << '\n';
  std::cout << nWouldFail << " change(s) would fail." << '\n' << std::flush;
}
