// Tests of the per-entry renaming: entries no rule or flag takes, new names
// that are taken (nothing is replaced, nothing recorded), and what /X removes.
//
// Every test runs with /Y: the question reads keys from the console, which
// the end-to-end tests drive through a pseudo-terminal.
#include "tool/renamer.h"
#include "tool/undo_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_fixture.h"
#include "tool/rule_set.h"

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
    processEntry(&ruleSet, false, tree.path(), strName);
    return captured.text();
  }

  std::vector<std::string> ruleTexts() const {
    std::vector<std::string> vecTexts;
    for (const RenameRule& rule : rules) vecTexts.push_back(rule.patternText);
    return vecTexts;
  }

  ScopedRunState state;
  TempFolder tree;
  RuleSet ruleSet;
  RuleList& rules = ruleSet.rules;
};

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
  processEntry(&ruleSet, false, tree.path(), "xfile");
  options.renameFiles = true;
  options.renameFolders = false;
  processEntry(&ruleSet, true, tree.path(), "xfolder");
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
  processEntry(&ruleSet, true, tree.path(), "src");
  EXPECT_NE(std::string::npos, captured.text().find("ERROR: Failed to rename \"src\""));
  EXPECT_TRUE(tree.exists("src"));
  EXPECT_EQ(tree.contentOf("taken/keep"), "kept");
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

}  // namespace
