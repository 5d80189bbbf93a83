// What both platform layers must do alike: the mask, a folder that cannot be
// enumerated, the rename that moves files and folders but never replaces an
// existing entry, the existence test, and the undo file replaced whole.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform_scratch.h"
#include "tool/platform.h"
#include "tool/platform_testing.h"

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

// The undo file at its checkpoints: each content replaces the last whole,
// as text, the walk still cannot move the file, and the temporary file is
// gone; an entry that already has the temporary name is never written over.
TEST_F(PlatformScratch, ReplaceableFileTakesEachContentWholeAndStaysInPlace) {
  writeFile("undo", "");
  writeFile("undo.tmp", "the user's");
  platform::keepInPlace(path("undo"));
  {
    platform::ReplaceableFile file(path("undo"));
    ASSERT_TRUE(file.isReplaceable());
    for (std::string strContent : {"first\n", "second\nlines\n"}) {
      ASSERT_TRUE(file.begin());
      file.write(strContent.data(), strContent.size());
      EXPECT_TRUE(file.commit());
    }
    EXPECT_FALSE(platform::renameEntry(path("undo"), path("moved")));
  }
  platform::forgetKeptInPlace();
  bool bCrLf = platform::kPathSeparator == '\\';
  EXPECT_EQ(bCrLf ? "second\r\nlines\r\n" : "second\nlines\n", readFile("undo"));
  EXPECT_EQ("the user's", readFile("undo.tmp"));
  EXPECT_EQ(2u, enumerate("*.*").size());
  EXPECT_FALSE(platform::ReplaceableFile(bCrLf ? "NUL" : "/dev/null").isReplaceable());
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
