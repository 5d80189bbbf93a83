// The platform layer on Windows: the Win32 kernel calls and the C run-time.
//
// Each operation of platform.h is one or two plain calls here, with the
// arguments the rest of the tool was designed around: the folder enumeration
// is FindFirstFileA/FindNextFileA, the system folders come from
// GetWindowsDirectoryA and GetSystemDirectoryA, a rename is MoveFileExA with
// write-through and without replacement, the existence test is a CreateFileA
// that asks for no access at all, the undo file is replaced whole by a
// temporary file flushed with FlushFileBuffers and moved over it with
// MoveFileExA, and keys come from the run-time's _getche and _getch.
// Everything is in the ANSI code page, as the rest of the tool treats names
// as byte strings; the one text in another code page is a name
// written into the undo batch file, which the command interpreter reads in
// the console's OEM code page, so toBatchText converts it there through
// UTF-16, exactly or not at all. Text for a console is shown the same way
// through UTF-16 (WriteConsoleW), since a console shows bytes in its own
// output code page, where the same bytes above 127 spell other characters.
//
// The one addition is the console check before a key read. A process started
// without a console (a service, a pipe, a CI job with no terminal) has no
// console input for _getch to read. The run-time this program is linked with
// then reports end of input, but that is its own choice rather than a
// documented promise, and a read that waited instead would leave a question
// hanging forever; so the read is only attempted when the console input
// buffer can actually be opened, and "no key" is the answer otherwise.
//
// Interrupts come through a console control handler, which the system runs
// on a thread of its own: it raises a flag and, when the main thread is
// waiting in _getch, writes a Ctrl-C key into the console input so that the
// wait ends. (_getch reads with the console's processed input turned off, so
// a Ctrl-C typed at a question arrives as the key 3 rather than as an event.)
// Closing the console window ends the process once the handler returns, so
// for that event the handler does not return but leaves the main thread the
// time the system grants to finish the run and its undo script. A read of
// the script waiting on a console or a pipe is cancelled by the handler in
// the same way, so that an interrupt ends the reading too.
#include "tool/platform.h"
#include "tool/platform_testing.h"
#include "tool/platform_windows.h"
#include "tool/ascii_case.h"

#include <conio.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

