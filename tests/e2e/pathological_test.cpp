// Pathological inputs through the whole program: a pattern of 20 000 bytes,
// 100 000 opening parentheses, patterns whose deterministic automaton would
// explode, a script of 100 000 lines and names of the longest length the
// platform takes. None may crash the program or hang it: each ends with its
// usual messages and exit code, and the run goes on with the other rules.
//
// Every run prints its wall time and peak memory as a "[ cost ]" line for
// the record; they are not checked, since the machine decides them as much
// as the program does. Under the sanitizers (MORVANE_SANITIZED set) the
// long pattern shrinks to 2 000 bytes and the long script to 10 000 lines,
// which keeps the suite's time and memory there within bounds (the full
// script alone takes over ten seconds and half a gigabyte under
// AddressSanitizer); the expected results are the same for both sizes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/e2e_harness.h"
#include "tests/e2e/run_e2e.h"

namespace {

using e2e::expectText;

bool sanitized() {
  const char* pValue = std::getenv("MORVANE_SANITIZED");
  return pValue != nullptr && *pValue != '\0';
}

class Pathological : public testing::Test {
 protected:
  // A quiet run over data/ that asks nothing; prints its cost.
  e2e::RunResult measuredRun(const std::string& strLabel, std::vector<std::string> vecArgs) {
    std::vector<std::string> vecAll = {"/Q", "/Y", "/F", "/B:data"};
    vecAll.insert(vecAll.end(), vecArgs.begin(), vecArgs.end());
    e2e::RunResult result = e2e::runMorvane(vecAll, tree.root(), 300);
    std::printf("[   cost   ] %s: %.2f s, peak memory %ld KB\n", strLabel.c_str(), result.dSeconds,
                result.nPeakMemoryKb);
    return result;
  }

