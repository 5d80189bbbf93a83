// The scanner's shortcuts (the skips over start bytes and pairs, the search
// for literal words, the jump to the end from a table that loops on every
// byte) and mayMatch, the test that rules a pattern out for a text from the
// bytes the text holds. The differential test checks the shortcuts' answers
// on compiled patterns; here the edges of their own paths are pinned, and a
// pattern object's tables are also replaced behind compile's back, where
// what was derived from the old tables must not be applied to the new.
// mayMatch may only ever say false where findNext fails.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "automaton/byte_finder.h"
#include "hand_nfa.h"
#include "table_scanner.h"

namespace {

// What findNext reports from the first byte of strText, the cursor as an
// offset.
struct Found {
  bool bMatched;
  int nMatchLen;
  long nCurAfter;
  bool bEosFound;
};

Found findFromStart(PatternScanner& scanner, const std::string& strText) {
  const char* pCur = strText.c_str();
  Found found{false, -1, 0, false};
  found.bMatched = scanner.findNext(&pCur, &found.nMatchLen, &found.bEosFound);
  found.nCurAfter = pCur - strText.c_str();
  return found;
}

struct ReplacedTablesCase {
  const char* strCompiled;               // compiled first, deriving its shortcuts
  std::vector<std::string> vecAdopted;   // the words whose tables then replace it
  std::string strText;
  bool bMatched;
  int nMatchLen;
  int nCurAfter;
};

void PrintTo(const ReplacedTablesCase& testCase, std::ostream* os) {
  *os << testCase.strCompiled << " then " << testCase.strText;
}

class ReplacedTablesTest : public ::testing::TestWithParam<ReplacedTablesCase> {};

TEST_P(ReplacedTablesTest, ScansTheNewTablesPlainly) {
  const ReplacedTablesCase& testCase = GetParam();
  HandNfa nfa;
  TableScanner scanner;
  ASSERT_EQ(scanner.compile(testCase.strCompiled).location, 0);
  scanner.adoptTablesOf(nfa.words(testCase.vecAdopted));

  Found found = findFromStart(scanner, testCase.strText);
  EXPECT_EQ(found.bMatched, testCase.bMatched);
  EXPECT_EQ(found.nMatchLen, testCase.nMatchLen);
  EXPECT_EQ(found.nCurAfter, testCase.nCurAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Shortcuts, ReplacedTablesTest,
    ::testing::Values(
        // The old single start byte x would skip past the y that now matches.
        ReplacedTablesCase{"x", {"y"}, "ayx", true, 1, 2},
        // The old looping table (after .*) is gone; "ab" ends at the b.
        ReplacedTablesCase{".*", {"ab"}, "abab", true, 2, 2},
        // A new start byte set of several bytes after a single one.
        ReplacedTablesCase{"\xE9", {"b", "c"}, "a\xE9" "c", true, 1, 3}));

// Compiled patterns over texts at the edges of the searches' own paths:
// blocks of 64 bytes, the follower of a start byte tested with its block, a
// word at the end of a text or cut off by it, the jump towards the end of a
// text that holds no word (which must still stop at the attempt that reads
// to the end), bytes above 127 in the start ranges, texts shorter than one
// test of sixteen bytes, and the restart of a chain of sets past the byte a
// failed attempt died on.
struct SearchEdgeCase {
  const char* strName;
  const char* strPattern;
  std::string strText;
  bool bMatched;
  int nMatchLen;
  int nCurAfter;
};

void PrintTo(const SearchEdgeCase& testCase, std::ostream* os) { *os << testCase.strName; }

class SearchEdgeTest : public ::testing::TestWithParam<SearchEdgeCase> {};

TEST_P(SearchEdgeTest, FindNextReportsWhatTheSearchRulesSay) {
  const SearchEdgeCase& testCase = GetParam();
  Pattern pattern(0);
  ASSERT_EQ(pattern.compile(testCase.strPattern).location, 0);
  Found found = findFromStart(pattern, testCase.strText);
  EXPECT_EQ(found.bMatched, testCase.bMatched);
  EXPECT_EQ(found.nMatchLen, testCase.nMatchLen);
  EXPECT_EQ(found.nCurAfter, testCase.nCurAfter);
  EXPECT_EQ(found.bEosFound, testCase.strText[found.nCurAfter] == '\0');
}

const std::string k70 = std::string(70, 'x');

INSTANTIATE_TEST_SUITE_P(
    Edges, SearchEdgeTest,
    ::testing::Values(
        SearchEdgeCase{"WordEndsTheText", "holiday", k70 + "holiday", true, 7, 77},
        SearchEdgeCase{"WordCutByTheEnd", "holiday", k70 + "holida", false, 6, 76},
        SearchEdgeCase{"WordAcrossBlocks", "(SUMMER)\\i", std::string(60, 's') + "SuMmEr", true, 6, 66},
        // The block test of a start byte's follower: the follower in the
        // next block, and the terminator as the follower.
        SearchEdgeCase{"FollowerInNextBlock", "(SU)\\i", std::string(63, 'x') + "sU", true, 2, 65},
        SearchEdgeCase{"TerminatorFollows", "(SU)\\i", std::string(63, 'x') + "S", false, 1, 64},
        // The attempt at 0 fails on z; no word follows, and the search
        // goes on near the end, where the attempt at 6 reads to the end.
        SearchEdgeCase{"JumpStopsAtLastAttempt", "abcd|bcd", "abzzzzab", false, 2, 8},
        SearchEdgeCase{"JumpKeepsEarlierMatch", "abcd|bcd", "abzbcdzzzzzzzzzzzzzzab", true, 3, 6},
        SearchEdgeCase{"HighStartRange", "[\x80-\x9F\xE9]x", k70 + "\x9A" "a\xE9x", true, 2, 74},
        SearchEdgeCase{"HighBytesNoStart", "[\x80-\x9F]x", "\xA0x\xFFx", false, 0, 4},
        // More runs of start bytes than the block test has ranges: they are
        // covered by fewer, wider ones, and the bytes between are no hits.
        SearchEdgeCase{"NineStartRanges", "[acegikmoq]x", k70 + "bxdxqx", true, 2, 76},
        SearchEdgeCase{"NineStartRangesNoHit", "[acegikmoq]x", k70 + "bxpxrx", false, 0, 76},
        SearchEdgeCase{"ShortText", "[bc]d", "bd", true, 2, 2},
        SearchEdgeCase{"EmptyText", "[bc]d", "", false, 0, 0},
        SearchEdgeCase{"LongRunOfStarts", "[0-9][0-9]x", std::string(90, '7') + "x", true, 3, 91},
        // A chain goes on past the byte a failed attempt died on only when
        // no earlier step takes that byte.
        SearchEdgeCase{"ChainPassesFailure", "[0-9][0-9][0-9]x", "12y789x", true, 4, 7},
        SearchEdgeCase{"ChainKeepsOverlap", "aab", "aaab", true, 3, 4}));

#if !defined(_WIN32)
// Texts of every length up to two blocks whose terminator is the last byte
// before an unreadable page: the block search reads whole blocks only where
// they stay inside the page, and answers as it does anywhere else.
TEST(SearchEdge, TextsEndingBeforeAnUnreadablePage) {
  const size_t nPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* pMapped =
      mmap(nullptr, 2 * nPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pMapped, MAP_FAILED);
  char* pPageEnd = static_cast<char*>(pMapped) + nPage;
  ASSERT_EQ(mprotect(pPageEnd, nPage, PROT_NONE), 0);
  for (const char* strPattern : {"holiday", "(SUMMER)\\i", "[acegikmoq]x", "(DSCF?|IMG_|PXL_)[0-9]"}) {
    Pattern pattern(0);
    ASSERT_EQ(pattern.compile(strPattern).location, 0);
    for (size_t nLength = 0; nLength <= 2 * ByteFinder::kBlock; ++nLength) {
      std::string strText = std::string(nLength, 'a') + "sUmMeR IMG_1 kx";
      strText = strText.substr(strText.size() - nLength);
      char* pText = pPageEnd - nLength - 1;
      std::memcpy(pText, strText.c_str(), nLength + 1);
      Found expected = findFromStart(pattern, strText);
      const char* pCur = pText;
      Found found{false, -1, 0, false};
      found.bMatched = pattern.findNext(&pCur, &found.nMatchLen, &found.bEosFound);
      EXPECT_EQ(found.bMatched, expected.bMatched) << strPattern << " length " << nLength;
      EXPECT_EQ(pCur - pText, expected.nCurAfter) << strPattern << " length " << nLength;
    }
  }
  munmap(pMapped, 2 * nPage);
}
#endif

// With an end byte other than 0 a search gives up where an attempt stops on
// that byte, so no shortcut may pass over such an attempt, and a pattern
// compiled on demand answers as one compiled in full: here the attempt at
// the second a fails on the end byte b.
TEST(OtherEndByte, AnAttemptThatStopsOnItEndsTheSearch) {
  struct {
    const char* strPattern;
    const char* strText;
  } const kCases[] = {{"a;.", "cacab"}, {"(AX)\\i", "cacab"}};
  for (const auto& testCase : kCases) {
    for (bool bOnDemand : {false, true}) {
      Pattern pattern('b');
      PatternError error = bOnDemand ? pattern.compileOnDemand(testCase.strPattern)
                                     : pattern.compile(testCase.strPattern);
      ASSERT_EQ(error.location, 0);
      Found found = findFromStart(pattern, testCase.strText);
      std::string strWhat = std::string(testCase.strPattern) + (bOnDemand ? " on demand" : "");
      EXPECT_FALSE(found.bMatched) << strWhat;
      EXPECT_EQ(found.nCurAfter, 4) << strWhat;
      EXPECT_EQ(found.nMatchLen, 1) << strWhat;
      EXPECT_TRUE(found.bEosFound) << strWhat;
    }
  }
}

struct MayMatchCase {
  const char* strPattern;  // null: never compiled
  std::string strText;
  bool bMayMatch;
};

void PrintTo(const MayMatchCase& testCase, std::ostream* os) {
  *os << (testCase.strPattern ? testCase.strPattern : "(uncompiled)") << " on " << testCase.strText;
}

class MayMatchTest : public ::testing::TestWithParam<MayMatchCase> {};

TEST_P(MayMatchTest, RulesOutOnlyWhatCannotMatch) {
  const MayMatchCase& testCase = GetParam();
  Pattern pattern(0);
  if (testCase.strPattern != nullptr) {
    ASSERT_EQ(pattern.compile(testCase.strPattern).location, 0);
  }
  EXPECT_EQ(pattern.mayMatch(TextBytes(testCase.strText.c_str())), testCase.bMayMatch);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, MayMatchTest,
    ::testing::Values(
        MayMatchCase{"holiday", "Photo 2019.jpg", false},          // no l
        MayMatchCase{"holiday", "yadiloh", true},                  // all bytes, wrong order
        MayMatchCase{"(a|b)c", "ab", false},                       // c is in every match
        MayMatchCase{"(a|b)c", "xbc", true},
        MayMatchCase{"DSC[0-9]+\\.(RAW|CR1)", "DSC00001.ARW", true},  // R in both branches
        MayMatchCase{"DSC[0-9]+\\.(RAW|CR1)", "DSC00001.JPG", false},
        MayMatchCase{"[a-c]x", "zzx", false},                      // nothing that can begin
        MayMatchCase{"x*", "", true},                              // the empty match
        MayMatchCase{"[]", "abc", false},                          // matches nothing at all
        MayMatchCase{"\xE9t", "Caf\xE9 t", true},
        MayMatchCase{"\xE9t", "Cafe t", false},
        MayMatchCase{nullptr, "", false}));                       // never compiled: matches nothing

TEST(MayMatch, SaysNothingAboutTablesPutInPlaceAfterCompile) {
  HandNfa nfa;
  TableScanner scanner;
  ASSERT_EQ(scanner.compile("q").location, 0);
  EXPECT_FALSE(scanner.mayMatch(TextBytes("y")));
  scanner.adoptTablesOf(nfa.words({"y"}));
  EXPECT_TRUE(scanner.mayMatch(TextBytes("y")));
}

// Random small patterns and texts: whenever mayMatch says false, findNext
// from the first byte fails. The rejections are counted so that the check
// cannot pass by never rejecting. A pattern compiled on demand, whose
// summary may come from its sets rather than its tables, says the same.
TEST(MayMatch, NeverRejectsATextThatMatches) {
  std::mt19937 rng(11);
  auto below = [&rng](unsigned nBound) { return static_cast<unsigned>(rng() % nBound); };
  static const char* const kPieces[] = {"a", "b", "c", ".", "[ab]", "[^a]", "\\xE9", "(a|bc)", "(ab)"};
  static const char* const kPostfixes[] = {"", "", "*", "+", "?"};
  static const char kBytes[] = "abcx\xE9";
  long nRejected = 0;
  for (int nPattern = 0; nPattern < 2000; ++nPattern) {
    std::string strPattern;
    for (unsigned n = 1 + below(4); n > 0; --n) {
      strPattern += std::string(kPieces[below(9)]) + kPostfixes[below(5)];
      if (below(6) == 0) strPattern += "|";
    }
    if (strPattern.back() == '|') strPattern += "c";
    Pattern pattern(0), onDemand(0);
    ASSERT_EQ(pattern.compile(strPattern).location, 0) << strPattern;
    ASSERT_EQ(onDemand.compileOnDemand(strPattern).location, 0) << strPattern;
    for (int nText = 0; nText < 10; ++nText) {
      std::string strText;
      for (unsigned n = below(8); n > 0; --n) strText += kBytes[below(sizeof kBytes - 1)];
      EXPECT_EQ(onDemand.mayMatch(TextBytes(strText.c_str())),
                pattern.mayMatch(TextBytes(strText.c_str())))
          << "pattern \"" << strPattern << "\" text \"" << strText << "\"";
      if (pattern.mayMatch(TextBytes(strText.c_str()))) continue;
      ++nRejected;
      EXPECT_FALSE(findFromStart(pattern, strText).bMatched)
          << "pattern \"" << strPattern << "\" text \"" << strText << "\"";
    }
  }
  EXPECT_GT(nRejected, 1000);
}

}  // namespace
