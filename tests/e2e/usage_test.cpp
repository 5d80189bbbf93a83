// The usage text: printed on standard output, byte for byte, when the
// program gets no argument, and the run ends with 1 without waiting.
#include <gtest/gtest.h>

#include <regex>

#include "tests/e2e/e2e_harness.h"

namespace {

using e2e::expectText;

const char kUsageAfterVersion[] =
    "INTERNAL DEVELOPMENT ALPHA - DO NOT DISTRIBUTE!!!\n"
    "\n"
    "Usage: morvane [script] [/Q] [/P] [/F] [/D] [/R] [/Y] [/S] \n"
    "          [/B:path] [/U:path]\n"
    "\n"
    "Where: \n"
    "   script      - Regular expression script file\n"
    "   /Q          - Suppress all output (quiet mode)\n"
    "   /P          - Pause after completion\n"
    "   /F          - Rename files\n"
    "   /D          - Rename directories (folders)\n"
    "   /R          - Recurse sub-directories\n"
    "   /Y          - Suppress prompting for confirmation of changes\n"
    "   /S          - Allow recursion into system directories\n"
    "   /A          - Work only with files with the archive flag set\n"
    "   /X          - Delete an expression once evaluated\n"
    "   /B:(path)   - Base (start) directory (if omitted, defaults to current)\n"
    "   /U:(path)   - Generate undo batch script\n"
    "   /E:(expr)   - Single regular expression (in place of a script file)\n"
    "   /T:(name)   - Target file name to rename a file or folder if it\n"
    "                   matches the regular expression defined by /E\n"
    "\n"
    "MORVANE recusively decends a directory tree from the start path,\n"
    "and renames each file or directory that it encounters if it matches\n"
    "one of the regular expressions listed in the script file.\n"
    "\n";

TEST(UsageText, NoArgumentPrintsTheWholeTextOnStandardOutputAndExitsWithOne) {
  e2e::TempTree tree;
  e2e::RunResult result = e2e::runMorvane({}, tree.root());
  EXPECT_EQ(1, result.exitCode);
  EXPECT_EQ("", result.err);

  const std::string& strNewline = e2e::targetPlatform().newline;
  std::string strOut = result.out;
  std::string strHead = expectText(
      "MORVANE - Mass file and folder renaming tool using regular expressions.\n");
  ASSERT_EQ(0u, strOut.find(strHead)) << strOut;
  size_t nCopyrightEnd = strOut.find(strNewline, strHead.size());
  ASSERT_NE(std::string::npos, nCopyrightEnd);
  EXPECT_NE(nCopyrightEnd, strHead.size()) << "the copyright line is empty";
  size_t nVersionStart = nCopyrightEnd + strNewline.size();
  size_t nVersionEnd = strOut.find(strNewline, nVersionStart);
  ASSERT_NE(std::string::npos, nVersionEnd);
  std::string strVersion = strOut.substr(nVersionStart, nVersionEnd - nVersionStart);
  EXPECT_TRUE(std::regex_match(
      strVersion, std::regex(R"(Version 1\.04a \(alpha\) \(Build: )"
                             R"((Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) )"
                             R"([ 1-3][0-9] [0-9]{4}, [0-2][0-9]:[0-5][0-9]:[0-5][0-9]\))")))
      << strVersion;
  EXPECT_EQ(expectText(kUsageAfterVersion), strOut.substr(nVersionEnd + strNewline.size()));
}

// Asked for, the same text is an answer, not a refusal.
TEST(UsageText, HelpRequestsPrintItAndExitWithZero) {
  e2e::TempTree tree;
  e2e::RunResult noArgument = e2e::runMorvane({}, tree.root());
  for (const char* pRequest : {"/?", "-h", "--help"}) {
    e2e::RunResult result = e2e::runMorvane({"/F", pRequest}, tree.root());
    EXPECT_EQ(0, result.exitCode) << pRequest;
    EXPECT_EQ(noArgument.out, result.out) << pRequest;
  }
  e2e::RunResult version = e2e::runMorvane({"--version"}, tree.root());
  EXPECT_EQ(0, version.exitCode);
  EXPECT_EQ(expectText("MORVANE 1.04a (alpha)\n"), version.out);
}

TEST(UsageText, PauseFlagAloneIsACommandLineNotAUsageRequest) {
  // One argument is enough to leave the usage path: /P alone is refused for
  // lacking a script, and its pause finds no console and returns.
  e2e::TempTree tree;
  e2e::RunResult result = e2e::runMorvane({"/P"}, tree.root());
  EXPECT_EQ(1, result.exitCode);
  EXPECT_EQ(expectText("ERROR: No script file or expression specified.\n"), result.err);
  EXPECT_EQ(expectText("Press any key to continue . . .\n"), result.out);
}

}  // namespace