  e2e::TempTree tree;
};

// Alternatives "f00000|f00001|..." up to nBytes: a list of names as a user
// might paste it, whose automaton stays small while its text is long.
std::string nameAlternatives(size_t nBytes) {
  std::string strPattern;
  char szName[16];
  for (int nName = 0;; ++nName) {
    std::snprintf(szName, sizeof szName, "%sf%05d", nName == 0 ? "" : "|", nName);
    if (strPattern.size() + std::string(szName).size() > nBytes) return strPattern;
    strPattern += szName;
  }
}

TEST_F(Pathological, PatternOfTwentyThousandBytesCompilesAndMatches) {
  std::string strPattern = nameAlternatives(sanitized() ? 2000 : 20000);
  tree.writeFile("data/f00123.txt", "one");
  tree.writeFile("data/g00123.txt", "two");
  e2e::RunResult result = measuredRun(std::to_string(strPattern.size()) + "-byte pattern",
                                      {"/E:" + strPattern, "/T:found.txt"});
  EXPECT_EQ(0, result.exitCode);
  EXPECT_EQ(expectText(run_e2e::changeLine("f00123.txt", "found.txt")), result.err);
  EXPECT_EQ("one", tree.readFile("data/found.txt"));
  EXPECT_EQ("two", tree.readFile("data/g00123.txt"));
}

// One case per line of one script; the last line is a rule that works, so
// every refused pattern is shown to leave the run going.
struct RefusedPattern {
  const char* label;
  std::string strPattern;
  std::string strReport;  // after "WARNING: Bad expression on line N: "
};

std::string repeated(const std::string& strPiece, size_t nTimes) {
  std::string strText;
  for (size_t n = 0; n < nTimes; ++n) strText += strPiece;
  return strText;
}

TEST_F(Pathological, RefusedPatternsAreReportedAndTheRunGoesOn) {
  const std::vector<RefusedPattern> vecCases = {
      {"100 000 opening parentheses", std::string(100000, '('),
       "expression nested too deeply at position 1000."},
      // An a twenty-one places from the end: a deterministic automaton needs
      // a state for every combination of the last twenty-one bytes.
      {"(a|b)*a(a|b){20}", "(a|b)*a" + repeated("(a|b)", 20), "pattern too complex at position 0."},
      {"[ab]*a.{20}", "[ab]*a" + repeated(".", 20), "pattern too complex at position 0."},
      {"((a|b)*a(a|b){20})+", "((a|b)*a" + repeated("(a|b)", 20) + ")+",
       "pattern too complex at position 0."},
      {"x|(a|b)*a(a|b){20}", "x|(a|b)*a" + repeated("(a|b)", 20),
       "pattern too complex at position 0."},
  };
  std::string strScript;
  std::string strExpected;
  for (size_t nLine = 0; nLine < vecCases.size(); ++nLine) {
    strScript += vecCases[nLine].strPattern + "\tnever\n";
    strExpected += "WARNING: Bad expression on line " + std::to_string(nLine + 1) + ": " +
                   vecCases[nLine].strReport + "\n";
  }
  strScript += "keep\tkept\n";
  tree.writeFile("rules.txt", strScript);
  tree.writeFile("data/abababababababababababababab keep", "content");
  e2e::RunResult result = measuredRun("refused patterns", {"rules.txt"});
  EXPECT_EQ(0, result.exitCode);
  strExpected += run_e2e::changeLine("abababababababababababababab keep", "kept");
  EXPECT_EQ(expectText(strExpected), result.err.substr(0, 4000));
  EXPECT_EQ("content", tree.readFile("data/kept"));
}

// The script mixes, line after line, a rule, lines without a tab, patterns
// that do not compile, empty lines and CR LF ends; its last line is the one
// rule that matches.
TEST_F(Pathological, ScriptOfHundredThousandLinesIsReadToTheEnd) {
  const int nLines = sanitized() ? 10000 : 100000;
  std::string strScript;
  int nNoTab = 0;
  int nBadPattern = 0;
  for (int nLine = 1; nLine < nLines; ++nLine) {
    std::string strNumber = std::to_string(nLine);
    switch (nLine % 10) {
      case 0:
        strScript += "r" + strNumber + "x\tm" + strNumber + "\n";
        break;
      case 1:
      case 2:
      case 3:
        strScript += "no tab on line " + strNumber + "\n";
        ++nNoTab;
        break;
      case 4:
      case 5:
        strScript += "(unclosed " + strNumber + "\tx\r\n";
        ++nBadPattern;
        break;
      case 6:
      case 7:
        strScript += "\n";
        ++nNoTab;
        break;
      default:
        strScript += "[]\tnever " + strNumber + "\r\n";
    }
  }
  strScript += "last\tfound\n";
  tree.writeFile("rules.txt", strScript);
  tree.writeFile("data/the last one", "content");
  e2e::RunResult result = measuredRun(std::to_string(nLines) + "-line script", {"rules.txt"});
  EXPECT_EQ(0, result.exitCode);
  EXPECT_EQ(static_cast<size_t>(nNoTab), e2e::countOf(result.err, ": no tab character."));
  EXPECT_EQ(static_cast<size_t>(nBadPattern), e2e::countOf(result.err, ") expected at position"));
  std::string strLastLine = std::to_string(nLines - 3);  // its number ends in 7: an empty line
  EXPECT_NE(std::string::npos, result.err.find("WARNING: Bad expression on line " + strLastLine +
                                               ": no tab character."));
  EXPECT_TRUE(e2e::endsWith(result.err, expectText(run_e2e::changeLine("the last one", "found"))));
  EXPECT_EQ("content", tree.readFile("data/found"));
}

// The longest name the platform takes, renamed and moved back by the undo
// script: 255 bytes on POSIX. On Windows the program's ANSI calls take
// paths of up to 259 characters, and the command interpreter that runs the
// undo script counts the full path ("Z:\tmp\...\data\" under wine), so
// the longest name is what that path leaves of the 259. One byte too many
// fails with the usual message: on POSIX a new name of 256 bytes; on Windows
// an old path of 261 characters (wine's ANSI calls take 260 when relative).
TEST_F(Pathological, NamesOfTheLongestLengthAreRenamedAndRestored) {
  bool bWindows = e2e::targetPlatform().bWindows;
  size_t nLongest = bWindows ? 259 - std::string("Z:" + tree.root() + "/data/").size() : 255;
  std::string strOld = std::string(nLongest - 1, 'o') + "1";
  std::string strNew(nLongest, 'n');
  std::string strFailingName = std::string(bWindows ? 253 : 254, 'o') + "2";
  std::string strFailingNew = bWindows ? "n2" : std::string(256, 'n');
  tree.writeFile("data/" + strOld, "longest");
  tree.writeFile((bWindows ? "data/d/" : "data/") + strFailingName, "too long");
  std::map<std::string, std::string> mapBefore = run_e2e::entriesUnder(tree.read(), "data/");
  // The first rule is the whole longest name, written out.
  tree.writeFile("rules.txt", strOld + "\t" + strNew + "\n" + "o2\t" + strFailingNew + "\n");
  e2e::RunResult result = measuredRun("names of " + std::to_string(nLongest) + " bytes",
                                      {"/R", "/U:" + run_e2e::undoScriptName(), "rules.txt"});
  EXPECT_EQ(0, result.exitCode);
  EXPECT_NE(std::string::npos,
            result.err.find(expectText("ERROR: Failed to rename \"" + strFailingName + "\" to \"" +
                                       strFailingNew + "\"\n")))
      << result.err;
  EXPECT_EQ("longest", tree.readFile("data/" + strNew));

  e2e::TempTree logFolder;
  std::string strLog = logFolder.hostPath("undo.log");
  EXPECT_EQ(0, run_e2e::runUndoScript(tree.root(), run_e2e::undoScriptName(), strLog));
  EXPECT_EQ(mapBefore, run_e2e::entriesUnder(tree.read(), "data/")) << e2e::readWholeFile(strLog);
}

}  // namespace
