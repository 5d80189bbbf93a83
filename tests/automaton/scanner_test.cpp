// Scanner: longest match at a position and the forward search with its skip,
// restart and give-up rules, checked on all three outputs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hand_nfa.h"
#include "table_scanner.h"

namespace {

enum class ScanKind { kFindNext, kMatchAt };

struct ScanCase {
  const char* strName;
  std::vector<std::string> vecWords;  // the pattern: exactly these words; none: never compiled
  std::string strText;
  int nStart;  // offset of *pCur on entry
  ScanKind kind;
  bool bMatched;
  int nMatchLen;
  int nCurAfter;  // offset of *pCur on return
  bool bEosFound;
};

// Parameters print as their names in failure reports.
void PrintTo(const ScanCase& testCase, std::ostream* os) { *os << testCase.strName; }

class ScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanTest, ReportsResultLengthPositionAndEnd) {
  const ScanCase& testCase = GetParam();
  HandNfa nfa;
  TableScanner scanner;
  if (!testCase.vecWords.empty()) scanner.adoptTablesOf(nfa.words(testCase.vecWords));

  const char* pText = testCase.strText.c_str();
  const char* pCur = pText + testCase.nStart;
  int nMatchLen = -99;
  bool bEosFound = !testCase.bEosFound;
  bool bMatched = testCase.kind == ScanKind::kFindNext
                      ? scanner.findNext(&pCur, &nMatchLen, &bEosFound)
                      : scanner.matchAt(&pCur, &nMatchLen, &bEosFound);
  EXPECT_EQ(bMatched, testCase.bMatched);
  EXPECT_EQ(nMatchLen, testCase.nMatchLen);
  EXPECT_EQ(pCur - pText, testCase.nCurAfter);
  EXPECT_EQ(bEosFound, testCase.bEosFound);
}

const ScanKind kFind = ScanKind::kFindNext;
const ScanKind kAt = ScanKind::kMatchAt;

INSTANTIATE_TEST_SUITE_P(
    Examples, ScanTest,
    ::testing::Values(
        ScanCase{"EmptyTextNoMatch", {"ab"}, "", 0, kFind, false, 0, 0, true},
        ScanCase{"SkipsToMatchInside", {"ab"}, "xxabyy", 0, kFind, true, 2, 4, false},
        ScanCase{"SearchOnFromMatchEndFails", {"ab"}, "xxabyy", 4, kFind, false, 0, 6, true},
        ScanCase{"MatchReachingEnd", {"ab"}, "xab", 0, kFind, true, 2, 3, true},
        ScanCase{"RestartsOneByteAfterFailedAttempt", {"ab"}, "aab", 0, kFind, true, 2, 3, true},
        ScanCase{"LongestOfAOrAb", {"a", "ab"}, "abc", 0, kFind, true, 2, 2, false},
        ScanCase{"FallsBackToLastAcceptingPosition", {"ab", "abcd"}, "abcx", 0, kFind, true, 2, 2,
                 false},
        ScanCase{"GivesUpOnceAFailedWalkReachedTheEnd", {"abc", "b"}, "ab", 0, kFind, false, 2, 2,
                 true},
        ScanCase{"MatchAtFailsWhereTheWalkStopped", {"ab"}, "ax", 0, kAt, false, 1, 1, false},
        ScanCase{"MatchAtSucceedsOnlyAtTheGivenPosition", {"ab"}, "xab", 0, kAt, false, 0, 0,
                 false},
        ScanCase{"MatchAtTakesTheLongestMatch", {"a", "ab"}, "abx", 0, kAt, true, 2, 2, false},
        ScanCase{"StartAcceptingFlagIsNotConsulted", {"ab", ""}, "ac", 0, kFind, true, 0, 1,
                 false},
        ScanCase{"EmptyPatternOverEmptyText", {""}, "", 0, kFind, true, 0, 0, true},
        ScanCase{"EmptyMatchLeavesTheCursorInPlace", {""}, "xy", 1, kFind, true, 0, 1, false},
        ScanCase{"HighBytesIndexAsUnsigned", {"\xE9\xFF"}, "a\xE9\xFF", 0, kFind, true, 2, 3,
                 true},
        ScanCase{"HighByteIsNotConfusedWithItsSignedValue", {"\x80"}, "\x7F\x80", 0, kFind, true, 1,
                 2, true},
        ScanCase{"UncompiledFindNextFailsAtTheEnd", {}, "name", 0, kFind, false, 0, 4, true},
        ScanCase{"UncompiledMatchAtFailsWithoutMoving", {}, "name", 0, kAt, false, 0, 0, false}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.strName); });

}  // namespace
