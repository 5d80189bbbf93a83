// What only the Windows platform layer has: its attribute bits, the "*.*"
// mask, ANSI name bytes, names a batch file would take apart, names turned
// into the batch interpreter's code page, text for the console, the system
// folders, the clock, and key reads in a process that has no console. The
// checks both layers share are in platform_common_test.cpp.
//
// The key reads need a process started without a console, which this test
// process cannot be made into after the fact; the test binary therefore has
// its own main, which runs one key read and prints its result when started
// with kKeyProbeArgument, and runs the tests otherwise.
#include "tool/platform.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform_scratch.h"
#include "tool/platform_windows.h"

namespace {

const char kKeyProbeArgument[] = "--read-one-key";

using platform::kAttributeArchive;
using platform::kAttributeDirectory;
using platform::kAttributeSystem;

bool equalsIgnoringCase(const std::string& strLeft, const std::string& strRight) {
  return strLeft.size() == strRight.size() &&
         _strnicmp(strLeft.c_str(), strRight.c_str(), strLeft.size()) == 0;
}

// Removes a folder with everything in it, with the calls of the system
// itself so that the clean-up does not depend on the code under test.
void removeTree(const std::string& strFolder) {
  WIN32_FIND_DATAA findData;
  HANDLE hFind = FindFirstFileA((strFolder + "\\*").c_str(), &findData);
  if (hFind != INVALID_HANDLE_VALUE) {
    do {
      std::string strName = findData.cFileName;
      if (strName == "." || strName == "..") continue;
      std::string strPath = strFolder + "\\" + strName;
      SetFileAttributesA(strPath.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (findData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        removeTree(strPath);
      } else {
        DeleteFileA(strPath.c_str());
      }
    } while (FindNextFileA(hFind, &findData));
    FindClose(hFind);
  }
  RemoveDirectoryA(strFolder.c_str());
}

}  // namespace

// The scratch folder, one per test, made and removed with the system's own
// calls.
void PlatformScratch::SetUp() {
  char szTemp[MAX_PATH + 1];
  DWORD dwLength = GetTempPathA(sizeof szTemp, szTemp);
  ASSERT_GT(dwLength, 0u);
  ASSERT_LT(dwLength, sizeof szTemp);
  const testing::TestInfo* pInfo = testing::UnitTest::GetInstance()->current_test_info();
  // Parameterised tests have a "/" in their names.
  std::string strTestName = pInfo->name();
  for (char& c : strTestName) {
    if (c == '/') c = '-';
  }
  strRoot = std::string(szTemp) + "morvane-" + strTestName + "-" +
            std::to_string(GetCurrentProcessId());
  removeTree(strRoot);
  ASSERT_TRUE(CreateDirectoryA(strRoot.c_str(), nullptr)) << strRoot;
}

void PlatformScratch::TearDown() { removeTree(strRoot); }

void PlatformScratch::makeFolder(const std::string& strName) {
  ASSERT_TRUE(CreateDirectoryA(path(strName).c_str(), nullptr)) << strName;
}

bool PlatformScratch::isFolder(const std::string& strName) {
  DWORD dwAttributes = GetFileAttributesA(path(strName).c_str());
  return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

namespace {

class WindowsPlatform : public PlatformScratch {
 protected:
  // Sets the attributes outright, so that tests do not depend on what the
  // file system gives a new entry by default.
  void setAttributes(const std::string& strName, DWORD dwAttributes) {
    ASSERT_TRUE(SetFileAttributesA(path(strName).c_str(), dwAttributes)) << strName;
  }
  DWORD attributesOf(const std::string& strName) {
    return GetFileAttributesA(path(strName).c_str());
  }
};

TEST_F(WindowsPlatform, EnumerationGivesEveryEntryWithOnlyTheThreeAttributeBits) {
  writeFile("plain.txt", "x");
  writeFile("archived.txt", "x");
  writeFile("system.sys", "x");
  writeFile("hidden-readonly", "x");
  makeFolder("folder");
  makeFolder("system-folder");
  setAttributes("plain.txt", FILE_ATTRIBUTE_NORMAL);
  setAttributes("archived.txt", FILE_ATTRIBUTE_ARCHIVE);
  setAttributes("system.sys", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
  setAttributes("hidden-readonly",
                FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  setAttributes("folder", FILE_ATTRIBUTE_ARCHIVE);
  setAttributes("system-folder", FILE_ATTRIBUTE_SYSTEM);

  // Not every file system keeps every bit as set (some report the archive
  // bit on all files and on no folder), so each entry is compared with what
  // the system reports for its path, reduced to the three bits.
  std::map<std::string, unsigned> expected;
  for (const char* pszName : {"plain.txt", "archived.txt", "system.sys", "hidden-readonly",
                              "folder", "system-folder"}) {
    expected[pszName] = attributesOf(pszName) &
                        (kAttributeSystem | kAttributeDirectory | kAttributeArchive);
  }
  std::map<std::string, unsigned> mapEntries = enumerate("*.*");
  EXPECT_EQ(expected, mapEntries);

  // The bits every file system keeps; hidden and read-only never show.
  EXPECT_EQ(kAttributeSystem | kAttributeArchive, mapEntries["system.sys"]);
  EXPECT_EQ(kAttributeArchive, mapEntries["archived.txt"]);
  EXPECT_EQ(kAttributeArchive, mapEntries["hidden-readonly"]);
  EXPECT_EQ(0u, mapEntries["plain.txt"] & (kAttributeSystem | kAttributeDirectory));
  EXPECT_EQ(kAttributeDirectory, mapEntries["folder"] & ~kAttributeArchive);
  EXPECT_EQ(kAttributeDirectory | kAttributeSystem, mapEntries["system-folder"]);
}

TEST_F(WindowsPlatform, StarDotStarMaskTakesNamesWithoutADot) {
  writeFile("no-extension", "");
  writeFile("two.dots.txt", "");
  writeFile(".starts-with-dot", "");
  std::map<std::string, unsigned> mapEntries = enumerate("*.*");
  EXPECT_EQ(3u, mapEntries.size());
  EXPECT_EQ(1u, mapEntries.count("no-extension"));
  EXPECT_EQ(1u, mapEntries.count("two.dots.txt"));
  EXPECT_EQ(1u, mapEntries.count(".starts-with-dot"));
}

TEST_F(WindowsPlatform, EnumerationKeepsNameBytesAsTheyWereCreated) {
  // Names are ANSI byte strings end to end: what the tool reads from a
  // folder is exactly what it must hand back to rename.
  const std::string strName = "caf\xE9 & 100% (1).txt";
  writeFile(strName, "");
  std::map<std::string, unsigned> mapEntries = enumerate("*.*");
  ASSERT_EQ(1u, mapEntries.size());
  EXPECT_EQ(strName, mapEntries.begin()->first);
}

TEST_F(WindowsPlatform, RenameDuringEnumerationStillDeliversEveryOtherEntryOnce) {
  // The walk renames entries while their folder's enumeration is open.
  for (const char* pszName : {"a", "b", "c", "d"}) writeFile(pszName, "");
  platform::FolderEnumeration enumeration(path("*.*"));
  ASSERT_TRUE(enumeration.isOpen());
  std::map<std::string, int> mapSeen;
  platform::FolderEntry entry;
  bool bRenamed = false;
  while (enumeration.next(&entry)) {
    ++mapSeen[entry.name];
    if (!bRenamed && entry.name == "b") {
      ASSERT_TRUE(platform::renameEntry(path("b"), path("renamed")));
      bRenamed = true;
    }
  }
  ASSERT_TRUE(bRenamed);
  for (const char* pszName : {"a", "b", "c", "d"}) EXPECT_EQ(1, mapSeen[pszName]) << pszName;
}

TEST_F(WindowsPlatform, RenameTakesNamesWithBatchFileSpecialCharacters) {
  writeFile("plain", "moved");
  ASSERT_TRUE(platform::renameEntry(path("plain"), path("100% & more.txt")));
  EXPECT_EQ("moved", readFile("100% & more.txt"));
}

TEST_F(WindowsPlatform, ExistenceTestIgnoresReadOnlyAndHiddenBits) {
  writeFile("file.txt", "");
  setAttributes("file.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  EXPECT_TRUE(platform::fileExists(path("file.txt")));
}

TEST(WindowsSystemFolders, AreTheWindowsAndTheSystemDirectory) {
  // The system's own record of its folder, read independently of the calls
  // under test.
  char szRoot[MAX_PATH + 1];
  DWORD dwLength = GetEnvironmentVariableA("SystemRoot", szRoot, sizeof szRoot);
  ASSERT_GT(dwLength, 0u);
  ASSERT_LT(dwLength, sizeof szRoot);

  std::vector<std::string> vecPaths = platform::systemFolderPaths();
  ASSERT_EQ(2u, vecPaths.size());
  EXPECT_TRUE(equalsIgnoringCase(szRoot, vecPaths[0])) << vecPaths[0];
  EXPECT_TRUE(equalsIgnoringCase(vecPaths[0] + "\\system32", vecPaths[1])) << vecPaths[1];
}

TEST(WindowsSystemFolders, WindowsDirectoryIsAnEnumerableFolderHoldingTheSystemDirectory) {
  std::vector<std::string> vecPaths = platform::systemFolderPaths();
  ASSERT_EQ(2u, vecPaths.size());
  platform::FolderEnumeration enumeration(vecPaths[0] + "\\*.*");
  ASSERT_TRUE(enumeration.isOpen());
  platform::FolderEntry entry;
  bool bFoundSystem32 = false;
  while (enumeration.next(&entry)) {
    if (!equalsIgnoringCase(entry.name, "system32")) continue;
    bFoundSystem32 = true;
    EXPECT_TRUE(entry.attributes & kAttributeDirectory);
  }
  EXPECT_TRUE(bFoundSystem32);
}

TEST(WindowsClock, CountsWholeSecondsSinceTheUnixEpoch) {
  // The system time as a FILETIME counts 100 ns steps from 1601; the clock
  // under test must agree with it to the second, not be in another unit or
  // zone.
  const unsigned long long kEpochOffset = 116444736000000000ULL;
  FILETIME fileTime;
  GetSystemTimeAsFileTime(&fileTime);
  unsigned long long nSteps =
      (static_cast<unsigned long long>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
  long long nExpected = static_cast<long long>((nSteps - kEpochOffset) / 10000000ULL);
  long long nActual = platform::wallClockSeconds();
  EXPECT_LE(nExpected, nActual);
  EXPECT_LE(nActual, nExpected + 2);
}

// Names in the undo batch file: the bytes of the 1252 character in 437,
// the console code page under wine and on a US or Western European Windows.
// A character that 437 lacks makes the whole text come back unchanged: the
// euro sign has no form there, and an A with grave has only the best-fit
// look-alike "A", which must not be taken.
struct BatchTextCase {
  const char* label;
  std::string ansi;
  std::string batch;
  bool exact;
};

void PrintTo(const BatchTextCase& testCase, std::ostream* pOut) { *pOut << testCase.label; }

class BatchText1252To437 : public ::testing::TestWithParam<BatchTextCase> {};

TEST_P(BatchText1252To437, ConvertsExactlyOrNotAtAll) {
  if (GetACP() != 1252 || GetOEMCP() != 437) {
    GTEST_SKIP() << "code pages " << GetACP() << " and " << GetOEMCP();
  }
  bool bExact = !GetParam().exact;
  EXPECT_EQ(GetParam().batch, platform::toBatchText(GetParam().ansi, &bExact));
  EXPECT_EQ(GetParam().exact, bExact);
}

INSTANTIATE_TEST_SUITE_P(
    Names, BatchText1252To437,
    ::testing::Values(
        BatchTextCase{"Empty", "", "", true},
        BatchTextCase{"AsciiPathUnchanged", ".\\a b\\100% & (1)~!.txt", ".\\a b\\100% & (1)~!.txt",
                      true},
        BatchTextCase{"LatinLetters", "caf\xE9 ni\xF1o \xDC" "ber", "caf\x82 ni\xA4o \x9A" "ber",
                      true},
        BatchTextCase{"SignsAndFractions", "\xA3\xB1\xBD\xDF\xA0", "\x9C\xF1\xAB\xE1\xFF", true},
        BatchTextCase{"EuroSignLacking", "caf\xE9 \x80", "caf\xE9 \x80", false},
        BatchTextCase{"NoBestFitLookAlike", "\xC0", "\xC0", false},
        BatchTextCase{"UndefinedIn1252", "\x81", "\x81", false}),
    [](const ::testing::TestParamInfo<BatchTextCase>& info) { return info.param.label; });

// Text for the console: the 1252 characters themselves, whatever the
// console's code page would make of their bytes, and CR LF line ends.
TEST(ConsoleText, ShowsTheCharactersOf1252) {
  if (GetACP() != 1252) GTEST_SKIP() << "code page " << GetACP();
  const std::pair<std::string, std::wstring> aCases[] = {
      {"", L""},
      {"\n\"caf\xE9\" ==> \"Caf\xC9\"", L"\r\n\"caf\u00E9\" ==> \"Caf\u00C9\""},
      {"\x80 \xC0\n", L"\u20AC \u00C0\r\n"}};  // lacking in 437
  for (const auto& testCase : aCases) {
    EXPECT_TRUE(testCase.second == platform::consoleTextOf(testCase.first)) << testCase.first;
  }
}

// Whatever the code pages: every byte that converts exactly reads back as
// the same byte through the system's own conversions, every other one is
// left as it was, and ASCII is always exact and unchanged.
TEST(BatchText, EveryByteConvertsToTheSameCharacterOrStaysAsItWas) {
  int nExact = 0;
  for (int nByte = 1; nByte < 256; ++nByte) {
    std::string strAnsi(1, static_cast<char>(nByte));
    bool bExact = false;
    std::string strBatch = platform::toBatchText(strAnsi, &bExact);
    if (nByte < 128) {
      EXPECT_TRUE(bExact && strBatch == strAnsi) << nByte;
      continue;
    }
    if (!bExact) {
      EXPECT_EQ(strAnsi, strBatch) << nByte;
      continue;
    }
    ++nExact;
    wchar_t szWide[4] = {};
    int nWide = MultiByteToWideChar(CP_OEMCP, 0, strBatch.data(), static_cast<int>(strBatch.size()),
                                    szWide, 4);
    char szBack[8] = {};
    int nBack = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, szWide, nWide, szBack,
                                    sizeof szBack, nullptr, nullptr);
    EXPECT_EQ(strAnsi, std::string(szBack, nBack > 0 ? nBack : 0)) << nByte;
  }
  // Under 1252 and 437 a little under half of the upper bytes have a form in
  // both; what matters here is that some conversion happened at all.
  if (GetACP() != GetOEMCP()) {
    EXPECT_GT(nExact, 0);
  }
}

// Starts this test binary again in key-probe mode as a process with no
// console and NUL as standard input, and returns what the probe printed.
// A probe that does not finish within the time limit is ended and reported,
// so a read that blocks fails the test instead of hanging it.
std::string runKeyProbeWithoutConsole(const char* pszMode) {
  char szProgram[MAX_PATH + 1];
  DWORD dwLength = GetModuleFileNameA(nullptr, szProgram, sizeof szProgram);
  if (dwLength == 0 || dwLength >= sizeof szProgram) return "<no program path>";

  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  HANDLE hNul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            &inheritable, OPEN_EXISTING, 0, nullptr);
  HANDLE hReadPipe = nullptr;
  HANDLE hWritePipe = nullptr;
  if (hNul == INVALID_HANDLE_VALUE || !CreatePipe(&hReadPipe, &hWritePipe, &inheritable, 0)) {
    return "<no pipe>";
  }
  SetHandleInformation(hReadPipe, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOA startupInfo;
  std::memset(&startupInfo, 0, sizeof startupInfo);
  startupInfo.cb = sizeof startupInfo;
  startupInfo.dwFlags = STARTF_USESTDHANDLES;
  startupInfo.hStdInput = hNul;
  startupInfo.hStdOutput = hWritePipe;
  startupInfo.hStdError = hWritePipe;
  std::string strCommand =
      std::string("\"") + szProgram + "\" " + kKeyProbeArgument + " " + pszMode;
  PROCESS_INFORMATION processInfo;
  BOOL bStarted = CreateProcessA(szProgram, &strCommand[0], nullptr, nullptr, TRUE,
                                 DETACHED_PROCESS, nullptr, nullptr, &startupInfo, &processInfo);
  CloseHandle(hWritePipe);
  CloseHandle(hNul);
  if (!bStarted) {
    CloseHandle(hReadPipe);
    return "<not started>";
  }

  std::string strResult;
  if (WaitForSingleObject(processInfo.hProcess, 10000) != WAIT_OBJECT_0) {
    TerminateProcess(processInfo.hProcess, 1);
    WaitForSingleObject(processInfo.hProcess, 5000);
    strResult = "<timed out>";
  } else {
    char szBuffer[64];
    DWORD dwRead = 0;
    while (ReadFile(hReadPipe, szBuffer, sizeof szBuffer, &dwRead, nullptr) && dwRead > 0) {
      strResult.append(szBuffer, dwRead);
    }
  }
  CloseHandle(hReadPipe);
  CloseHandle(processInfo.hThread);
  CloseHandle(processInfo.hProcess);
  return strResult;
}

TEST(WindowsKeysWithoutConsole, ReadsWithAndWithoutEchoReportNoKeyAtOnce) {
  for (const char* pszMode : {"echo", "no-echo"}) {
    EXPECT_EQ(std::to_string(platform::kNoKey), runKeyProbeWithoutConsole(pszMode)) << pszMode;
  }
}

// Key-probe mode: one read of the kind named by pszMode, its result printed.
int runKeyProbe(const char* pszMode) {
  int nKey = std::strcmp(pszMode, "echo") == 0 ? platform::readKeyWithEcho()
                                                : platform::readKeyNoEcho();
  std::printf("%d", nKey);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], kKeyProbeArgument) == 0) return runKeyProbe(argv[2]);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