namespace platform {

const char kPathSeparator = '\\';
const char kPathSeparators[] = "\\/";
const UndoFlavor kUndoFlavor = UndoFlavor::kBatch;

namespace {

// The run-time reports a failed console read as EOF, or as the 16-bit
// WEOF (0xFFFF) in some of its versions.
constexpr int kRuntimeNoKey16 = 0xFFFF;

// The Windows and system directory calls are given MAX_PATH + 1 bytes, the
// longest path they can report plus its terminating zero.
constexpr unsigned kDirectoryBufferSize = 261;

HANDLE openConsoleInput() {
  return CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

// True when this process has a console whose input can be read. The console
// input buffer is reached by its device name rather than through standard
// input, because keys are read from the console even when standard input is
// redirected.
bool hasConsoleInput() {
  HANDLE hConsoleInput = openConsoleInput();
  if (hConsoleInput == INVALID_HANDLE_VALUE) return false;
  DWORD dwMode = 0;
  bool bIsConsole = GetConsoleMode(hConsoleInput, &dwMode) != 0;
  CloseHandle(hConsoleInput);
  return bIsConsole;
}

std::atomic<bool> bInterrupted{false};
// True while the main thread is in, or about to enter, a console key read.
std::atomic<bool> bReadingKey{false};
// True while the main thread reads the script; hMainThread lets the
// handler's thread cancel that read.
std::atomic<bool> bReadingFile{false};
HANDLE hMainThread = nullptr;

// Ends a _getch that is waiting: puts a Ctrl-C key press into the input.
void wakeKeyRead() {
  HANDLE hConsoleInput = openConsoleInput();
  if (hConsoleInput == INVALID_HANDLE_VALUE) return;
  INPUT_RECORD record = {};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = TRUE;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = 'C';
  record.Event.KeyEvent.uChar.AsciiChar = static_cast<CHAR>(kCtrlCKey);
  record.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
  DWORD dwWritten = 0;
  WriteConsoleInputA(hConsoleInput, &record, 1, &dwWritten);
  CloseHandle(hConsoleInput);
}

// Ends a ReadFile of the script that is waiting. A cancel that comes just
// before the read begins finds nothing to cancel, so it is repeated while
// the read lasts, for up to a second; this runs on the handler's thread.
void cancelFileRead() {
  for (int nTry = 0; nTry < 100 && bReadingFile && hMainThread != nullptr; ++nTry) {
    CancelSynchronousIo(hMainThread);
    Sleep(10);
  }
}

BOOL WINAPI onConsoleControl(DWORD dwEvent) {
  // The flag first, then the look at the reader: the reader sets its mark
  // first and then looks at the flag, so one of the two always sees the other.
  bInterrupted = true;
  if (bReadingKey) wakeKeyRead();
  cancelFileRead();
  if (dwEvent == CTRL_C_EVENT || dwEvent == CTRL_BREAK_EVENT) return TRUE;
  // Window closed, log-off or shut-down: the process ends when this returns.
  Sleep(INFINITE);
  return TRUE;
}

int readKey(int (*pfnRead)()) {
  if (!hasConsoleInput()) return kNoKey;
  bReadingKey = true;
  int nKey = bInterrupted ? kNoKey : pfnRead();
  bReadingKey = false;
  if (bInterrupted || nKey == EOF || nKey == kRuntimeNoKey16) return kNoKey;
  return nKey;
}

std::string directoryFrom(UINT (WINAPI* pfnGet)(LPSTR, UINT)) {
  char szPath[kDirectoryBufferSize];
  UINT nLength = pfnGet(szPath, kDirectoryBufferSize);
  // Zero means failure; a length of the buffer size or more is the size a
  // longer path would need, and the buffer then holds nothing usable.
  if (nLength == 0 || nLength >= kDirectoryBufferSize) return std::string();
  return std::string(szPath, nLength);
}

// Text of code page nCodePage as UTF-16; false when a byte sequence is no
// character of that page.
bool toWide(UINT nCodePage, const std::string& strText, std::wstring* pWide) {
  int nText = static_cast<int>(strText.size());
  int nWide = MultiByteToWideChar(nCodePage, MB_ERR_INVALID_CHARS, strText.data(), nText, nullptr, 0);
  pWide->assign(nWide > 0 ? nWide : 0, L'\0');
  return nWide > 0 && MultiByteToWideChar(nCodePage, MB_ERR_INVALID_CHARS, strText.data(), nText,
                                          &(*pWide)[0], nWide) == nWide;
}

// UTF-16 as text of code page nCodePage; false when a character has no form
// of its own there. WC_NO_BEST_FIT_CHARS keeps the system from writing "A"
// for an A with grave, and the used-default flag tells when it wrote its
// default character instead.
bool fromWide(UINT nCodePage, const std::wstring& strWide, std::string* pText) {
  int nWide = static_cast<int>(strWide.size());
  BOOL bUsedDefault = FALSE;
  int nText = WideCharToMultiByte(nCodePage, WC_NO_BEST_FIT_CHARS, strWide.data(), nWide, nullptr,
                                  0, nullptr, &bUsedDefault);
  pText->assign(nText > 0 ? nText : 0, '\0');
  return nText > 0 && !bUsedDefault &&
         WideCharToMultiByte(nCodePage, WC_NO_BEST_FIT_CHARS, strWide.data(), nWide, &(*pText)[0],
                             nText, nullptr, &bUsedDefault) == nText &&
         !bUsedDefault;
}

// The text through UTF-16: ANSI to wide, wide to OEM. *pbExact becomes
// false when a byte sequence is no character of the ANSI code page or a
// character has no form of its own in the OEM code page; the result is then
// of no use.
std::string ansiToOem(const std::string& strAnsi, bool* pbExact) {
  // The same code page on both sides (a system set to UTF-8 for both, for
  // one) needs no conversion; WideCharToMultiByte would refuse the flag
  // argument for UTF-8 anyway.
  if (strAnsi.empty() || GetACP() == GetOEMCP()) return strAnsi;
  std::wstring strWide;
  std::string strOem;
  if (!toWide(CP_ACP, strAnsi, &strWide) || !fromWide(CP_OEMCP, strWide, &strOem)) {
    *pbExact = false;
    return std::string();
  }
  return strOem;
}

}  // namespace

struct FolderEnumeration::Impl {
  HANDLE hFind = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAA findData;
  // FindFirstFileA already returns the first entry; it is handed out by the
  // first next() before FindNextFileA is asked for more.
  bool bHasPendingEntry = false;
};

FolderEnumeration::FolderEnumeration(const std::string& searchPath)
    : impl_(new Impl) {
  impl_->hFind = FindFirstFileA(searchPath.c_str(), &impl_->findData);
  impl_->bHasPendingEntry = impl_->hFind != INVALID_HANDLE_VALUE;
}

FolderEnumeration::~FolderEnumeration() {
  if (impl_->hFind != INVALID_HANDLE_VALUE) FindClose(impl_->hFind);
}

bool FolderEnumeration::isOpen() const {
  return impl_->hFind != INVALID_HANDLE_VALUE;
}

bool FolderEnumeration::next(FolderEntry* pEntry) {
  if (!isOpen()) return false;
  if (impl_->bHasPendingEntry) {
    impl_->bHasPendingEntry = false;
  } else if (!FindNextFileA(impl_->hFind, &impl_->findData)) {
    return false;
  }
  pEntry->name = impl_->findData.cFileName;
  pEntry->attributes = impl_->findData.dwFileAttributes &
                       (kAttributeSystem | kAttributeDirectory |
                        kAttributeArchive);
  return true;
}

std::vector<std::string> systemFolderPaths() {
  std::vector<std::string> vecPaths;
  std::string strWindows = directoryFrom(GetWindowsDirectoryA);
  if (!strWindows.empty()) vecPaths.push_back(strWindows);
  std::string strSystem = directoryFrom(GetSystemDirectoryA);
  if (!strSystem.empty()) vecPaths.push_back(strSystem);
  return vecPaths;
}

bool renameEntry(const std::string& oldPath, const std::string& newPath) {
  // MOVEFILE_WRITE_THROUGH alone: without MOVEFILE_REPLACE_EXISTING the call
  // fails when newPath exists, and the old entry stays where it was.
  return MoveFileExA(oldPath.c_str(), newPath.c_str(),
                     MOVEFILE_WRITE_THROUGH) != 0;
}

// The system itself refuses to move a file that is open without delete
// sharing, as the undo stream is, and every folder on the way to it.
void keepInPlace(const std::string&) {}

namespace {

// Line feeds as CR LF, as the run-time's text mode writes them.
void appendWithCrLf(std::string& strOut, const char* pText, size_t nLength) {
  for (size_t nAt = 0; nAt < nLength; ++nAt) {
    if (pText[nAt] == '\n') strOut.push_back('\r');
    strOut.push_back(pText[nAt]);
  }
}

}  // namespace

struct ReplaceableFile::Impl {
  std::string strPath;
  // The file held open without delete sharing, which keeps it in place: the
  // system moves no file that is open so, and no folder on the way to it.
  HANDLE hKeep = INVALID_HANDLE_VALUE;
  bool bReplaceable = false;
  std::string strTempPath;
  HANDLE hTemp = INVALID_HANDLE_VALUE;
  bool bWriteFailed = false;

