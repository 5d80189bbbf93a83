// The tool's only door to the operating system.
//
// Everything the rename tool needs from the system beyond standard streams and
// files goes through this header: folder enumeration with the three attribute
// bits the walk cares about, the system folders the walk must leave alone, a
// rename that never replaces an existing entry and is on disk when it returns,
// the existence test for the undo file, the undo file replaced whole and
// flushed to the disk, the script file read to its end,
// single-key console input, the console's two output streams, the user's
// request to interrupt the run, the wall clock, and the code page in which
// the batch interpreter reads the undo script. platform_windows.cpp
// implements it with the Win32 and C run-time calls; platform_posix.cpp gives
// POSIX systems the same results. No other file of the tool includes a system
// header or tests which platform it is on: what differs between the two (path
// separator, undo script flavour) is a constant declared here.
#ifndef MORVANE_TOOL_PLATFORM_H_
#define MORVANE_TOOL_PLATFORM_H_

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The separator the tool puts between folder and name: '\\' on Windows, '/'
// on POSIX. Start folders and sub-folder paths always end with it.
extern const char kPathSeparator;
// Every character the system takes as a separator of folder levels: "/" on
// POSIX, "\\" and "/" on Windows. A new name holding one of them would move
// its entry into another folder.
extern const char kPathSeparators[];

// Which kind of undo script the tool writes: a batch file for the Windows
// command interpreter, or a POSIX shell script.
enum class UndoFlavor { kBatch, kShell };
extern const UndoFlavor kUndoFlavor;

// Attribute bits of an enumerated entry, with their Windows values. POSIX
// sets kArchive on every entry and kSystem on device nodes, FIFOs and sockets.
constexpr unsigned kAttributeSystem = 0x4;
constexpr unsigned kAttributeDirectory = 0x10;
constexpr unsigned kAttributeArchive = 0x20;

struct FolderEntry {
  std::string name;     // the name alone, as the folder lists it
  unsigned attributes;  // kAttribute* bits
};

// One open enumeration of one folder. "." and ".." may be delivered; the
// walk skips them.
class FolderEnumeration {
 public:
  // searchPath is the folder path (ending in kPathSeparator) followed by a
  // mask; the tool always uses the mask "*.*", which means every name.
  explicit FolderEnumeration(const std::string& searchPath);
  ~FolderEnumeration();
  FolderEnumeration(const FolderEnumeration&) = delete;
  FolderEnumeration& operator=(const FolderEnumeration&) = delete;

  // False when the folder could not be enumerated at all.
  bool isOpen() const;
  // Fills *pEntry with the next entry; false when there is none.
  bool next(FolderEntry* pEntry);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Path prefixes of the system's own folders, each as the system gives it:
// the Windows and the system directory on Windows, the operating system's
// trees ("/bin/", "/usr/", ...) on POSIX.
std::vector<std::string> systemFolderPaths();

// Renames oldPath to newPath. Fails, changing nothing, when newPath exists;
// on success the rename has been written through to the disk.
bool renameEntry(const std::string& oldPath, const std::string& newPath);

// Keeps the file at path where it is for the rest of the run: renameEntry
// then fails for that file and for every folder on the way to it, so the
// file stays at the path the user gave. The run calls it for the undo file
// it holds open. Windows already refuses to move a file that is open, or
// a folder that holds one; on POSIX the layer remembers and refuses alike.
void keepInPlace(const std::string& path);

// A file whose content is replaced whole, again and again, so that a reader
// (or the disk after a power cut) finds either the content before a
// replacement or the one after it, never a mixture or a part. Each new
// content is written to a temporary file beside the file, flushed to the
// disk and then renamed over the file; the temporary file exists only from
// begin() to the end of commit(), and is removed when anything fails. The
// file stays kept in place (keepInPlace) under every content it takes. The
// content is text: on Windows each line feed is written as CR LF.
class ReplaceableFile {
 public:
  // path names a file that keepInPlace already protects.
  explicit ReplaceableFile(const std::string& path);
  ~ReplaceableFile();
  ReplaceableFile(const ReplaceableFile&) = delete;
  ReplaceableFile& operator=(const ReplaceableFile&) = delete;

