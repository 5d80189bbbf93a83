// What only the POSIX platform layer has: the attribute bits of links,
// FIFOs and devices, hard links, the system folders, key reads with no
// terminal, UTF-8 keys and a job stop in a key read, and the interrupt
// signals. The checks both layers share are in
// platform_common_test.cpp.
#include "tool/platform.h"

#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "platform_scratch.h"

// The scratch folder, made and removed with the system's own calls.
void PlatformScratch::SetUp() {
  char szTemplate[] = "/tmp/morvane-platform-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(szTemplate));
  strRoot = szTemplate;
}

void PlatformScratch::TearDown() {
  std::string strCommand = "rm -rf '" + strRoot + "'";
  EXPECT_EQ(0, system(strCommand.c_str()));
}

void PlatformScratch::makeFolder(const std::string& strName) {
  ASSERT_EQ(0, mkdir(path(strName).c_str(), 0755)) << strName;
}

bool PlatformScratch::isFolder(const std::string& strName) {
  struct stat statEntry;
  return lstat(path(strName).c_str(), &statEntry) == 0 && S_ISDIR(statEntry.st_mode);
}

namespace {

using PosixPlatform = PlatformScratch;
using platform::kAttributeArchive;
using platform::kAttributeDirectory;
using platform::kAttributeSystem;

TEST_F(PosixPlatform, EnumerationGivesEveryEntryWithItsAttributes) {
  writeFile("file.txt", "x");
  writeFile("noext", "x");
  makeFolder("folder");
  ASSERT_EQ(0, mkfifo(path("fifo").c_str(), 0644));
  ASSERT_EQ(0, symlink("folder", path("link-to-folder").c_str()));
  ASSERT_EQ(0, symlink("file.txt", path("link-to-file").c_str()));
  ASSERT_EQ(0, symlink("nowhere", path("dangling").c_str()));

  std::map<std::string, unsigned> expected = {
      {"file.txt", kAttributeArchive},
      {"noext", kAttributeArchive},
      {"folder", kAttributeArchive | kAttributeDirectory},
      {"fifo", kAttributeArchive | kAttributeSystem},
      // Links are never followed: even a link to a folder is no folder.
      {"link-to-folder", kAttributeArchive},
      {"link-to-file", kAttributeArchive},
      {"dangling", kAttributeArchive},
  };
  EXPECT_EQ(expected, enumerate("*.*"));
}

TEST_F(PosixPlatform, EnumerationOfDeviceFolderMarksDevicesAsSystem) {
  platform::FolderEnumeration enumeration("/dev/*.*");
  ASSERT_TRUE(enumeration.isOpen());
  platform::FolderEntry entry;
  bool bSawNull = false;
  while (enumeration.next(&entry)) {
    if (entry.name != "null") continue;
    bSawNull = true;
    EXPECT_EQ(kAttributeArchive | kAttributeSystem, entry.attributes);
  }
  EXPECT_TRUE(bSawNull);
}

TEST_F(PosixPlatform, EntryRenamedDuringEnumerationIsNotDeliveredAgain) {
  writeFile("a", "1");
  writeFile("b", "2");
  platform::FolderEnumeration enumeration(strRoot + "/*.*");
  ASSERT_TRUE(enumeration.isOpen());
  ASSERT_TRUE(platform::renameEntry(path("a"), path("renamed")));
  platform::FolderEntry entry;
  std::map<std::string, unsigned> mapSeen;
  while (enumeration.next(&entry)) mapSeen[entry.name] = entry.attributes;
  EXPECT_EQ(0u, mapSeen.count("renamed"));
  EXPECT_EQ(1u, mapSeen.count("a"));
}

TEST_F(PosixPlatform, RenameToAnotherLinkOfTheSameFileFails) {
  // rename() between two hard links of one file does nothing and succeeds.
  writeFile("one", "x");
  ASSERT_EQ(0, link(path("one").c_str(), path("two").c_str()));
  EXPECT_FALSE(platform::renameEntry(path("one"), path("two")));
  EXPECT_TRUE(platform::fileExists(path("one")));
}

// Renamed over, a link would become a file and another name of the file
// would keep the old content.
TEST_F(PosixPlatform, LinksAndLinkedFilesAreNotReplaceable) {
  writeFile("one", "x");
  ASSERT_EQ(0, link(path("one").c_str(), path("two").c_str()));
  ASSERT_EQ(0, symlink("one", path("link").c_str()));
  for (const char* pName : {"one", "link"}) {
    EXPECT_FALSE(platform::ReplaceableFile(path(pName)).isReplaceable()) << pName;
  }
}

TEST_F(PosixPlatform, ExistenceTestTakesALinkForWhatItPointsTo) {
  writeFile("file", "");
  makeFolder("folder");
  ASSERT_EQ(0, symlink("file", path("link-to-file").c_str()));
  ASSERT_EQ(0, symlink("folder", path("link-to-folder").c_str()));
  EXPECT_TRUE(platform::fileExists(path("link-to-file")));
  EXPECT_FALSE(platform::fileExists(path("link-to-folder")));
}

TEST_F(PosixPlatform, SystemFoldersArePrefixesEndingInTheSeparator) {
  for (const std::string& strFolder : platform::systemFolderPaths()) {
    ASSERT_GE(strFolder.size(), 2u);
    EXPECT_EQ('/', strFolder.front()) << strFolder;
    EXPECT_EQ(platform::kPathSeparator, strFolder.back()) << strFolder;
  }
}

// Waits for the child and returns its exit code, or -1 when it was killed
// by a signal or had to be killed at the 5-second limit.
int exitCodeWithin5Seconds(pid_t nPid) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int nStatus = 0;
  while (waitpid(nPid, &nStatus, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(nPid, SIGKILL);
      waitpid(nPid, &nStatus, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

// Runs readKey in a child without a controlling terminal; the child's exit
// code is 0 when it got kNoKey.
int readKeyWithoutTerminal(int (*readKey)()) {
  pid_t nPid = fork();
  if (nPid == 0) {
    setsid();
    _exit(readKey() == platform::kNoKey ? 0 : 1);
  }
  return exitCodeWithin5Seconds(nPid);
}

TEST_F(PosixPlatform, KeyReadsWithoutATerminalReportNoKeyAtOnce) {
  EXPECT_EQ(0, readKeyWithoutTerminal(platform::readKeyWithEcho));
  EXPECT_EQ(0, readKeyWithoutTerminal(platform::readKeyNoEcho));
}

// ---------------------------------------------------------------------------
// Interrupts, each in a child process of its own: the handlers and the flag
// are process-wide, and a test that went wrong must not take this one down.

struct SignalCase {
  const char* label;
  int nSignal;
  bool bIgnoredAtStart;
  bool bRaisesFlag;
};

void PrintTo(const SignalCase& signalCase, std::ostream* pOut) { *pOut << signalCase.label; }

class InterruptSignal : public testing::TestWithParam<SignalCase> {};

// The child survives the signal; its exit code says whether the flag rose.
TEST_P(InterruptSignal, RaisesTheFlagUnlessIgnoredFromTheStart) {
  const SignalCase& signalCase = GetParam();
  pid_t nPid = fork();
  if (nPid == 0) {
    if (signalCase.bIgnoredAtStart) signal(signalCase.nSignal, SIG_IGN);
    platform::installInterruptHandler();
    raise(signalCase.nSignal);
    _exit(platform::interruptRequested() ? 10 : 20);
  }
  EXPECT_EQ(signalCase.bRaisesFlag ? 10 : 20, exitCodeWithin5Seconds(nPid));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptSignal,
    testing::Values(SignalCase{"Sigint", SIGINT, false, true},
                    SignalCase{"Sigterm", SIGTERM, false, true},
                    SignalCase{"Sighup", SIGHUP, false, true},
                    // nohup, and the background jobs of a shell
                    SignalCase{"SighupUnderNohup", SIGHUP, true, false},
                    SignalCase{"SigintInABackgroundJob", SIGINT, true, false}),
    [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.label); });

bool terminalIsRaw(int nMasterFd) {
  struct termios settings;
  return tcgetattr(nMasterFd, &settings) == 0 && (settings.c_lflag & ICANON) == 0;
}

// Waits, for up to 5 seconds, until a key read has made the terminal raw.
void waitForRawMode(int nMasterFd) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!terminalIsRaw(nMasterFd) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// A key read on a real terminal. With bInterruptFirst the interrupt comes
// before the read begins: the read must not wait for a key. Otherwise the
// read waits and gets the key typed once the terminal is raw, which shows
// the terminal was there to wait on. The child exits with the key code, or
// 0 for kNoKey with the flag raised.
int readKeyOnTerminal(bool bInterruptFirst) {
  int nMasterFd = -1;
  pid_t nPid = forkpty(&nMasterFd, nullptr, nullptr, nullptr);
  if (nPid == 0) {
    platform::installInterruptHandler();
    if (bInterruptFirst) raise(SIGTERM);
    int nKey = platform::readKeyNoEcho();
    _exit(nKey == platform::kNoKey && platform::interruptRequested() ? 0 : nKey & 0xFF);
  }
  if (nPid < 0) return -1;
  if (!bInterruptFirst) {
    waitForRawMode(nMasterFd);
    EXPECT_EQ(1, write(nMasterFd, "k", 1));
  }
  int nExitCode = exitCodeWithin5Seconds(nPid);
  close(nMasterFd);
  return nExitCode;
}

TEST(PosixInterrupt, KeyReadAfterAnInterruptReturnsAtOnceWithoutAKey) {
  EXPECT_EQ('k', readKeyOnTerminal(false));
  EXPECT_EQ(0, readKeyOnTerminal(true));
}

// Two key reads with echo on a terminal, the bytes typed (and "z") sent
// once the first read is raw. With bStopFirst the reader is stopped first,
// the terminal put back in line mode as a shell does, and the reader
// continued. The child reports both codes through a pipe.
struct TypedKeys {
  const char* label;
  std::string strTyped;
  bool bStopFirst;
  int nFirstKey;
  const char* echoed = nullptr;  // null: everything typed
};

void PrintTo(const TypedKeys& keys, std::ostream* pOut) { *pOut << keys.label; }

class KeysOnTerminal : public testing::TestWithParam<TypedKeys> {};

TEST_P(KeysOnTerminal, AreReadWholeAndEchoed) {
  int aFds[2];
  ASSERT_EQ(0, pipe(aFds));
  int nMasterFd = -1;
  pid_t nPid = forkpty(&nMasterFd, nullptr, nullptr, nullptr);
  if (nPid == 0) {
    platform::installInterruptHandler();
    int aKeys[2] = {platform::readKeyWithEcho(), platform::readKeyWithEcho()};
    _exit(write(aFds[1], aKeys, sizeof aKeys) == sizeof aKeys ? 0 : 1);
  }
  ASSERT_GT(nPid, 0);
  waitForRawMode(nMasterFd);
  struct termios settings;
  if (GetParam().bStopFirst && kill(nPid, SIGSTOP) == 0 &&
      waitpid(nPid, nullptr, WUNTRACED) == nPid && tcgetattr(nMasterFd, &settings) == 0) {
    settings.c_lflag |= ICANON | ECHO;
    tcsetattr(nMasterFd, TCSANOW, &settings);
    kill(nPid, SIGCONT);
    waitForRawMode(nMasterFd);
  }
  std::string strTyped = GetParam().strTyped + "z";
  EXPECT_EQ(static_cast<ssize_t>(strTyped.size()),
            write(nMasterFd, strTyped.data(), strTyped.size()));
  EXPECT_EQ(0, exitCodeWithin5Seconds(nPid));
  int aKeys[2] = {0, 0};
  EXPECT_EQ(static_cast<ssize_t>(sizeof aKeys), read(aFds[0], aKeys, sizeof aKeys));
  EXPECT_EQ(GetParam().nFirstKey, aKeys[0]);
  EXPECT_EQ('z', aKeys[1]);
  char szEcho[64] = {};
  ssize_t nEcho = read(nMasterFd, szEcho, sizeof szEcho);
  std::string strEchoed = GetParam().echoed != nullptr ? GetParam().echoed : strTyped;
  EXPECT_EQ(strEchoed, std::string(szEcho, nEcho > 0 ? nEcho : 0));
  for (int nFd : {aFds[0], aFds[1], nMasterFd}) close(nFd);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeysOnTerminal,
    testing::Values(TypedKeys{"TwoByteCharacter", "\xC3\xA9", false, platform::kMultiByteKey},
                    // A lead byte of 224 must not pass for an extended key.
                    TypedKeys{"ThreeByteCharacterLedBy224", "\xE0\xA4\x85", false,
                              platform::kMultiByteKey},
                    // A lone lead byte stays a key, unechoed; the key after
                    // it is not swallowed as the rest of a character.
                    TypedKeys{"LoneLeadByte", "\xC3", false, 0xC3, "z"},
                    TypedKeys{"AfterAStopAndContinue", "k", true, 'k'}),
    [](const testing::TestParamInfo<TypedKeys>& info) { return std::string(info.param.label); });

}  // namespace
