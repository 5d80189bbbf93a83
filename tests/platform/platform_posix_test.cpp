// The POSIX platform layer: enumeration with its attribute bits, the rename
// that never replaces, the existence test, and key reads with no terminal.
#include "tool/platform.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace {

// A scratch folder of its own for each test, removed afterwards.
class PosixPlatform : public testing::Test {
 protected:
  void SetUp() override {
    char szTemplate[] = "/tmp/morvane-platform-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(szTemplate));
    strRoot = szTemplate;
  }
  void TearDown() override {
    std::string strCommand = "rm -rf '" + strRoot + "'";
    EXPECT_EQ(0, system(strCommand.c_str()));
  }
  std::string path(const std::string& strName) const { return strRoot + "/" + strName; }
  void writeFile(const std::string& strName, const std::string& strContent) {
    std::ofstream(path(strName), std::ios::binary) << strContent;
  }
  std::string readFile(const std::string& strName) {
    std::ifstream file(path(strName), std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
  }
  std::map<std::string, unsigned> enumerate(const std::string& strSearchPath) {
    std::map<std::string, unsigned> mapEntries;
    platform::FolderEnumeration enumeration(strSearchPath);
    EXPECT_TRUE(enumeration.isOpen());
    platform::FolderEntry entry;
    while (enumeration.next(&entry)) {
      if (entry.name == "." || entry.name == "..") continue;
      EXPECT_EQ(0u, mapEntries.count(entry.name)) << entry.name << " delivered twice";
      mapEntries[entry.name] = entry.attributes;
    }
    return mapEntries;
  }

  std::string strRoot;
};

using platform::kAttributeArchive;
using platform::kAttributeDirectory;
using platform::kAttributeSystem;

TEST_F(PosixPlatform, EnumerationGivesEveryEntryWithItsAttributes) {
  writeFile("file.txt", "x");
  writeFile("noext", "x");
  ASSERT_EQ(0, mkdir(path("folder").c_str(), 0755));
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
  EXPECT_EQ(expected, enumerate(strRoot + "/*.*"));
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

TEST_F(PosixPlatform, MissingFolderCannotBeEnumerated) {
  platform::FolderEnumeration enumeration(strRoot + "/missing/*.*");
  EXPECT_FALSE(enumeration.isOpen());
  platform::FolderEntry entry;
  EXPECT_FALSE(enumeration.next(&entry));
}

TEST_F(PosixPlatform, NarrowerMaskSelectsMatchingNames) {
  writeFile("a.txt", "");
  writeFile("b.jpg", "");
  writeFile("txt", "");
  std::map<std::string, unsigned> mapEntries = enumerate(strRoot + "/*.txt");
  EXPECT_EQ(1u, mapEntries.size());
  EXPECT_EQ(1u, mapEntries.count("a.txt"));
}

TEST_F(PosixPlatform, RenameMovesAFileAndAFolder) {
  writeFile("old.txt", "content");
  ASSERT_EQ(0, mkdir(path("old-folder").c_str(), 0755));
  writeFile("old-folder/inside", "kept");
  EXPECT_TRUE(platform::renameEntry(path("old.txt"), path("new.txt")));
  EXPECT_TRUE(platform::renameEntry(path("old-folder"), path("new-folder")));
  EXPECT_EQ("content", readFile("new.txt"));
  EXPECT_EQ("kept", readFile("new-folder/inside"));
  EXPECT_FALSE(platform::fileExists(path("old.txt")));
}

TEST_F(PosixPlatform, RenameNeverReplacesAnExistingEntry) {
  writeFile("source", "source content");
  writeFile("target", "target content");
  ASSERT_EQ(0, mkdir(path("source-folder").c_str(), 0755));
  ASSERT_EQ(0, mkdir(path("empty-folder").c_str(), 0755));

  EXPECT_FALSE(platform::renameEntry(path("source"), path("target")));
  EXPECT_EQ("source content", readFile("source"));
  EXPECT_EQ("target content", readFile("target"));
  // rename() would silently replace an empty folder; this must not.
  EXPECT_FALSE(platform::renameEntry(path("source-folder"), path("empty-folder")));
  struct stat statEntry;
  EXPECT_EQ(0, stat(path("source-folder").c_str(), &statEntry));
  EXPECT_FALSE(platform::renameEntry(path("source"), path("empty-folder")));
  EXPECT_EQ("source content", readFile("source"));
}

TEST_F(PosixPlatform, RenameToAnotherLinkOfTheSameFileFails) {
  // rename() between two hard links of one file does nothing and succeeds.
  writeFile("one", "x");
  ASSERT_EQ(0, link(path("one").c_str(), path("two").c_str()));
  EXPECT_FALSE(platform::renameEntry(path("one"), path("two")));
  EXPECT_TRUE(platform::fileExists(path("one")));
}

TEST_F(PosixPlatform, RenameOfAMissingEntryFails) {
  EXPECT_FALSE(platform::renameEntry(path("missing"), path("other")));
  EXPECT_FALSE(platform::fileExists(path("other")));
}

TEST_F(PosixPlatform, ExistenceTestIsTrueOnlyForEntriesThatAreNotFolders) {
  writeFile("file", "");
  ASSERT_EQ(0, mkdir(path("folder").c_str(), 0755));
  ASSERT_EQ(0, symlink("file", path("link-to-file").c_str()));
  ASSERT_EQ(0, symlink("folder", path("link-to-folder").c_str()));
  EXPECT_TRUE(platform::fileExists(path("file")));
  EXPECT_TRUE(platform::fileExists(path("link-to-file")));
  EXPECT_FALSE(platform::fileExists(path("folder")));
  EXPECT_FALSE(platform::fileExists(path("link-to-folder")));
  EXPECT_FALSE(platform::fileExists(path("missing")));
  EXPECT_FALSE(platform::fileExists(""));
}

TEST_F(PosixPlatform, SystemFoldersArePrefixesEndingInTheSeparator) {
  for (const std::string& strFolder : platform::systemFolderPaths()) {
    ASSERT_GE(strFolder.size(), 2u);
    EXPECT_EQ('/', strFolder.front()) << strFolder;
    EXPECT_EQ(platform::kPathSeparator, strFolder.back()) << strFolder;
  }
}

// Runs readKey in a child without a controlling terminal; the child's exit
// code is 0 when it got kNoKey. Killed if it has not answered in 5 seconds.
int readKeyWithoutTerminal(int (*readKey)()) {
  pid_t nPid = fork();
  if (nPid == 0) {
    setsid();
    _exit(readKey() == platform::kNoKey ? 0 : 1);
  }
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

TEST_F(PosixPlatform, KeyReadsWithoutATerminalReportNoKeyAtOnce) {
  EXPECT_EQ(0, readKeyWithoutTerminal(platform::readKeyWithEcho));
  EXPECT_EQ(0, readKeyWithoutTerminal(platform::readKeyNoEcho));
}

}  // namespace