  // False where a replacement would change more than the content: a device
  // or other special file, a link, a file with several names, another
  // user's file, or one in a folder the process cannot write in.
  bool isReplaceable() const;
  // Starts a new content; false when the temporary file cannot be made.
  bool begin();
  void write(const char* pText, size_t nLength);
  // Puts the new content in place, on the disk; false, leaving the file as
  // it was, when a write or any step of this failed.
  bool commit();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Flushes what was written to the file at path to the disk, on POSIX with
// the folder that lists it. True for what is not a regular file (a device,
// a FIFO), which keeps nothing to flush; false when the flush failed.
bool flushToDisk(const std::string& path);

// True when path names an existing entry that is not a folder.
bool fileExists(const std::string& path);

// True when path names an existing entry of any kind, a link included (not
// followed), as the rename's own test for a taken new name sees it.
bool entryExists(const std::string& path);

// What a start folder turned out to be before the walk.
enum class FolderProbe { kReadable, kMissing, kNotAFolder, kUnreadable };
FolderProbe probeFolder(const std::string& folderPath);

// Names as the file system tells them apart: two names in one folder are
// the same entry exactly when their keys are equal. POSIX compares names
// byte for byte, so the key is the name and kNamesIgnoreCase is false;
// Windows ignores letter case, accented letters of the code page included,
// and the key is the name upper-cased the way its file systems do it.
extern const bool kNamesIgnoreCase;
std::string nameKey(const std::string& strName);

// A script line as the tool holds names: in the ANSI code page. strUtf8 is
// valid UTF-8; false when it holds a character the code page cannot hold.
// On POSIX names are bytes, usually UTF-8 themselves, and the line is kept
// as it is.
bool ansiFromUtf8(const std::string& strUtf8, std::string* pAnsi);

// True when both paths lead to one existing file, also through links.
bool sameFile(const std::string& pathA, const std::string& pathB);

// A file read once from start to end, as the script is. A folder cannot be
// opened this way. Neither opening nor reading waits past an interrupt: a
// FIFO without a writer, a terminal or a pipe that sends nothing are waited
// on only until the user interrupts, and read() then reports the end.
class InputFile {
 public:
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool isOpen() const;
  // Up to nSize bytes into pBuffer; 0 at the end, on an error or on an
  // interrupt.
  size_t read(char* pBuffer, size_t nSize);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Single keys from the console (never from standard input), without waiting
// for Enter. An extended key arrives as 224 followed by its second code.
// kNoKey means there is no console to read from or its input has ended.
// On POSIX a key typed as several bytes of UTF-8 is one key, kMultiByteKey,
// and a key read that a job stop (Ctrl-Z) cuts into goes on in raw mode
// once the program is continued.
constexpr int kNoKey = -1;
constexpr int kExtendedKeyLead = 224;
constexpr int kMultiByteKey = 256;
int readKeyWithEcho();
int readKeyNoEcho();

// Interrupts. Once installed, Ctrl-C and Ctrl-Break at the console (and on
// POSIX the signals SIGINT, SIGTERM and SIGHUP) no longer end the process:
// they only raise a flag that the walk and the questions look at, so the run
// can stop between two entries and still write its undo script. A closed
// pipe does not end the process either (SIGPIPE is ignored); the write that
// meets it fails instead. A key read waiting when the interrupt comes
// returns kNoKey at once. The Ctrl-C key
// itself, when a key read delivers it as kCtrlCKey, is passed on to the
// caller, which raises the flag with requestInterrupt. On POSIX the
// terminal's settings are also put back when SIGQUIT ends the process or
// the process exits in the middle of a key read.
constexpr int kCtrlCKey = 3;
void installInterruptHandler();
bool interruptRequested();
void requestInterrupt();

// Standard output and standard error. isConsole tells whether the stream
// reaches a terminal or console rather than a file or a pipe. writeConsole
// writes text to the stream and returns false when it could not: a closed
// pipe (which never ends the process) or a full disk. Text going to a
// Windows console is shown through UTF-16, so that the ANSI bytes the tool
// holds appear as the characters they are whatever the console's own code
// page; redirected text keeps its bytes, with the run-time's line ends (CR
// LF on Windows).
enum class ConsoleStream { kOutput, kError };
bool isConsole(ConsoleStream stream);
bool writeConsole(ConsoleStream stream, const char* pText, size_t nLength);

// Wall-clock time in whole seconds (platform_common.cpp: the C run-time's
// clock serves both platforms).
long long wallClockSeconds();

// A name or path as the undo script's interpreter must read it. The tool
// holds names as bytes of the ANSI code page, but the Windows command
// interpreter reads a batch file in the console's OEM code page, where the
// same bytes above 127 spell other characters (0xE9 is an e with acute in
// 1252 and a Greek theta in 437): written unchanged, such a name would be
// moved back under a name nobody chose. The result holds the same
// characters in the OEM code page. A character the OEM code page lacks is
// never replaced by a look-alike or by "?" (which the interpreter takes as
// a wildcard): the text then comes back unchanged and *pbExact (when given)
// is false. On POSIX the shell reads the script's bytes as they are, so
// this is the identity there.
std::string toBatchText(const std::string& strAnsi, bool* pbExact);

}  // namespace platform

#endif  // MORVANE_TOOL_PLATFORM_H_
