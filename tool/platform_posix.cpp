// The platform layer for POSIX systems.
//
// The tool was shaped by a system with attribute bits, drive letters and a
// console that hands out single keys. This file gives it the same results on
// POSIX:
//
// - Enumeration reads every name of a folder when it is opened, so an entry
//   renamed while the walk is inside the folder is never delivered again
//   under its new name. Symbolic links are never followed: a link, even to a
//   folder, is an entry that is not a folder. POSIX keeps no archive bit, so
//   every entry has one; device nodes, FIFOs and sockets carry the system
//   bit, being nothing a bulk rename should touch.
// - The system folders are the operating system's own trees.
// - A rename never replaces an existing entry (renameat2 with
//   RENAME_NOREPLACE, or a careful fallback where the file system refuses
//   that flag) and is written through by syncing the folder that holds it.
//   Like Windows, it refuses to move the file the run writes (the undo
//   script) or a folder on the way to it.
// - The undo file is replaced whole by a temporary file beside it, synced,
//   given the file's permission bits and renamed over it, and then the
//   folder is synced; the new file is kept in place by its new identity. A
//   link, a file with several names, another user's file or a file in a
//   folder the process cannot write in is not replaced, since the rename
//   would change more than its content.
// - The script is opened without waiting (a FIFO without a writer would
//   otherwise hold the open) and read through the same interruptible wait
//   as the keys.
// - Keys come from the controlling terminal, one at a time in raw mode, with
//   the terminal's settings put back at once. Escape sequences of arrow and
//   function keys arrive as 224 and a second code, as extended keys do on
//   the other platform, so each counts as one key; so does the UTF-8
//   sequence of one character. A job stop (Ctrl-Z) in the middle of a key
//   read gives the terminal its settings back, and continuing the program
//   puts the read's raw mode back.
// - SIGINT, SIGTERM and SIGHUP are the user's interrupt: the handler only
//   raises a flag, and the run stops at its next safe point. A key read
//   waits in pselect with those signals unblocked only there, so an
//   interrupt that comes just before the wait ends it as surely as one that
//   comes during it. Whatever else ends the process in the middle of a key
//   read (SIGQUIT, an exit) still puts the terminal's settings back.
//   SIGPIPE is ignored: a write to a closed pipe fails, and the tool ends
//   the run as if interrupted rather than losing its undo record.
#include "tool/platform.h"
#include "tool/platform_testing.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <utility>

#include "tool/ascii_case.h"

