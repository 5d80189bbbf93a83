// Tests of the per-entry renaming: which rule decides, what is renamed and
// shown, what is recorded for the undo script, and what /X removes.
//
// Every test runs with /Y: the question reads keys from the console, which
// the end-to-end tests drive through a pseudo-terminal.
#include "tool/renamer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_fixture.h"
#include "tool/folder_walk.h"

namespace {

class ProcessEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options.renameFiles = true;
    options.renameFolders = true;
    options.noPrompt = true;
  }

  // Offers one existing file of the start folder to processEntry.
  std::string offerFile(const std::string& strName) {
    CapturedStderr captured;
    processEntry(&rules, false, tree.path(), strName);
    return captured.text();
  }

  std::vector<std::string> ruleTexts() const {
    std::vector<std::string> vecTexts;
    for (const RenameRule& rule : rules) vecTexts.push_back(rule.patternText);
    return vecTexts;
  }

  ScopedRunState state;
  TempFolder tree;
  RuleList rules;
};

TEST_F(ProcessEntryTest, FirstMatchingRuleDecides) {
  addRule(rules, "nomatch", "never");
  addRule(rules, "IMG", "first");
  addRule(rules, "JPG", "second");
  tree.makeFile("IMG_1.JPG", "photo");
  EXPECT_EQ(offerFile("IMG_1.JPG"), "\n\"IMG_1.JPG\" ==> \"first\"");
  EXPECT_EQ(tree.namesIn(), (std::vector<std::string>{"first"}));
  EXPECT_EQ(tree.contentOf("first"), "photo");
  EXPECT_EQ(renamedCount, 1);
}

TEST_F(ProcessEntryTest, NoMatchingRulePrintsAndChangesNothing) {
  addRule(rules, "zzz", "never");
  tree.makeFile("plain.txt");
  EXPECT_EQ(offerFile("plain.txt"), "");
  EXPECT_TRUE(tree.exists("plain.txt"));
  EXPECT_EQ(renamedCount, 0);
  EXPECT_TRUE(undoRecords.empty());
}

TEST_F(ProcessEntryTest, FilesAndFoldersAreOfferedOnlyWhenTheirFlagIsSet) {
  addRule(rules, "x", "renamed");
  tree.makeFile("xfile");
  tree.makeFolder("xfolder");
  options.renameFiles = false;
  processEntry(&rules, false, tree.path(), "xfile");
  options.renameFiles = true;
  options.renameFolders = false;
  processEntry(&rules, true, tree.path(), "xfolder");
  EXPECT_EQ(tree.namesIn(), (std::vector<std::string>{"xfile", "xfolder"}));
}

TEST_F(ProcessEntryTest, SecondEntryMeetingTheSameNewNameFailsAndIsNotRecorded) {
  addRule(rules, "dup", "same");
  tree.makeFile("dup1", "one");
  tree.makeFile("dup2", "two");
  offerFile("dup1");
  EXPECT_EQ(offerFile("dup2"), "\n\"dup2\" ==> \"same\"ERROR: Failed to rename \"dup2\" to \"same\"\n");
  EXPECT_EQ(tree.contentOf("same"), "one");
  EXPECT_EQ(tree.contentOf("dup2"), "two");
  EXPECT_EQ(renamedCount, 1);
  ASSERT_EQ(undoRecords.size(), 1u);
  EXPECT_EQ(undoRecords.front().oldName, "dup1");
}

TEST_F(ProcessEntryTest, AnExistingFolderIsNotReplacedEither) {
  addRule(rules, "src", "taken");
  tree.makeFolder("taken");
  tree.makeFile("taken/keep", "kept");
  tree.makeFolder("src");
  CapturedStderr captured;
  processEntry(&rules, true, tree.path(), "src");
  EXPECT_NE(std::string::npos, captured.text().find("ERROR: Failed to rename \"src\""));
  EXPECT_TRUE(tree.exists("src"));
  EXPECT_EQ(tree.contentOf("taken/keep"), "kept");
}

