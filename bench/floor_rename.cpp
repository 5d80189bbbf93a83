// The floor: the least a program can do to perform the tool's renames.
//
// run_tree.sh holds MORVANE against this program. It walks the tree with
// readdir (descending into sub-folders with -r), takes each entry's type
// from d_type, looks the name up among the given OLD=NEW pairs, renames a
// match inside its own folder with renameat2 and RENAME_NOREPLACE (never
// replacing an existing entry), and makes the rename durable the way the
// tool does, with an fsync of the folder after every rename. Each change is
// reported with one line on standard error, written at once as the tool's
// change lines are, so that both programs do the same visible work; the
// floor only leaves out everything that is not strictly needed (patterns,
// path strings, per-line stream formatting).
//
// For the mapping workload of run_mapping.sh the pairs come from a script
// of "OLD<TAB>NEW" lines, the same file MORVANE reads, and a name is looked
// up by its first N bytes: one hash lookup per name, whatever the number of
// pairs.
//
// Usage: floor_rename [-r] [-f] [-d] [-s SCRIPT] [-p N] FOLDER [OLD=NEW...]
//   -r  descend into sub-folders   -f  rename files   -d  rename folders
//   -s  read OLD<TAB>NEW pairs from SCRIPT   -p  look names up by their first N bytes
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unordered_map>

namespace {

struct Settings {
  bool bRecurse = false;
  bool bFiles = false;
  bool bFolders = false;
  size_t nPrefix = 0;  // 0: the whole name
  std::unordered_map<std::string, std::string> mapNewNames;
};

void readPairs(const char* pScript, Settings& settings) {
  std::ifstream script(pScript, std::ios::binary);
  std::string strLine;
  while (std::getline(script, strLine)) {
    size_t nTab = strLine.find('\t');
    if (nTab != std::string::npos) settings.mapNewNames[strLine.substr(0, nTab)] = strLine.substr(nTab + 1);
  }
}

long nRenamed = 0;

void renameIn(int nDirFd, const char* pOld, const std::string& strNew) {
  if (renameat2(nDirFd, pOld, nDirFd, strNew.c_str(), RENAME_NOREPLACE) != 0) return;
  fsync(nDirFd);
  ++nRenamed;
  std::string strLine = std::string("\n\"") + pOld + "\" ==> \"" + strNew + "\"";
  ssize_t nIgnored = write(2, strLine.data(), strLine.size());
  (void)nIgnored;
}

bool isDirectory(int nDirFd, const dirent* pEntry) {
  if (pEntry->d_type != DT_UNKNOWN) return pEntry->d_type == DT_DIR;
  struct stat statEntry;
  return fstatat(nDirFd, pEntry->d_name, &statEntry, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISDIR(statEntry.st_mode);
}

// Walks the folder open as nDirFd; takes ownership of the descriptor.
void walk(int nDirFd, const Settings& settings) {
  DIR* pDir = fdopendir(nDirFd);
  if (pDir == nullptr) {
    close(nDirFd);
    return;
  }
  while (const dirent* pEntry = readdir(pDir)) {
    const char* pName = pEntry->d_name;
    if (std::strcmp(pName, ".") == 0 || std::strcmp(pName, "..") == 0) continue;
    bool bFolder = isDirectory(nDirFd, pEntry);
    if (bFolder && settings.bRecurse) {
      int nSubFd = openat(nDirFd, pName, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
      if (nSubFd >= 0) walk(nSubFd, settings);
    }
    if (bFolder ? !settings.bFolders : !settings.bFiles) continue;
    size_t nLength = std::strlen(pName);
    if (settings.nPrefix != 0 && settings.nPrefix < nLength) nLength = settings.nPrefix;
    auto itNew = settings.mapNewNames.find(std::string(pName, nLength));
    if (itNew != settings.mapNewNames.end()) renameIn(nDirFd, pName, itNew->second);
  }
  closedir(pDir);
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  int nArg = 1;
  for (; nArg < argc && argv[nArg][0] == '-'; ++nArg) {
    if (std::strcmp(argv[nArg], "-s") == 0 && nArg + 1 < argc) {
      readPairs(argv[++nArg], settings);
      continue;
    }
    if (std::strcmp(argv[nArg], "-p") == 0 && nArg + 1 < argc) {
      settings.nPrefix = std::strtoul(argv[++nArg], nullptr, 10);
      continue;
    }
    for (const char* pFlag = argv[nArg] + 1; *pFlag != '\0'; ++pFlag) {
      if (*pFlag == 'r') settings.bRecurse = true;
      if (*pFlag == 'f') settings.bFiles = true;
      if (*pFlag == 'd') settings.bFolders = true;
    }
  }
  if (nArg >= argc) {
    fprintf(stderr, "usage: floor_rename [-r] [-f] [-d] [-s SCRIPT] [-p N] FOLDER [OLD=NEW...]\n");
    return 2;
  }
  const char* pFolder = argv[nArg++];
  for (; nArg < argc; ++nArg) {
    const char* pEquals = std::strchr(argv[nArg], '=');
    if (pEquals == nullptr) continue;
    settings.mapNewNames[std::string(argv[nArg], size_t(pEquals - argv[nArg]))] = pEquals + 1;
  }
  int nDirFd = open(pFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (nDirFd < 0) {
    perror(pFolder);
    return 1;
  }
  walk(nDirFd, settings);
  printf("%ld renamed\n", nRenamed);
  return 0;
}
