// The questions answered through a terminal: keys are read from the
// terminal itself (standard input is /dev/null here), one at a time, in
// either case, with wrong keys and arrow keys handled as single keys.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_harness.h"

namespace {

using e2e::countOf;
using e2e::endsWith;
using e2e::expectText;

const char kMissingUndoWarning[] =
    "\nWARNING: No undo file has been specified.\nAll changes will be permanent.\n\n"
    "Continue anyway? (y/n): ";
const char kExistingUndoWarning[] =
    "\nWARNING: Undo file already exists.\n\nOverwrite existing undo file? (y/n): ";
const char kSystemWarning[] =
    "\nWARNING: Entry into system folders could severely corrupt your \n"
    "operating system, requiring a complete re-install.\n\n"
    "Continue anyway? (y/n): ";
const char kProceed[] = "\nProceed (y/n)?";

class Questions : public testing::Test {
 protected:
  void SetUp() override { tree.writeFile("rules.txt", "qqqq\tx\n"); }
  e2e::TempTree tree;
};

TEST_F(Questions, AnsweringYesTwiceRunsToTheSummary) {
  for (const char* pKeys : {"yy", "YY", "yY"}) {
    e2e::PtySession session({"/F", "rules.txt"}, tree.root());
    ASSERT_TRUE(session.waitForStderr(kMissingUndoWarning)) << session.stderrText();
    session.sendKeys(std::string(1, pKeys[0]));
    ASSERT_TRUE(session.waitForStderr(kProceed)) << session.stderrText();
    session.sendKeys(std::string(1, pKeys[1]));
    EXPECT_EQ(0, session.finish()) << pKeys;
    EXPECT_NE(std::string::npos, session.stdoutText().find(expectText("0 file(s) renamed.\n")));
    EXPECT_NE(std::string::npos, session.terminalText().find(pKeys[0])) << "key not echoed";
  }
}

TEST_F(Questions, AnsweringNoAtAWarningEndsWithOneAndNoPause) {
  for (const char* pKey : {"n", "N"}) {
    e2e::PtySession session({"/F", "/P", "rules.txt"}, tree.root());
    ASSERT_TRUE(session.waitForStderr(kMissingUndoWarning));
    session.sendKeys(pKey);
    EXPECT_EQ(1, session.finish()) << pKey;
    EXPECT_EQ(expectText(std::string(kMissingUndoWarning) + "\n"), session.stderrText());
    EXPECT_EQ("", session.stdoutText());
  }
}

TEST_F(Questions, AnsweringNoAtProceedEndsWithOne) {
  e2e::PtySession session({"/F", "/Y", "/U:undo.txt", "rules.txt"}, tree.root());
  // /Y asks nothing at all.
  EXPECT_EQ(0, session.finish());
  EXPECT_EQ(std::string::npos, session.stderrText().find("(y/n)"));

  e2e::PtySession asked({"/F", "/U:other-undo.txt", "rules.txt"}, tree.root());
  ASSERT_TRUE(asked.waitForStderr(kProceed));
  asked.sendKeys("n");
  EXPECT_EQ(1, asked.finish());
  EXPECT_TRUE(endsWith(asked.stderrText(), expectText("\"\"\n\nProceed (y/n)?\n")))
      << asked.stderrText();
}

TEST_F(Questions, WrongKeyAtAWarningStartsANewLineWithoutRepeatingIt) {
  e2e::PtySession session({"/F", "rules.txt"}, tree.root());
  ASSERT_TRUE(session.waitForStderr(kMissingUndoWarning));
  session.sendKeys("x");
  ASSERT_TRUE(session.waitForStderr("Continue anyway? (y/n): \n"));
  session.sendKeys("n");
  EXPECT_EQ(1, session.finish());
  EXPECT_EQ(expectText(std::string(kMissingUndoWarning) + "\n\n"), session.stderrText());
  EXPECT_NE(std::string::npos, session.terminalText().find('x'));
}

// F2 in the form a terminal sends it in application mode; the console
// emulator under wine reads arrows only, so it gets cursor left instead.
const char kF2[] = "\x1bOQ";

struct WrongKeysCase {
  const char* label;
  std::vector<std::string> wrongKeys;
  std::string answer;
};

void PrintTo(const WrongKeysCase& keys, std::ostream* pOut) { *pOut << keys.label; }

class WrongKeysAtProceed : public Questions, public testing::WithParamInterface<WrongKeysCase> {};

// Each wrong key, an arrow key's whole sequence included, asks once more.
TEST_P(WrongKeysAtProceed, RepeatTheQuestionOncePerKey) {
  e2e::PtySession session({"/F", "/U:undo.txt", "rules.txt"}, tree.root());
  ASSERT_TRUE(session.waitForStderr(kProceed));
  std::string strTail = "\n\nProceed (y/n)?";
  int nAsked = 1;
  for (std::string strKey : GetParam().wrongKeys) {
    if (strKey == kF2 && e2e::targetPlatform().bWindows) strKey = "\x1b[D";
    session.sendKeys(strKey);
    ASSERT_TRUE(session.waitForStderr("Proceed (y/n)?", e2e::kDefaultTimeout, ++nAsked));
    strTail += "\nProceed (y/n)?";
  }
  session.sendKeys(GetParam().answer);
  EXPECT_EQ(1, session.finish());
  EXPECT_TRUE(endsWith(session.stderrText(), expectText(strTail + "\n"))) << session.stderrText();
  EXPECT_EQ(static_cast<size_t>(nAsked), countOf(session.stderrText(), "Proceed (y/n)?"));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WrongKeysAtProceed,
    testing::Values(WrongKeysCase{"Letter", {"x"}, "N"},
                    WrongKeysCase{"CursorUpAndF2", {"\x1b[A", kF2}, "n"}),
    [](const testing::TestParamInfo<WrongKeysCase>& info) {
      return std::string(info.param.label);
    });

TEST_F(Questions, WarningsComeInTheirOrder) {
  tree.writeFile("undo.txt", "old");
  e2e::PtySession session({"/F", "/S", "/U:undo.txt", "rules.txt"}, tree.root());
  ASSERT_TRUE(session.waitForStderr(kSystemWarning));
  session.sendKeys("y");
  ASSERT_TRUE(session.waitForStderr(kExistingUndoWarning));
  session.sendKeys("y");
  ASSERT_TRUE(session.waitForStderr(kProceed));
  session.sendKeys("y");
  EXPECT_EQ(0, session.finish());
  std::string strErr = session.stderrText();
  EXPECT_EQ(0u, strErr.find(expectText(std::string(kSystemWarning) + "\n" +
                                       kExistingUndoWarning + "\n\nSelected options: \n")));
  // Answering Y let the run rewrite the old undo file.
  EXPECT_EQ(std::string::npos, tree.readFile("undo.txt").find("old"));

  e2e::PtySession declined({"/F", "/S", "rules.txt"}, tree.root());
  ASSERT_TRUE(declined.waitForStderr(kSystemWarning));
  declined.sendKeys("y");
  ASSERT_TRUE(declined.waitForStderr(kMissingUndoWarning));
  declined.sendKeys("n");
  EXPECT_EQ(1, declined.finish());
}

TEST_F(Questions, PauseWaitsForOneKeyWithoutEchoingIt) {
  e2e::PtySession session({"/F", "/Y", "/P", "missing.txt"}, tree.root());
  ASSERT_TRUE(session.waitForStderr("Press any key to continue . . .\n"));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_FALSE(session.hasEnded()) << "the pause did not wait";
  session.sendKeys("q");
  EXPECT_EQ(1, session.finish());
  EXPECT_EQ(std::string::npos, session.terminalText().find('q'));
}

TEST_F(Questions, TerminalIsLeftInLineModeAfterAQuestion) {
  if (e2e::targetPlatform().bWindows) GTEST_SKIP() << "the console emulator owns the terminal";
  e2e::PtySession session({"/F", "/U:undo.txt", "rules.txt"}, tree.root());
  ASSERT_TRUE(session.waitForStderr(kProceed));
  ASSERT_TRUE(session.waitForRawMode());
  session.sendKeys("n");
  EXPECT_EQ(1, session.finish());
  EXPECT_TRUE(session.terminalInLineMode());
}

}  // namespace
