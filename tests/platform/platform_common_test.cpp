// What both platform layers must do alike: the mask, a folder that cannot be
// enumerated, the rename that moves files and folders but never replaces an
// existing entry, and the existence test.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform_scratch.h"
#include "tool/platform.h"

namespace {

TEST_F(PlatformScratch, NarrowerMaskSelectsMatchingNames) {
  writeFile("a.txt", "");
  writeFile("b.jpg", "");
  writeFile("txt", "");
  std::map<std::string, unsigned> mapEntries = enumerate("*.txt");
  EXPECT_EQ(1u, mapEntries.size());
  EXPECT_EQ(1u, mapEntries.count("a.txt"));
}

TEST_F(PlatformScratch, MissingFolderCannotBeEnumerated) {
  platform::FolderEnumeration enumeration(path("missing/*.*"));
  EXPECT_FALSE(enumeration.isOpen());
  platform::FolderEntry entry;
  EXPECT_FALSE(enumeration.next(&entry));
}

TEST_F(PlatformScratch, RenameMovesAFileAndAFolderWithItsContent) {
  writeFile("old.txt", "content");
  makeFolder("old-folder");
  writeFile("old-folder/inside", "kept");
  EXPECT_TRUE(platform::renameEntry(path("old.txt"), path("new.txt")));
  EXPECT_TRUE(platform::renameEntry(path("old-folder"), path("new-folder")));
  EXPECT_EQ("content", readFile("new.txt"));
  EXPECT_EQ("kept", readFile("new-folder/inside"));
  EXPECT_EQ("<missing>", readFile("old.txt"));
  EXPECT_FALSE(isFolder("old-folder"));
}

TEST_F(PlatformScratch, RenameOfAMissingEntryFails) {
  EXPECT_FALSE(platform::renameEntry(path("missing"), path("other")));
  EXPECT_EQ("<missing>", readFile("other"));
}

TEST_F(PlatformScratch, ExistenceTestIsTrueOnlyForAnExistingFile) {
  writeFile("file.txt", "");
  makeFolder("folder");
  EXPECT_TRUE(platform::fileExists(path("file.txt")));
  EXPECT_FALSE(platform::fileExists(path("folder")));
  EXPECT_FALSE(platform::fileExists(path("missing.txt")));
  EXPECT_FALSE(platform::fileExists(path("missing/file.txt")));
  EXPECT_FALSE(platform::fileExists(""));
}

struct TakenTargetCase {
  const char* pszLabel;
  bool bSourceIsFolder;
  bool bTargetIsFolder;
};

void PrintTo(const TakenTargetCase& testCase, std::ostream* pStream) {
  *pStream << testCase.pszLabel;
}

class RenameOntoTakenName : public PlatformScratch,
                            public testing::WithParamInterface<TakenTargetCase> {};

TEST_P(RenameOntoTakenName, FailsAndLeavesBothEntriesIntact) {
  const TakenTargetCase& testCase = GetParam();
  if (testCase.bSourceIsFolder) {
    makeFolder("source");
    writeFile("source/marker", "source content");
  } else {
    writeFile("source", "source content");
  }
  if (testCase.bTargetIsFolder) {
    makeFolder("target");  // empty: a plain rename() would replace it
  } else {
    writeFile("target", "target content");
  }

  EXPECT_FALSE(platform::renameEntry(path("source"), path("target")));

  EXPECT_EQ(testCase.bSourceIsFolder, isFolder("source"));
  EXPECT_EQ(testCase.bTargetIsFolder, isFolder("target"));
  EXPECT_EQ("source content", readFile(testCase.bSourceIsFolder ? "source/marker" : "source"));
  if (!testCase.bTargetIsFolder) {
    EXPECT_EQ("target content", readFile("target"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindOfEntry, RenameOntoTakenName,
    testing::Values(TakenTargetCase{"FileOntoFile", false, false},
                    TakenTargetCase{"FileOntoFolder", false, true},
                    TakenTargetCase{"FolderOntoFile", true, false},
                    TakenTargetCase{"FolderOntoEmptyFolder", true, true}),
    [](const testing::TestParamInfo<TakenTargetCase>& info) {
      return std::string(info.param.pszLabel);
    });

}  // namespace
