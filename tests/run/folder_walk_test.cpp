// Tests of the walk over the folder tree: what it offers, in which order, and
// what it leaves alone.
#include "tool/folder_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run_fixture.h"
#include "tool/platform.h"

namespace {

// What the callback saw: "F " or "D " followed by the entry's path relative
// to the start folder, with "/" between levels.
struct Visits {
  std::string startFolder;
  std::vector<std::string> seen;
};

bool recordVisit(void* pData, bool bIsFolder, const std::string& folderPath,
                 const std::string& name) {
  Visits* pVisits = static_cast<Visits*>(pData);
  std::string strRelative = folderPath.substr(pVisits->startFolder.size()) + name;
  std::replace(strRelative.begin(), strRelative.end(), platform::kPathSeparator, '/');
  pVisits->seen.push_back((bIsFolder ? "D " : "F ") + strRelative);
  return true;
}

class WalkFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options.renameFiles = true;
    options.renameFolders = true;
    tree.makeFile("top.txt");
    tree.makeFolder("sub/deeper");
    tree.makeFile("sub/inner.txt");
    tree.makeFile("sub/deeper/leaf.txt");
  }

  // Walks the tree and returns the visits sorted: the order within one
  // folder is the platform's (the end-to-end walk test pins that a folder
  // comes after its content).
  std::vector<std::string> walk(bool bRecurse) {
    Visits visits{tree.path(), {}};
    EXPECT_TRUE(walkFolder("*.*", tree.path(), recordVisit, &visits, bRecurse));
    std::sort(visits.seen.begin(), visits.seen.end());
    return visits.seen;
  }

  ScopedRunState state;
  TempFolder tree;
};

struct OfferCase {
  const char* label;
  bool bFiles;
  bool bFolders;
  bool bRecurse;
  std::vector<std::string> offered;  // sorted
};

void PrintTo(const OfferCase& testCase, std::ostream* pOut) { *pOut << testCase.label; }

class WalkOffers : public WalkFolderTest, public ::testing::WithParamInterface<OfferCase> {};

// The start folder itself is never offered; a folder is entered whether or
// not folders are renamed.
TEST_P(WalkOffers, EveryEntryOnceThatTheFlagsSelect) {
  options.renameFiles = GetParam().bFiles;
  options.renameFolders = GetParam().bFolders;
  EXPECT_EQ(walk(GetParam().bRecurse), GetParam().offered);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, WalkOffers,
    ::testing::Values(
        OfferCase{"FilesAndFoldersWithoutRecursion", true, true, false, {"D sub", "F top.txt"}},
        OfferCase{"FilesAndFoldersWithRecursion", true, true, true,
                  {"D sub", "D sub/deeper", "F sub/deeper/leaf.txt", "F sub/inner.txt",
                   "F top.txt"}},
        OfferCase{"FilesOnly", true, false, true,
                  {"F sub/deeper/leaf.txt", "F sub/inner.txt", "F top.txt"}},
        OfferCase{"FoldersOnly", false, true, true, {"D sub", "D sub/deeper"}}),
    [](const ::testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.label); });

TEST_F(WalkFolderTest, HandsEachEntryItsOwnFolderPathEndingInTheSeparator) {
  struct PathCheck {
    bool bAllEndInSeparator = true;
    std::vector<std::string> leafFolders;
  } check;
  auto callback = [](void* pData, bool, const std::string& folderPath,
                     const std::string& name) {
    PathCheck* pCheck = static_cast<PathCheck*>(pData);
    if (folderPath.empty() || folderPath.back() != platform::kPathSeparator) {
      pCheck->bAllEndInSeparator = false;
    }
    if (name == "leaf.txt") pCheck->leafFolders.push_back(folderPath);
    return true;
  };
  walkFolder("*.*", tree.path(), callback, &check, true);
  EXPECT_TRUE(check.bAllEndInSeparator);
  EXPECT_EQ(check.leafFolders, (std::vector<std::string>{tree.pathOf("sub/deeper/")}));
}

TEST_F(WalkFolderTest, AnEntryRenamedDuringTheWalkIsNotOfferedAgain) {
  // Renames every file it sees by appending "x"; a walk that re-delivered
  // renamed entries would keep growing the names.
  struct Renamer {
    int nOffers = 0;
  } renamer;
  auto callback = [](void* pData, bool, const std::string& folderPath,
                     const std::string& name) {
    ++static_cast<Renamer*>(pData)->nOffers;
    return platform::renameEntry(folderPath + name, folderPath + name + "x");
  };
  options.renameFolders = false;
  for (int nFile = 0; nFile < 20; ++nFile) tree.makeFile("many" + std::to_string(nFile));
  walkFolder("*.*", tree.path(), callback, &renamer, false);
  EXPECT_EQ(renamer.nOffers, 21);
  EXPECT_TRUE(tree.exists("top.txtx"));
  EXPECT_FALSE(tree.exists("top.txtxx"));
}

// Even in quiet mode: the user must know the run did not cover it.
TEST(WalkFolder, NamesAFolderThatCannotBeEnumerated) {
  ScopedRunState state;
  options.quiet = true;
  TempFolder tree;
  Visits visits{tree.path(), {}};
  CapturedStderr captured;
  EXPECT_FALSE(walkFolder("*.*", tree.pathOf("missing/"), recordVisit, &visits, true));
  EXPECT_TRUE(visits.seen.empty());
  EXPECT_EQ(captured.text(), "ERROR: Failed to read folder \"" + tree.pathOf("missing/") + "\"\n");
}

// ---- system folders ------------------------------------------------------

std::string firstSystemFolder() {
  std::vector<std::string> vecPaths = platform::systemFolderPaths();
  return vecPaths.empty() ? std::string() : vecPaths.front();
}

std::string swapAsciiCase(std::string strText) {
  for (char& ch : strText) {
    if (ch >= 'a' && ch <= 'z') {
      ch = static_cast<char>(ch - 'a' + 'A');
    } else if (ch >= 'A' && ch <= 'Z') {
      ch = static_cast<char>(ch - 'A' + 'a');
    }
  }
  return strText;
}

TEST(IsSystemFolder, IsACaseBlindPrefixTest) {
  std::string strSystem = firstSystemFolder();
  ASSERT_FALSE(strSystem.empty());
  EXPECT_TRUE(isSystemFolder(strSystem));
  EXPECT_TRUE(isSystemFolder(swapAsciiCase(strSystem)));
  EXPECT_TRUE(isSystemFolder(strSystem + "anything" + platform::kPathSeparator));
  EXPECT_FALSE(isSystemFolder(strSystem.substr(0, strSystem.size() - 1)));
}

TEST(IsSystemFolder, NeverHoldsForARelativePath) {
  EXPECT_FALSE(isSystemFolder(std::string(".") + platform::kPathSeparator));
  EXPECT_FALSE(isSystemFolder(""));
}

}  // namespace