namespace platform {

const char kPathSeparator = '/';
const char kPathSeparators[] = "/";
const UndoFlavor kUndoFlavor = UndoFlavor::kShell;

// ---------------------------------------------------------------------------
// Enumeration

namespace {

// Wildcards as the mask language knows them: "*" any run of bytes, "?" one
// byte. "*.*" means every name, dotless ones included.
bool maskMatches(const char* pMask, const char* pName) {
  if (*pMask == '\0') return *pName == '\0';
  if (*pMask == '*') {
    for (const char* pTry = pName;; ++pTry) {
      if (maskMatches(pMask + 1, pTry)) return true;
      if (*pTry == '\0') return false;
    }
  }
  if (*pName == '\0') return false;
  if (*pMask != '?' && *pMask != *pName) return false;
  return maskMatches(pMask + 1, pName + 1);
}

unsigned attributesFromMode(mode_t nMode) {
  unsigned nAttributes = kAttributeArchive;
  if (S_ISDIR(nMode)) nAttributes |= kAttributeDirectory;
  if (S_ISCHR(nMode) || S_ISBLK(nMode) || S_ISFIFO(nMode) || S_ISSOCK(nMode)) {
    nAttributes |= kAttributeSystem;
  }
  return nAttributes;
}

// The type readdir reports, with lstat only where the file system gives none.
unsigned attributesOf(DIR* pDir, const dirent* pEntry) {
  switch (pEntry->d_type) {
    case DT_DIR: return kAttributeArchive | kAttributeDirectory;
    case DT_REG: case DT_LNK: return kAttributeArchive;
    case DT_CHR: case DT_BLK: case DT_FIFO: case DT_SOCK:
      return kAttributeArchive | kAttributeSystem;
    default: break;
  }
  struct stat statEntry;
  if (fstatat(dirfd(pDir), pEntry->d_name, &statEntry, AT_SYMLINK_NOFOLLOW) != 0) {
    return kAttributeArchive;
  }
  return attributesFromMode(statEntry.st_mode);
}

// The folder enumerated or synced last, kept open. A run renames entries
// inside the folder it has just enumerated, and each rename is made durable
// by syncing that folder; keeping it open spares an open, a path lookup and
// a close per rename. The walk renames a folder only after everything inside
// it, and that rename syncs the parent, which replaces the open folder; so
// the path kept here still names the folder that is open.
struct OpenFolder {
  std::string strPath;  // as folderOf gives it: no final separator
  DIR* pDir = nullptr;  // when it came from an enumeration
  int nFd = -1;
  bool bHoldsKept = true;  // it may list an entry keepInPlace protects
};
OpenFolder openFolder;

// The entries keepInPlace protects, by device and inode, so that another
// path to one of them (a link, "..", an absolute path) is recognised too;
// and the folders that list them, so that a folder listing none of them
// needs no look at the entries renamed in it.
std::set<std::pair<dev_t, ino_t>> setKeptInPlace;
std::set<std::pair<dev_t, ino_t>> setKeptParents;

bool listsKeptEntry(int nFd) {
  struct stat statFolder;
  return fstat(nFd, &statFolder) != 0 ||
         setKeptParents.count({statFolder.st_dev, statFolder.st_ino}) != 0;
}

void keepFolderOpen(const std::string& strPath, DIR* pDir, int nFd) {
  if (openFolder.pDir != nullptr) {
    closedir(openFolder.pDir);
  } else if (openFolder.nFd >= 0) {
    close(openFolder.nFd);
  }
  openFolder = OpenFolder{strPath, pDir, pDir != nullptr ? dirfd(pDir) : nFd, true};
  if (!setKeptInPlace.empty()) openFolder.bHoldsKept = listsKeptEntry(openFolder.nFd);
}

std::string withoutFinalSlash(const std::string& strFolder) {
  if (strFolder.size() > 1 && strFolder.back() == '/') return strFolder.substr(0, strFolder.size() - 1);
  return strFolder;
}

// The names are kept back to back in one buffer, each after the previous
// one's zero byte, rather than as a string each: a folder's listing then
// costs a few allocations instead of one per long name, and next() copies a
// name into the caller's entry, whose string keeps its storage from one
// entry to the next.
struct ListedEntry {
  size_t nOffset;  // of the name in strNames
  size_t nLength;
  unsigned nAttributes;
};

// A folder of this many entries, with names of up to 31 bytes, is listed
// without the buffers ever growing.
constexpr size_t kTypicalEntryCount = 32;
constexpr size_t kTypicalNameBytes = 32;

}  // namespace

struct FolderEnumeration::Impl {
  bool bOpen = false;
  std::string strNames;
  std::vector<ListedEntry> vecEntries;
  size_t nNext = 0;
};

FolderEnumeration::FolderEnumeration(const std::string& searchPath) : impl_(new Impl) {
  size_t nSlash = searchPath.rfind('/');
  std::string strFolder = nSlash == std::string::npos ? "." : searchPath.substr(0, nSlash + 1);
  std::string strMask = nSlash == std::string::npos ? searchPath : searchPath.substr(nSlash + 1);
  bool bEveryName = strMask == "*.*" || strMask == "*";
  DIR* pDir = opendir(strFolder.c_str());
  if (pDir == nullptr) return;
  impl_->bOpen = true;
  impl_->vecEntries.reserve(kTypicalEntryCount);
  impl_->strNames.reserve(kTypicalEntryCount * kTypicalNameBytes);
  while (const dirent* pEntry = readdir(pDir)) {
    if (!bEveryName && !maskMatches(strMask.c_str(), pEntry->d_name)) continue;
    size_t nLength = strlen(pEntry->d_name);
    impl_->vecEntries.push_back(
        ListedEntry{impl_->strNames.size(), nLength, attributesOf(pDir, pEntry)});
    impl_->strNames.append(pEntry->d_name, nLength + 1);
  }
  keepFolderOpen(withoutFinalSlash(strFolder), pDir, -1);
}

FolderEnumeration::~FolderEnumeration() = default;

bool FolderEnumeration::isOpen() const { return impl_->bOpen; }

bool FolderEnumeration::next(FolderEntry* pEntry) {
  if (impl_->nNext >= impl_->vecEntries.size()) return false;
  const ListedEntry& listed = impl_->vecEntries[impl_->nNext++];
  pEntry->name.assign(impl_->strNames, listed.nOffset, listed.nLength);
  pEntry->attributes = listed.nAttributes;
  return true;
}

std::vector<std::string> systemFolderPaths() {
  return {"/bin/", "/boot/", "/dev/", "/etc/", "/lib/", "/lib32/", "/lib64/",
          "/libx32/", "/proc/", "/run/", "/sbin/", "/sys/", "/usr/", "/var/"};
}

// ---------------------------------------------------------------------------
// Rename

namespace {

std::string folderOf(const std::string& strPath) {
  size_t nSlash = strPath.rfind('/');
  if (nSlash == std::string::npos) return ".";
  return nSlash == 0 ? "/" : strPath.substr(0, nSlash);
}

// Whether folderOf(strPath) is strFolder, without building it: asked
// several times for every rename.
bool isFolderOf(const std::string& strFolder, const std::string& strPath) {
  size_t nSlash = strPath.rfind('/');
  if (nSlash == std::string::npos) return strFolder == ".";
  if (nSlash == 0) return strFolder == "/";
  return strFolder.size() == nSlash && strPath.compare(0, nSlash, strFolder) == 0;
}

bool inSameFolder(const std::string& strPathA, const std::string& strPathB) {
  size_t nSlashA = strPathA.rfind('/');
  return nSlashA == strPathB.rfind('/') &&
         (nSlashA == std::string::npos || strPathA.compare(0, nSlashA, strPathB, 0, nSlashA) == 0);
}

// Makes the new list of names of the folder holding strPath durable,
// through the folder kept open when it is that one.
void syncFolderOf(const std::string& strPath) {
  if (openFolder.nFd < 0 || !isFolderOf(openFolder.strPath, strPath)) {
    std::string strFolder = folderOf(strPath);
    int nFd = open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nFd < 0) return;
    keepFolderOpen(strFolder, nullptr, nFd);
  }
  fsync(openFolder.nFd);
}

// Whether the folder of strPath lists an entry under exactly strPath's
// name; true when the folder cannot be read, which is the safe answer below.
bool isListedByExactName(const std::string& strPath) {
  DIR* pDir = opendir(folderOf(strPath).c_str());
  if (pDir == nullptr) return true;
  const char* pName = strPath.c_str() + (strPath.rfind('/') + 1);  // npos + 1 is 0
  bool bListed = false;
  while (const dirent* pEntry = readdir(pDir)) {
    if (std::strcmp(pEntry->d_name, pName) == 0) bListed = true;
  }
  closedir(pDir);
  return bListed;
}

// A case-only change on a case-insensitive file system: the new name finds
// the entry itself, and the folder lists it under its old name alone. Two
// hard links of one file must not pass, since rename() between them does
// nothing and reports success; that is so even when their names differ only
// in case (abc and ABC on a case-sensitive file system), and then the
// folder lists the new name as it is.
bool isSameEntry(const std::string& strOld, const std::string& strNew) {
  struct stat statOld, statNew;
  if (lstat(strOld.c_str(), &statOld) != 0 || lstat(strNew.c_str(), &statNew) != 0) return false;
  return statOld.st_dev == statNew.st_dev && statOld.st_ino == statNew.st_ino &&
         equalIgnoringCase(strOld, strNew) && !isListedByExactName(strNew);
}

bool renameIfAbsent(const std::string& strOld, const std::string& strNew) {
  struct stat statNew;
  if (lstat(strNew.c_str(), &statNew) == 0 || errno != ENOENT) return false;
  return rename(strOld.c_str(), strNew.c_str()) == 0;
}

// For file systems that refuse RENAME_NOREPLACE. link() fails when the new
// name exists, which makes the check and the move one step; folders cannot
// be linked, nor can anything on file systems without hard links, and there
// the absence check just before rename() is the best POSIX offers.
bool renameWithoutFlag(const std::string& strOld, const std::string& strNew) {
  struct stat statOld;
  if (lstat(strOld.c_str(), &statOld) != 0) return false;
  if (!S_ISDIR(statOld.st_mode)) {
    if (link(strOld.c_str(), strNew.c_str()) == 0) {
      if (unlink(strOld.c_str()) == 0) return true;
      unlink(strNew.c_str());
      return false;
    }
    if (errno == EEXIST) return false;
  }
  return renameIfAbsent(strOld, strNew);
}

// Within the folder kept open, the rename names the entries relative to it,
// which spares the kernel looking the folder's path up twice.
bool renameNoReplace(const std::string& strOld, const std::string& strNew) {
#ifdef RENAME_NOREPLACE
  bool bInOpenFolder = openFolder.nFd >= 0 && openFolder.strPath != "/" &&
                       isFolderOf(openFolder.strPath, strOld) &&
                       isFolderOf(openFolder.strPath, strNew);
  int nDirFd = bInOpenFolder ? openFolder.nFd : AT_FDCWD;
  const char* pOld = bInOpenFolder ? strOld.c_str() + strOld.rfind('/') + 1 : strOld.c_str();
  const char* pNew = bInOpenFolder ? strNew.c_str() + strNew.rfind('/') + 1 : strNew.c_str();
  if (renameat2(nDirFd, pOld, nDirFd, pNew, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  return renameWithoutFlag(strOld, strNew);
}

// Adds the entry at strPath and every folder on the way to it, each as
// lstat sees it (a link on the way is kept in place as a link), and the
// folder each is listed in, as stat sees it.
void keepEveryLevel(const std::string& strAbsolute) {
  for (size_t nSlash = strAbsolute.find('/', 1);; nSlash = strAbsolute.find('/', nSlash + 1)) {
    std::string strLevel = strAbsolute.substr(0, nSlash);
    struct stat statLevel, statParent;
    if (lstat(strLevel.c_str(), &statLevel) == 0) {
      setKeptInPlace.insert({statLevel.st_dev, statLevel.st_ino});
    }
    if (stat(folderOf(strLevel).c_str(), &statParent) == 0) {
      setKeptParents.insert({statParent.st_dev, statParent.st_ino});
    }
    if (nSlash == std::string::npos) return;
  }
}

// An entry of the folder kept open is looked at only when that folder lists
// a kept entry at all: a run over a tree beside its undo file then pays no
// extra system call per rename.
bool isKeptInPlace(const std::string& strPath) {
  if (setKeptInPlace.empty()) return false;
  if (openFolder.nFd >= 0 && !openFolder.bHoldsKept && isFolderOf(openFolder.strPath, strPath)) {
    return false;
  }
  struct stat statEntry;
  return lstat(strPath.c_str(), &statEntry) == 0 &&
         setKeptInPlace.count({statEntry.st_dev, statEntry.st_ino}) != 0;
}

}  // namespace

// Both the path as given and the one its links resolve to: moving a link on
// the way, or a folder it leads into, would leave the file elsewhere.
void keepInPlace(const std::string& path) {
  std::string strAbsolute = path;
  if (strAbsolute.empty() || strAbsolute[0] != '/') {
    char* pCwd = getcwd(nullptr, 0);
    if (pCwd == nullptr) return;
    strAbsolute = std::string(pCwd) + "/" + path;
    free(pCwd);
  }
  keepEveryLevel(strAbsolute);
  if (char* pReal = realpath(path.c_str(), nullptr)) {
    keepEveryLevel(pReal);
    free(pReal);
  }
}

void forgetKeptInPlace() {
  setKeptInPlace.clear();
  setKeptParents.clear();
}

// The same-entry test is needed only when the new name is taken, so it runs
// after a refused rename rather than before every one: a case-only change on
// a case-insensitive file system finds its own entry under the new name.
bool renameEntry(const std::string& oldPath, const std::string& newPath) {
  if (isKeptInPlace(oldPath)) return false;
  bool bRenamed = renameNoReplace(oldPath, newPath) ||
                  (isSameEntry(oldPath, newPath) && rename(oldPath.c_str(), newPath.c_str()) == 0);
  if (!bRenamed) return false;
  syncFolderOf(newPath);
  if (!inSameFolder(oldPath, newPath)) syncFolderOf(oldPath);
  return true;
}

// Asked for every change a listing shows, mostly of an entry of the folder
// just enumerated, which is looked at through the folder kept open.
bool entryExists(const std::string& path) {
  struct stat statEntry;
  if (path.empty()) return false;
  if (openFolder.nFd >= 0 && openFolder.strPath != "/" && isFolderOf(openFolder.strPath, path)) {
    const char* pName = path.c_str() + path.rfind('/') + 1;
    return fstatat(openFolder.nFd, pName, &statEntry, AT_SYMLINK_NOFOLLOW) == 0;
  }
  return lstat(path.c_str(), &statEntry) == 0;
}

bool fileExists(const std::string& path) {
  struct stat statEntry;
  if (path.empty() || stat(path.c_str(), &statEntry) != 0) return false;
  return !S_ISDIR(statEntry.st_mode);
}


// A file's path with a final slash fails with ENOTDIR; without it, stat
// tells a file from a missing entry.
FolderProbe probeFolder(const std::string& folderPath) {
  struct stat statFolder;
  if (stat(withoutFinalSlash(folderPath).c_str(), &statFolder) != 0) {
    return errno == ENOENT ? FolderProbe::kMissing : FolderProbe::kUnreadable;
  }
  if (!S_ISDIR(statFolder.st_mode)) return FolderProbe::kNotAFolder;
  DIR* pDir = opendir(folderPath.c_str());
  if (pDir == nullptr) return FolderProbe::kUnreadable;
  closedir(pDir);
  return FolderProbe::kReadable;
}

const bool kNamesIgnoreCase = false;

std::string nameKey(const std::string& strName) { return strName; }

bool ansiFromUtf8(const std::string& strUtf8, std::string* pAnsi) {
  *pAnsi = strUtf8;
  return true;
}

bool sameFile(const std::string& pathA, const std::string& pathB) {
  struct stat statA, statB;
  return stat(pathA.c_str(), &statA) == 0 && stat(pathB.c_str(), &statB) == 0 &&
         statA.st_dev == statB.st_dev && statA.st_ino == statB.st_ino;
}

// ---------------------------------------------------------------------------
// The undo file, replaced whole

namespace {

// Some file systems cannot sync a folder (EINVAL); their names are then as
// durable as they get.
bool syncFolder(int nFolderFd) { return fsync(nFolderFd) == 0 || errno == EINVAL; }

bool writeWhole(int nFd, const char* pText, size_t nLength) {
  while (nLength > 0) {
    ssize_t nWritten = write(nFd, pText, nLength);
    if (nWritten < 0 && errno == EINTR) continue;
    if (nWritten <= 0) return false;
    pText += nWritten;
    nLength -= static_cast<size_t>(nWritten);
  }
  return true;
}

}  // namespace

// The folder is held open and every step is relative to it, so the file is
// replaced where it was found even if the process changes folder.
struct ReplaceableFile::Impl {
  int nFolderFd = -1;
  std::string strName;               // of the file in that folder
  mode_t nMode = 0;                  // its permission bits, kept by every content
  std::pair<dev_t, ino_t> identity;  // of the content in place
  std::string strTempName;
  int nTempFd = -1;
  bool bWriteFailed = false;

  void discardTemp() {
    if (nTempFd < 0) return;
    close(nTempFd);
    nTempFd = -1;
    unlinkat(nFolderFd, strTempName.c_str(), 0);
  }
};

// A link would be replaced by a file, another name of the file would keep
// the old content, and another user's file would become this user's.
ReplaceableFile::ReplaceableFile(const std::string& path) : impl_(new Impl) {
  struct stat statFile;
  if (lstat(path.c_str(), &statFile) != 0 || !S_ISREG(statFile.st_mode) ||
      statFile.st_nlink != 1 || statFile.st_uid != geteuid()) {
    return;
  }
  std::string strFolder = folderOf(path);
  if (faccessat(AT_FDCWD, strFolder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return;
  impl_->nFolderFd = open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  impl_->strName = path.substr(path.rfind('/') + 1);  // npos + 1 is 0
  impl_->nMode = statFile.st_mode & 07777;
  impl_->identity = {statFile.st_dev, statFile.st_ino};
}

ReplaceableFile::~ReplaceableFile() {
  impl_->discardTemp();
  if (impl_->nFolderFd >= 0) close(impl_->nFolderFd);
}

bool ReplaceableFile::isReplaceable() const { return impl_->nFolderFd >= 0; }

// O_EXCL: an entry that already has the temporary name (the user's, or
// one a killed run left) is never written over; the next name is tried.
bool ReplaceableFile::begin() {
  Impl& file = *impl_;
  file.discardTemp();
  file.bWriteFailed = false;
  for (int nTry = 0; nTry < 100 && file.nFolderFd >= 0; ++nTry) {
    file.strTempName = file.strName + ".tmp" + (nTry == 0 ? "" : std::to_string(nTry));
    file.nTempFd = openat(file.nFolderFd, file.strTempName.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file.nTempFd >= 0) {
      // A mode that cannot be given leaves the content private to its owner.
      fchmod(file.nTempFd, file.nMode);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

void ReplaceableFile::write(const char* pText, size_t nLength) {
  Impl& file = *impl_;
  if (file.nTempFd >= 0 && !file.bWriteFailed) {
    file.bWriteFailed = !writeWhole(file.nTempFd, pText, nLength);
  }
}

// The content is on the disk before its name is, so the name never leads
// to a part of it; the walk meets the new content under the same name, and
// it is kept in place by its new identity.
bool ReplaceableFile::commit() {
  Impl& file = *impl_;
  struct stat statTemp;
  if (file.nTempFd < 0 || file.bWriteFailed || fsync(file.nTempFd) != 0 ||
      fstat(file.nTempFd, &statTemp) != 0 ||
      renameat(file.nFolderFd, file.strTempName.c_str(), file.nFolderFd,
               file.strName.c_str()) != 0) {
    file.discardTemp();
    return false;
  }
  close(file.nTempFd);
  file.nTempFd = -1;
  std::pair<dev_t, ino_t> identityNew = {statTemp.st_dev, statTemp.st_ino};
  if (setKeptInPlace.erase(file.identity) != 0) setKeptInPlace.insert(identityNew);
  file.identity = identityNew;
  return syncFolder(file.nFolderFd);
}

// A file this process cannot open again is left as the stream left it.
bool flushToDisk(const std::string& path) {
  int nFd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (nFd < 0) nFd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (nFd < 0) return true;
  struct stat statFile;
  bool bRegular = fstat(nFd, &statFile) == 0 && S_ISREG(statFile.st_mode);
  bool bFlushed = !bRegular || fsync(nFd) == 0;
  close(nFd);
  if (!bRegular || !bFlushed) return bFlushed;
  int nFolderFd = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bFlushed = nFolderFd < 0 || syncFolder(nFolderFd);
  if (nFolderFd >= 0) close(nFolderFd);
  return bFlushed;
}

// ---------------------------------------------------------------------------
// Keys

namespace {

// Shared with the signal handlers: the interrupt flag, the terminal being
// read and the settings to put back. Only async-signal-safe calls touch
// them there.
volatile sig_atomic_t nInterrupted = 0;
volatile sig_atomic_t nRawTerminalFd = -1;
struct termios termiosSaved;
struct termios termiosRaw;

constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The second code of an escape sequence, handed out by the next read.
int nPendingSecondCode = kNoKey;
// A byte read while looking for the rest of a character that turned out to
// begin the next key; the next read takes it as the terminal's next byte.
int nPendingByte = kNoKey;

// The second code of every key secondCodeFor does not know; not 'Y' or 'N'.
constexpr int kOtherExtendedKey = 134;

void restoreTerminal() {
  if (nRawTerminalFd >= 0) tcsetattr(nRawTerminalFd, TCSANOW, &termiosSaved);
}

void onInterruptSignal(int) { nInterrupted = 1; }

// SIGQUIT keeps its meaning, ending the process at once, but not before
// the terminal is usable again.
void onQuitSignal(int nSignal) {
  restoreTerminal();
  signal(nSignal, SIG_DFL);
  raise(nSignal);
}

void catchSignal(int nSignal, void (*pfnHandler)(int)) {
  struct sigaction action = {};
  action.sa_handler = pfnHandler;
  sigemptyset(&action.sa_mask);
  // Writes to the console and the files carry on across the signal; the
  // key wait is a pselect, which a signal ends whatever this flag says.
  action.sa_flags = SA_RESTART;
  sigaction(nSignal, &action, nullptr);
}

// A signal the process was started with ignored (nohup, a background job of
// a shell) stays ignored.
void catchUnlessIgnored(int nSignal, void (*pfnHandler)(int)) {
  struct sigaction actionOld;
  if (sigaction(nSignal, nullptr, &actionOld) != 0 || actionOld.sa_handler == SIG_IGN) return;
  catchSignal(nSignal, pfnHandler);
}

// Ctrl-Z during a key read: the shell gets the terminal back as it left
// it, and the process stops as it would have without the handler. The
// signal is unblocked for its own delivery, which then stops the process
// inside raise() until it is continued.
void onStopSignal(int nSignal) {
  int nSavedErrno = errno;
  restoreTerminal();
  signal(nSignal, SIG_DFL);
  sigset_t setStop;
  sigemptyset(&setStop);
  sigaddset(&setStop, nSignal);
  sigprocmask(SIG_UNBLOCK, &setStop, nullptr);
  raise(nSignal);
  catchSignal(nSignal, onStopSignal);
  errno = nSavedErrno;
}

// Continued (after Ctrl-Z and fg, or SIGSTOP and SIGCONT): the shell has
// put the terminal in line mode meanwhile, so a key read in progress sets
// its raw mode again, or the next key would wait for Enter and be echoed
// twice.
void onContinueSignal(int) {
  int nSavedErrno = errno;
  if (nRawTerminalFd >= 0) tcsetattr(nRawTerminalFd, TCSANOW, &termiosRaw);
  errno = nSavedErrno;
}

bool enterRawMode(int nFd) {
  if (tcgetattr(nFd, &termiosSaved) != 0) return false;
  termiosRaw = termiosSaved;
  termiosRaw.c_lflag &= ~(ICANON | ECHO);
  termiosRaw.c_cc[VMIN] = 1;
  termiosRaw.c_cc[VTIME] = 0;
  nRawTerminalFd = nFd;
  // TCSANOW, not TCSAFLUSH: keys typed ahead of the question still count.
  if (tcsetattr(nFd, TCSANOW, &termiosRaw) == 0) return true;
  nRawTerminalFd = -1;
  return false;
}

// SIGCONT is held back meanwhile: its handler must not make the terminal
// raw again between the two steps.
void leaveRawMode(int nFd) {
  sigset_t setContinue, setOld;
  sigemptyset(&setContinue);
  sigaddset(&setContinue, SIGCONT);
  sigprocmask(SIG_BLOCK, &setContinue, &setOld);
  tcsetattr(nFd, TCSANOW, &termiosSaved);
  nRawTerminalFd = -1;
  sigprocmask(SIG_SETMASK, &setOld, nullptr);
}

// Waits until nFd has a byte (or its end) or an interrupt is requested;
// true for a byte. The interrupt signals are blocked except inside
// pselect, so one that arrives between the flag test and the wait is held
// back until pselect lets it in and then ends the wait, instead of being
// missed.
bool waitForInputOrInterrupt(int nFd) {
  if (nFd >= FD_SETSIZE) return !nInterrupted;
  sigset_t setInterrupts, setOld;
  sigemptyset(&setInterrupts);
  for (int nSignal : kInterruptSignals) sigaddset(&setInterrupts, nSignal);
  sigprocmask(SIG_BLOCK, &setInterrupts, &setOld);
  int nReady = -1;
  while (!nInterrupted) {
    fd_set setRead;
    FD_ZERO(&setRead);
    FD_SET(nFd, &setRead);
    nReady = pselect(nFd + 1, &setRead, nullptr, nullptr, nullptr, &setOld);
    if (nReady >= 0 || errno != EINTR) break;
  }
  sigprocmask(SIG_SETMASK, &setOld, nullptr);
  return nReady > 0 && !nInterrupted;
}

// One byte; kNoKey at the end of input or on an error.
int readByte(int nFd) {
  unsigned char chByte = 0;
  for (;;) {
    ssize_t nRead = read(nFd, &chByte, 1);
    if (nRead == 1) return chByte;
    if (nRead < 0 && errno == EINTR) continue;
    return kNoKey;
  }
}

// The bytes after ESC arrive together with it; a lone ESC is followed by
// nothing within a tenth of a second.
int readFollowingByte(int nFd) {
  struct termios termiosNow;
  if (tcgetattr(nFd, &termiosNow) != 0) return kNoKey;
  struct termios termiosWait = termiosNow;
  termiosWait.c_cc[VMIN] = 0;
  termiosWait.c_cc[VTIME] = 1;
  tcsetattr(nFd, TCSANOW, &termiosWait);
  int nByte = readByte(nFd);
  tcsetattr(nFd, TCSANOW, &termiosNow);
  return nByte;
}

// The codes the other platform gives the same keys; none of them is a letter
// the questions accept.
int secondCodeFor(int nFinal) {
  switch (nFinal) {
    case 'A': return 72;   // up
    case 'B': return 80;   // down
    case 'C': return 77;   // right
    case 'D': return 75;   // left
    case 'H': return 71;   // home
    case 'F': return 79;   // end
    case 'P': return 59;   // F1
    case 'Q': return 60;   // F2
    case 'R': return 61;   // F3
    case 'S': return 62;   // F4
    default: return kOtherExtendedKey;
  }
}

// After ESC: "[" parameters and a final byte 0x40..0x7E, or "O" and one
// byte. The whole sequence is consumed so that none of it is taken for keys.
int readEscapeSequence(int nFd) {
  int nIntro = readFollowingByte(nFd);
  if (nIntro == kNoKey) return 27;
  if (nIntro == 'O') {
    nPendingSecondCode = secondCodeFor(readFollowingByte(nFd));
    return kExtendedKeyLead;
  }
  if (nIntro != '[') {
    nPendingSecondCode = kOtherExtendedKey;
    return kExtendedKeyLead;
  }
  int nByte = readFollowingByte(nFd);
  while (nByte != kNoKey && (nByte < 0x40 || nByte > 0x7E)) nByte = readFollowingByte(nFd);
  nPendingSecondCode = secondCodeFor(nByte);
  return kExtendedKeyLead;
}

// The bytes a UTF-8 lead byte announces, appended to strBytes. A complete
// character is one key, kMultiByteKey; a lone high byte (a terminal that
// does not speak UTF-8) stays the key it was, and a byte after it that
// belongs to no character is kept for the next read.
int readRestOfCharacter(int nFd, int nLead, std::string& strBytes) {
  int nMissing = nLead >= 0xF0 ? 3 : nLead >= 0xE0 ? 2 : 1;
  for (; nMissing > 0; --nMissing) {
    int nByte = readFollowingByte(nFd);
    if (nByte == kNoKey) return nLead;
    if ((nByte & 0xC0) != 0x80) {
      nPendingByte = nByte;
      return nLead;
    }
    strBytes.push_back(static_cast<char>(nByte));
  }
  return kMultiByteKey;
}

bool isUtf8Lead(int nByte) { return nByte >= 0xC2 && nByte <= 0xF4; }

int readKey(bool bEcho) {
  if (nPendingSecondCode != kNoKey) {
    int nCode = nPendingSecondCode;
    nPendingSecondCode = kNoKey;
    return nCode;
  }
  int nFd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (nFd < 0) return kNoKey;
  int nKey = kNoKey;
  std::string strKeyBytes;
  if (enterRawMode(nFd)) {
    if (nPendingByte != kNoKey) {
      nKey = nPendingByte;
      nPendingByte = kNoKey;
    } else if (waitForInputOrInterrupt(nFd)) {
      nKey = readByte(nFd);
    }
    strKeyBytes.assign(1, static_cast<char>(nKey));
    // An extended key's lead, 224, is no UTF-8 lead byte, though the value is.
    if (nKey == 27) {
      nKey = readEscapeSequence(nFd);
    } else if (isUtf8Lead(nKey)) {
      nKey = readRestOfCharacter(nFd, nKey, strKeyBytes);
    }
    leaveRawMode(nFd);
  }
  if (bEcho && ((nKey >= 0x20 && nKey < 0x7F) || nKey == kMultiByteKey)) {
    ssize_t nIgnored = write(nFd, strKeyBytes.data(), strKeyBytes.size());
    (void)nIgnored;
  }
  close(nFd);
  return nKey;
}

}  // namespace

int readKeyWithEcho() { return readKey(true); }
int readKeyNoEcho() { return readKey(false); }

void installInterruptHandler() {
  for (int nSignal : kInterruptSignals) catchUnlessIgnored(nSignal, onInterruptSignal);
  catchUnlessIgnored(SIGQUIT, onQuitSignal);
  catchUnlessIgnored(SIGTSTP, onStopSignal);
  catchSignal(SIGCONT, onContinueSignal);
  signal(SIGPIPE, SIG_IGN);
  atexit(restoreTerminal);
}

bool interruptRequested() { return nInterrupted != 0; }
void requestInterrupt() { nInterrupted = 1; }
void clearInterruptRequest() { nInterrupted = 0; }

// ---------------------------------------------------------------------------
// The script file

struct InputFile::Impl {
  int nFd = -1;
  // A FIFO reads as ended while no writer has come; the wait before each
  // read lasts until one has written or gone.
  bool bWaitBeforeRead = false;
};

// O_NONBLOCK: an open of a FIFO would otherwise wait for a writer, deaf to
// the interrupt; reads wait in pselect instead, which hears it.
InputFile::InputFile(const std::string& path) : impl_(new Impl) {
  int nFd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (nFd < 0) return;
  struct stat statFile;
  if (fstat(nFd, &statFile) != 0 || S_ISDIR(statFile.st_mode)) {
    close(nFd);
    return;
  }
  impl_->nFd = nFd;
  impl_->bWaitBeforeRead = S_ISFIFO(statFile.st_mode);
}

InputFile::~InputFile() {
  if (impl_->nFd >= 0) close(impl_->nFd);
}

bool InputFile::isOpen() const { return impl_->nFd >= 0; }

size_t InputFile::read(char* pBuffer, size_t nSize) {
  int nFd = impl_->nFd;
  bool bWait = impl_->bWaitBeforeRead;
  while (nFd >= 0 && !nInterrupted) {
    if (bWait && !waitForInputOrInterrupt(nFd)) return 0;
    ssize_t nRead = ::read(nFd, pBuffer, nSize);
    if (nRead >= 0) return static_cast<size_t>(nRead);
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return 0;
    bWait = impl_->bWaitBeforeRead || errno != EINTR;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Console output

namespace {

int descriptorOf(ConsoleStream stream) {
  return stream == ConsoleStream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
}

// A stream that another program left non-blocking is waited on, not given up.
bool waitUntilWritable(int nFd) {
  struct pollfd pollWrite = {nFd, POLLOUT, 0};
  return poll(&pollWrite, 1, -1) >= 0 || errno == EINTR;
}

}  // namespace

bool isConsole(ConsoleStream stream) { return isatty(descriptorOf(stream)) == 1; }

// A stream the program was started without (EBADF) has nowhere to lose
// text to: writing to it succeeds, as it does through stdio.
bool writeConsole(ConsoleStream stream, const char* pText, size_t nLength) {
  int nFd = descriptorOf(stream);
  while (nLength > 0) {
    ssize_t nWritten = write(nFd, pText, nLength);
    if (nWritten < 0 && errno == EBADF) return true;
    if (nWritten >= 0) {
      pText += nWritten;
      nLength -= static_cast<size_t>(nWritten);
    } else if ((errno == EAGAIN || errno == EWOULDBLOCK) ? !waitUntilWritable(nFd)
                                                         : errno != EINTR) {
      return false;
    }
  }
  return true;
}


// The POSIX program writes a shell script, which sh reads byte for byte.
std::string toBatchText(const std::string& strAnsi, bool* pbExact) {
  if (pbExact != nullptr) *pbExact = true;
  return strAnsi;
}

}  // namespace platform