  void keep() {
    hKeep = CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  void discardTemp() {
    if (hTemp == INVALID_HANDLE_VALUE) return;
    CloseHandle(hTemp);
    hTemp = INVALID_HANDLE_VALUE;
    DeleteFileA(strTempPath.c_str());
  }
};

// A link would be replaced by a file, and another name of the file would
// keep the old content.
ReplaceableFile::ReplaceableFile(const std::string& path) : impl_(new Impl) {
  impl_->strPath = path;
  impl_->keep();
  BY_HANDLE_FILE_INFORMATION info;
  impl_->bReplaceable =
      impl_->hKeep != INVALID_HANDLE_VALUE && GetFileType(impl_->hKeep) == FILE_TYPE_DISK &&
      GetFileInformationByHandle(impl_->hKeep, &info) && info.nNumberOfLinks == 1 &&
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

ReplaceableFile::~ReplaceableFile() {
  impl_->discardTemp();
  if (impl_->hKeep != INVALID_HANDLE_VALUE) CloseHandle(impl_->hKeep);
}

bool ReplaceableFile::isReplaceable() const { return impl_->bReplaceable; }

// CREATE_NEW: an entry that already has the temporary name (the user's, or
// one a killed run left) is never written over; the next name is tried.
bool ReplaceableFile::begin() {
  Impl& file = *impl_;
  file.discardTemp();
  file.bWriteFailed = false;
  for (int nTry = 0; nTry < 100 && file.bReplaceable; ++nTry) {
    file.strTempPath = file.strPath + ".tmp" + (nTry == 0 ? "" : std::to_string(nTry));
    file.hTemp = CreateFileA(file.strTempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file.hTemp != INVALID_HANDLE_VALUE) return true;
    if (GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

void ReplaceableFile::write(const char* pText, size_t nLength) {
  Impl& file = *impl_;
  const size_t kChunk = 0x10000;
  std::string strLines;
  for (size_t nAt = 0; nAt < nLength && file.hTemp != INVALID_HANDLE_VALUE && !file.bWriteFailed;
       nAt += kChunk) {
    strLines.clear();
    appendWithCrLf(strLines, pText + nAt, nLength - nAt < kChunk ? nLength - nAt : kChunk);
    DWORD dwWritten = 0;
    file.bWriteFailed = !WriteFile(file.hTemp, strLines.data(), static_cast<DWORD>(strLines.size()),
                                   &dwWritten, nullptr) ||
                        dwWritten != strLines.size();
  }
}

// The file is let go for the move, since the system does not replace a
// file that is held open, and held again at once.
bool ReplaceableFile::commit() {
  Impl& file = *impl_;
  if (file.hTemp == INVALID_HANDLE_VALUE) return false;
  bool bReady = !file.bWriteFailed && FlushFileBuffers(file.hTemp);
  CloseHandle(file.hTemp);
  file.hTemp = INVALID_HANDLE_VALUE;
  if (file.hKeep != INVALID_HANDLE_VALUE) CloseHandle(file.hKeep);
  bool bMoved = bReady && MoveFileExA(file.strTempPath.c_str(), file.strPath.c_str(),
                                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  file.keep();
  if (!bMoved) DeleteFileA(file.strTempPath.c_str());
  return bMoved;
}

// A file this process cannot open again is left as the stream left it.
bool flushToDisk(const std::string& path) {
  HANDLE hFile = CreateFileA(path.c_str(), GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return true;
  bool bFlushed = GetFileType(hFile) != FILE_TYPE_DISK || FlushFileBuffers(hFile);
  CloseHandle(hFile);
  return bFlushed;
}

bool fileExists(const std::string& path) {
  // No access rights and no sharing: the open only proves the file is there.
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened this way.
  HANDLE hFile = CreateFileA(path.c_str(), 0, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return false;
  CloseHandle(hFile);
  return true;
}

bool entryExists(const std::string& path) {
  return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The attributes are asked of the path without its final separator, which
// a file's path would not carry; a drive's root ("C:\\") keeps it.
FolderProbe probeFolder(const std::string& folderPath) {
  std::string strPath = folderPath;
  bool bRoot = strPath.size() <= 1 || (strPath.size() == 3 && strPath[1] == ':');
  if (!bRoot && (strPath.back() == '\\' || strPath.back() == '/')) strPath.pop_back();
  DWORD dwAttributes = GetFileAttributesA(strPath.c_str());
  if (dwAttributes == INVALID_FILE_ATTRIBUTES) {
    DWORD dwError = GetLastError();
    bool bMissing = dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND;
    return bMissing ? FolderProbe::kMissing : FolderProbe::kUnreadable;
  }
  if ((dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return FolderProbe::kNotAFolder;
  WIN32_FIND_DATAA findData;
  HANDLE hFind = FindFirstFileA((folderPath + "*.*").c_str(), &findData);
  if (hFind == INVALID_HANDLE_VALUE) return FolderProbe::kUnreadable;
  FindClose(hFind);
  return FolderProbe::kReadable;
}

const bool kNamesIgnoreCase = true;

// Upper case through UTF-16 with the invariant locale, which maps every
// letter the way the file system's own table does whatever the user's
// language; the key is the UTF-16 text's bytes. A name the code page cannot
// spell keeps its bytes, with ASCII letters in one case.
std::string nameKey(const std::string& strName) {
  std::wstring strWide;
  if (!strName.empty() && !toWide(CP_ACP, strName, &strWide)) {
    std::string strKey = strName;
    for (char& ch : strKey) ch = static_cast<char>(toLowerAscii(static_cast<unsigned char>(ch)));
    return strKey;
  }
  int nWide = static_cast<int>(strWide.size());
  if (nWide > 0) LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, &strWide[0], nWide, &strWide[0], nWide);
  return std::string(reinterpret_cast<const char*>(strWide.data()), strWide.size() * sizeof(wchar_t));
}

bool ansiFromUtf8(const std::string& strUtf8, std::string* pAnsi) {
  std::wstring strWide;
  if (strUtf8.empty() || GetACP() == CP_UTF8) {
    *pAnsi = strUtf8;
    return true;
  }
  return toWide(CP_UTF8, strUtf8, &strWide) && fromWide(CP_ACP, strWide, pAnsi);
}

namespace {

// The volume and file index of an existing file, through links; false when
// it cannot be opened. No access rights are asked for, so a file that is
// open elsewhere still answers.
bool identityOf(const std::string& strPath, BY_HANDLE_FILE_INFORMATION* pInfo) {
  HANDLE hFile = CreateFileA(strPath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE |
                             FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return false;
  bool bKnown = GetFileInformationByHandle(hFile, pInfo) != 0;
  CloseHandle(hFile);
  return bKnown;
}

}  // namespace

bool sameFile(const std::string& pathA, const std::string& pathB) {
  BY_HANDLE_FILE_INFORMATION infoA, infoB;
  return identityOf(pathA, &infoA) && identityOf(pathB, &infoB) &&
         infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber &&
         infoA.nFileIndexHigh == infoB.nFileIndexHigh &&
         infoA.nFileIndexLow == infoB.nFileIndexLow;
}

struct InputFile::Impl {
  HANDLE hFile = INVALID_HANDLE_VALUE;
};

// Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened.
InputFile::InputFile(const std::string& path) : impl_(new Impl) {
  impl_->hFile = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

InputFile::~InputFile() {
  if (impl_->hFile != INVALID_HANDLE_VALUE) CloseHandle(impl_->hFile);
}

bool InputFile::isOpen() const { return impl_->hFile != INVALID_HANDLE_VALUE; }

// The mark first, then the flag, as for the key read: either the handler
// sees the mark and cancels the read, or the read sees the flag.
size_t InputFile::read(char* pBuffer, size_t nSize) {
  if (!isOpen()) return 0;
  bReadingFile = true;
  DWORD dwRead = 0;
  DWORD dwWanted = nSize > 0x10000000 ? 0x10000000 : static_cast<DWORD>(nSize);
  bool bRead = !bInterrupted && ReadFile(impl_->hFile, pBuffer, dwWanted, &dwRead, nullptr);
  bReadingFile = false;
  return bRead && !bInterrupted ? dwRead : 0;
}

int readKeyWithEcho() { return readKey(_getche); }

int readKeyNoEcho() { return readKey(_getch); }

void installInterruptHandler() {
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &hMainThread, 0,
                  FALSE, DUPLICATE_SAME_ACCESS);
  SetConsoleCtrlHandler(onConsoleControl, TRUE);
}
bool interruptRequested() { return bInterrupted; }
void requestInterrupt() { bInterrupted = true; }
void clearInterruptRequest() { bInterrupted = false; }
// Windows keeps nothing in place but what is held open.
void forgetKeptInPlace() {}

namespace {

HANDLE handleOf(ConsoleStream stream) {
  return GetStdHandle(stream == ConsoleStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool writeWide(HANDLE hConsole, const std::wstring& strWide) {
  const wchar_t* pNext = strWide.data();
  size_t nLeft = strWide.size();
  while (nLeft > 0) {
    DWORD dwWritten = 0;
    DWORD dwChunk = nLeft > 8192 ? 8192 : static_cast<DWORD>(nLeft);
    if (!WriteConsoleW(hConsole, pNext, dwChunk, &dwWritten, nullptr) || dwWritten == 0) {
      return false;
    }
    pNext += dwWritten;
    nLeft -= dwWritten;
  }
  return true;
}

}  // namespace

std::wstring consoleTextOf(const std::string& strAnsi) {
  std::string strLines;
  strLines.reserve(strAnsi.size() + 2);
  appendWithCrLf(strLines, strAnsi.data(), strAnsi.size());
  int nBytes = static_cast<int>(strLines.size());
  int nWide = MultiByteToWideChar(CP_ACP, 0, strLines.data(), nBytes, nullptr, 0);
  std::wstring strWide(nWide > 0 ? nWide : 0, L'\0');
  if (nWide > 0) MultiByteToWideChar(CP_ACP, 0, strLines.data(), nBytes, &strWide[0], nWide);
  return strWide;
}

bool isConsole(ConsoleStream stream) {
  DWORD dwMode = 0;
  return GetConsoleMode(handleOf(stream), &dwMode) != 0;
}

namespace {

// Asked once per stream, not on every write: a stream does not stop being
// a console.
bool reachesConsole(ConsoleStream stream) {
  static const bool bOutputConsole = isConsole(ConsoleStream::kOutput);
  static const bool bErrorConsole = isConsole(ConsoleStream::kError);
  return stream == ConsoleStream::kOutput ? bOutputConsole : bErrorConsole;
}

}  // namespace

// Redirected text goes through the run-time's own descriptor in text mode,
// which writes the bytes with CR LF line ends. A process started without
// the stream (EBADF) has nowhere to lose text to.
bool writeConsole(ConsoleStream stream, const char* pText, size_t nLength) {
  if (reachesConsole(stream)) {
    return writeWide(handleOf(stream), consoleTextOf(std::string(pText, nLength)));
  }
  int nFd = stream == ConsoleStream::kOutput ? 1 : 2;
  while (nLength > 0) {
    unsigned nChunk = nLength > 0x10000000 ? 0x10000000u : static_cast<unsigned>(nLength);
    int nWritten = _write(nFd, pText, nChunk);
    if (nWritten < 0 && errno == EBADF) return true;
    if (nWritten <= 0) return false;
    pText += nWritten;
    nLength -= static_cast<size_t>(nWritten);
  }
  return true;
}

std::string toBatchText(const std::string& strAnsi, bool* pbExact) {
  bool bExact = true;
  std::string strOem = ansiToOem(strAnsi, &bExact);
  if (pbExact != nullptr) *pbExact = bExact;
  return bExact ? strOem : strAnsi;
}

}  // namespace platform
