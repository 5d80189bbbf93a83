// Runs without any terminal (a cron job, CI): every question is answered N
// at once, the pause returns at once, and the run ends with 1 instead of
// waiting for a key that cannot come.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/e2e/e2e_harness.h"

namespace {

using e2e::expectText;

TEST(NoTerminal, MissingUndoWarningIsDeclinedAtOnce) {
  e2e::TempTree tree;
  tree.writeFile("rules.txt", "a\tb\n");
  auto start = std::chrono::steady_clock::now();
  e2e::RunResult result = e2e::runMorvane({"/F", "/P", "rules.txt"}, tree.root(), 5);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  EXPECT_EQ(1, result.exitCode);
  // A declined warning ends without the pause, even with /P.
  EXPECT_EQ(expectText("\nWARNING: No undo file has been specified.\n"
                       "All changes will be permanent.\n\n"
                       "Continue anyway? (y/n): \n"),
            result.err);
  EXPECT_EQ("", result.out);
}

TEST(NoTerminal, ProceedQuestionIsDeclinedAndNothingIsCreated) {
  e2e::TempTree tree;
  tree.writeFile("rules.txt", "rules\tb\n");
  e2e::RunResult result = e2e::runMorvane({"/F", "/U:undo.txt", "rules.txt"}, tree.root(), 5);
  EXPECT_EQ(1, result.exitCode);
  EXPECT_TRUE(e2e::endsWith(result.err,
                            expectText("- Target Name         : \"\"\n\nProceed (y/n)?\n")))
      << result.err;
  EXPECT_EQ("", result.out);
  EXPECT_FALSE(tree.exists("undo.txt"));
  EXPECT_TRUE(tree.exists("rules.txt"));
}

TEST(NoTerminal, PerChangeQuestionIsDeclinedAndTheRunCompletes) {
  e2e::TempTree tree;
  tree.writeFile("abc.txt", "1");
  e2e::RunResult result =
      e2e::runMorvane({"/Q", "/F", "/U:undo.txt", "/E:abc", "/T:def.txt"}, tree.root(), 5);
  EXPECT_EQ(0, result.exitCode);
  EXPECT_EQ(expectText("\n\"abc.txt\" ==> \"def.txt\" (y/n): \n"), result.err);
  EXPECT_TRUE(tree.exists("abc.txt"));
}

}  // namespace
