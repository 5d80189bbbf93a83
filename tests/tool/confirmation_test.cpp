// The yes/no question driven by scripted keys, and the options display.
#include "tool/confirmation.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include "tool/options.h"
#include "tool/platform.h"
#include "tool/platform_testing.h"

namespace {

// The keys the next question will read, in order; kNoKey once used up.
std::string strScriptedKeys;
size_t nKeysRead = 0;

int readScriptedKey() {
  if (nKeysRead >= strScriptedKeys.size()) {
    ++nKeysRead;
    return platform::kNoKey;
  }
  return static_cast<unsigned char>(strScriptedKeys[nKeysRead++]);
}

struct AskCase {
  const char* pName;
  std::string strKeys;
  const char* pPrompt;
  bool bExpected;
  std::string strExpectedErr;
  size_t nExpectedReads;
};

void PrintTo(const AskCase& ask, std::ostream* pOut) { *pOut << ask.pName; }

class AskYesNo : public testing::TestWithParam<AskCase> {
 protected:
  void SetUp() override {
    strScriptedKeys = GetParam().strKeys;
    nKeysRead = 0;
    pOldErr = std::cerr.rdbuf(err.rdbuf());
  }
  void TearDown() override { std::cerr.rdbuf(pOldErr); }

  std::ostringstream err;
  std::streambuf* pOldErr = nullptr;
};

TEST_P(AskYesNo, AnswersAndWritesAsExpected) {
  const AskCase& ask = GetParam();
  EXPECT_EQ(ask.bExpected, askYesNoFrom(readScriptedKey, ask.pPrompt));
  EXPECT_EQ(ask.strExpectedErr, err.str());
  EXPECT_EQ(ask.nExpectedReads, nKeysRead);
}

const std::string kArrowUp = std::string("\xE0") + "H";

// Y and N in either case are pinned through a terminal by the end-to-end
// question tests; these pin how many keys a wrong key, an extended key's
// pair of codes and a console that ends take before the answer.
INSTANTIATE_TEST_SUITE_P(
    Keys, AskYesNo,
    testing::Values(
        AskCase{"WrongKeyWithoutPromptOnlyStartsANewLine", "xy", nullptr, true, "\n\n", 2},
        AskCase{"WrongKeyRepeatsThePrompt", "xn", "Proceed (y/n)?", false,
                "Proceed (y/n)?\nProceed (y/n)?\n", 2},
        // 224 and 'H' (cursor up) is one key, and its second code is no
        // answer even though a plain H would not be either.
        AskCase{"ExtendedKeyIsOneWrongKey", kArrowUp + "y", " (y/n): ", true,
                " (y/n): \n (y/n): \n", 3},
        AskCase{"NoConsoleAnswersNo", "", "Proceed (y/n)?", false, "Proceed (y/n)?\n", 1},
        AskCase{"ConsoleEndingAfterWrongKeysAnswersNo", "xx", nullptr, false, "\n\n\n", 3}),
    [](const testing::TestParamInfo<AskCase>& info) { return std::string(info.param.pName); });

struct InterruptCase {
  const char* pName;
  std::string strKeys;
  bool bInterruptedBefore;  // a signal came while the key was being read
  size_t nExpectedReads;
};

void PrintTo(const InterruptCase& interrupt, std::ostream* pOut) { *pOut << interrupt.pName; }

class AskYesNoInterrupted : public testing::TestWithParam<InterruptCase> {
 protected:
  void SetUp() override { platform::clearInterruptRequest(); }
  void TearDown() override { platform::clearInterruptRequest(); }
};

// Every interrupt answers N, stops asking and leaves the flag raised for
// the walk and the entry to see.
TEST_P(AskYesNoInterrupted, AnswersNoAndLeavesTheFlagRaised) {
  const InterruptCase& interrupt = GetParam();
  strScriptedKeys = interrupt.strKeys;
  nKeysRead = 0;
  if (interrupt.bInterruptedBefore) platform::requestInterrupt();
  std::ostringstream err;
  std::streambuf* pOldErr = std::cerr.rdbuf(err.rdbuf());
  EXPECT_FALSE(askYesNoFrom(readScriptedKey, " (y/n): "));
  std::cerr.rdbuf(pOldErr);
  EXPECT_TRUE(platform::interruptRequested());
  EXPECT_EQ(interrupt.nExpectedReads, nKeysRead);
}

INSTANTIATE_TEST_SUITE_P(
    Interrupts, AskYesNoInterrupted,
    testing::Values(InterruptCase{"CtrlCKey", "\x03y", false, 1},
                    InterruptCase{"CtrlCKeyAfterAWrongKey", "x\x03y", false, 2},
                    // The interrupt wins over a key that arrived with it.
                    InterruptCase{"KeyReadEndedByAnInterrupt", "y", true, 1}),
    [](const testing::TestParamInfo<InterruptCase>& info) {
      return std::string(info.param.pName);
    });

class ConfirmOptions : public testing::Test {
 protected:
  void SetUp() override { options = Options(); }
  void TearDown() override { options = Options(); }
};

TEST_F(ConfirmOptions, WithYesShowsTheDisplayAndProceedsWithoutAsking) {
  options.noPrompt = true;
  options.renameFiles = true;
  options.scriptPath = "rules.txt";
  options.baseFolder = ".";
  options.quiet = true;        // /Q, /A and /X are never shown
  options.archiveOnly = true;
  options.dropUsedRule = true;
  std::ostringstream out;
  EXPECT_TRUE(confirmOptions(out));
  EXPECT_EQ("\n"
            "Selected options: \n"
            "- Do not recurse sub-folders\n"
            "- Suppress prompting for confirmation\n"
            "- Rename files\n"
            "- Script file         : \"rules.txt\"\n"
            "- Start folder        : \".\"\n"
            "- Undo file           : \"\"\n"
            "- Regular Expression  : \"\"\n"
            "- Target Name         : \"\"\n"
            "\n",
            out.str());
}

}  // namespace
