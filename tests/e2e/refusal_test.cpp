// Refused command lines: the message on standard error, nothing on the disk,
// the pause on standard output only when /P came before the fault, and 1.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_harness.h"

namespace {

using e2e::expectText;

struct RefusalCase {
  std::vector<std::string> vecArgs;
  std::string strStderr;
  std::string strStdout;
};

void PrintTo(const RefusalCase& refusal, std::ostream* pOut) {
  for (const std::string& strArg : refusal.vecArgs) *pOut << strArg << ' ';
}

class Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, PrintsItsMessageAndExitsWithOne) {
  e2e::TempTree tree;
  tree.writeFile("rules.txt", "a\tb\n");
  e2e::RunResult result = e2e::runMorvane(GetParam().vecArgs, tree.root());
  EXPECT_EQ(1, result.exitCode);
  EXPECT_EQ(expectText(GetParam().strStderr), result.err);
  EXPECT_EQ(expectText(GetParam().strStdout), result.out);
  EXPECT_EQ(1u, tree.read().size()) << "a refused command line changed the disk";
}

const char kPause[] = "Press any key to continue . . .\n";

INSTANTIATE_TEST_SUITE_P(
    UnknownOptions, Refusal,
    testing::Values(
        RefusalCase{{"/QX", "rules.txt", "/F"}, "ERROR: Unknown option: \"/QX\"\n", ""},
        RefusalCase{{"/F", "/B", "rules.txt"}, "ERROR: Unknown option: \"/B\"\n", ""},
        RefusalCase{{"rules.txt", "/"}, "ERROR: Unknown option: \"/\"\n", ""},
        RefusalCase{{"/f", "/zz", "/QX"}, "ERROR: Unknown option: \"/zz\"\n", ""},
        // The first unknown option ends the reading: no later check runs.
        RefusalCase{{"/ZZ"}, "ERROR: Unknown option: \"/ZZ\"\n", ""},
        RefusalCase{{"/QX", "/P"}, "ERROR: Unknown option: \"/QX\"\n", ""},
        RefusalCase{{"/p", "/QX"}, "ERROR: Unknown option: \"/QX\"\n", kPause}));

INSTANTIATE_TEST_SUITE_P(
    IncompleteCommandLines, Refusal,
    testing::Values(
        RefusalCase{{"/F"}, "ERROR: No script file or expression specified.\n", ""},
        RefusalCase{{"/F", "/E:", "/T:x"}, "ERROR: No script file or expression specified.\n", ""},
        RefusalCase{{"/E:abc"}, "ERROR: /T must be specified if /E is specified.\n", ""},
        RefusalCase{{"/F", "/E:abc", "rules.txt"},
                    "ERROR: /T must be specified if /E is specified.\n", ""},
        RefusalCase{{"rules.txt"}, "ERROR: /F or /D must be specified.\n", ""},
        RefusalCase{{"/E:abc", "/T:x"}, "ERROR: /F or /D must be specified.\n", ""},
        // -Q is no option: it is the script's name, and /F is still missing.
        RefusalCase{{"-Q"}, "ERROR: /F or /D must be specified.\n", ""},
        RefusalCase{{"/T:abc", "rules.txt", "/P"}, "ERROR: /F or /D must be specified.\n",
                    kPause},
        // Steps run in order: the first failing one alone is reported.
        RefusalCase{{"/Q", "/P"}, "ERROR: No script file or expression specified.\n", kPause}));

TEST(AbsoluteScriptPath, ArgumentWithASecondSlashIsTheScriptOnPosix) {
  if (e2e::targetPlatform().bWindows) GTEST_SKIP() << "absolute paths do not begin with /";
  e2e::TempTree tree;
  tree.writeFile("rules.txt", "zzz\tq\n");
  e2e::RunResult result =
      e2e::runMorvane({"/Q", "/Y", "/F", tree.hostPath("rules.txt")}, tree.root());
  EXPECT_EQ(0, result.exitCode) << result.err;
  EXPECT_EQ("", result.err);
}

TEST(AbsoluteScriptPath, DoubleSlashNamesAScriptAtTheRoot) {
  if (e2e::targetPlatform().bWindows) GTEST_SKIP() << "absolute paths do not begin with /";
  e2e::TempTree tree;
  e2e::RunResult result =
      e2e::runMorvane({"/Q", "/Y", "/F", "//no-such-morvane-rules.txt"}, tree.root());
  EXPECT_EQ(1, result.exitCode);
  EXPECT_EQ("ERROR: Failed to open script \"//no-such-morvane-rules.txt\"\n", result.err);
}

}  // namespace