TEST_F(ProcessEntryTest, RecordsEveryRenameNewestFirstWithFullPaths) {
  addRule(rules, "a", "A1");
  addRule(rules, "b", "B1");
  tree.makeFile("a");
  tree.makeFile("b");
  offerFile("a");
  offerFile("b");
  ASSERT_EQ(undoRecords.size(), 2u);
  const UndoRecord& newest = undoRecords.front();
  EXPECT_EQ(newest.newPath, tree.path() + "B1");
  EXPECT_EQ(newest.newName, "B1");
  EXPECT_EQ(newest.oldPath, tree.path() + "b");
  EXPECT_EQ(newest.oldName, "b");
  EXPECT_EQ(undoRecords.back().oldName, "a");
  EXPECT_EQ(renamedCount, 2);
}

TEST_F(ProcessEntryTest, DropUsedRuleRemovesTheRuleAfterItsFirstEntry) {
  options.dropUsedRule = true;
  addRule(rules, "one", "1");
  addRule(rules, "f", "first-f");
  addRule(rules, "f", "second-f");
  tree.makeFile("f-a");
  tree.makeFile("f-b");
  tree.makeFile("f-c");
  offerFile("f-a");
  EXPECT_EQ(ruleTexts(), (std::vector<std::string>{"one", "f"}));
  offerFile("f-b");
  EXPECT_EQ(ruleTexts(), (std::vector<std::string>{"one"}));
  offerFile("f-c");
  EXPECT_EQ(tree.namesIn(), (std::vector<std::string>{"f-c", "first-f", "second-f"}));
}

TEST_F(ProcessEntryTest, DropUsedRuleRemovesARuleWhoseRenameFailed) {
  options.dropUsedRule = true;
  addRule(rules, "a", "taken");
  tree.makeFile("taken");
  tree.makeFile("a");
  offerFile("a");
  EXPECT_TRUE(rules.empty());
  EXPECT_TRUE(tree.exists("a"));
}

TEST_F(ProcessEntryTest, ChangeLinesStayOpenAndFollowEachOtherWithYes) {
  addRule(rules, "k", "kk");
  addRule(rules, "m", "mm");
  tree.makeFile("k");
  tree.makeFile("m");
  CapturedStderr captured;
  processEntry(&rules, false, tree.path(), "k");
  processEntry(&rules, false, tree.path(), "m");
  EXPECT_EQ(captured.text(), "\n\"k\" ==> \"kk\"\n\"m\" ==> \"mm\"");
}

TEST(HasMatch, UsesTheCompiledPatternFromTheFirstByte) {
  RuleList rules;
  addRule(rules, "b+", "x");
  addRule(rules, "q*", "x");
  Pattern& bees = rules.front().pattern;
  Pattern& anything = rules.back().pattern;
  EXPECT_TRUE(hasMatch("abbbc", bees));
  EXPECT_FALSE(hasMatch("ac", bees));
  EXPECT_FALSE(hasMatch("", bees));
  // A pattern that matches the empty text applies to every name.
  EXPECT_TRUE(hasMatch("zzz", anything));
}

TEST(RecordUndo, PutsEachRecordAtTheFront) {
  ScopedRunState state;
  recordUndo("n1", "new1", "o1", "old1");
  recordUndo("n2", "new2", "o2", "old2");
  ASSERT_EQ(undoRecords.size(), 2u);
  EXPECT_EQ(undoRecords.front().newPath, "n2");
  EXPECT_EQ(undoRecords.back().oldName, "old1");
}

// A walk that renames files in a folder and then the folder leaves records
// whose order undoes the folder first.
TEST(RenamingWalk, RecordsTheFolderBeforeItsContents) {
  ScopedRunState state;
  options.renameFiles = true;
  options.renameFolders = true;
  options.noPrompt = true;
  TempFolder tree;
  tree.makeFolder("dir");
  tree.makeFile("dir/file");
  RuleList rules;
  addRule(rules, "file", "FILE");
  addRule(rules, "dir", "DIR");
  CapturedStderr captured;
  walkFolder("*.*", tree.path(), processEntry, &rules, true);
  ASSERT_EQ(undoRecords.size(), 2u);
  EXPECT_EQ(undoRecords.front().newPath, tree.pathOf("DIR"));
  EXPECT_EQ(undoRecords.back().newPath, tree.pathOf("dir/FILE"));
  EXPECT_TRUE(tree.exists("DIR/FILE"));
}

}  // namespace
