// SearchPlan: how findNext searches one pattern, chosen once, from the
// pattern's summary (pattern_summary.h), when the pattern first has tables.
//
// findNext's rules fix every answer: skip the bytes whose start entry is
// deadTable, take the longest match at the first position where an attempt
// succeeds, restart one byte after a failed attempt's start, and give up as
// soon as a failed attempt stopped on the end of the text. Reading the start
// table byte by byte and walking every attempt is slow where names hold no
// match, which is nearly everywhere. Each shortcut below reaches the same
// answer; this is the one place that says why. All of them assume texts
// that end at their first byte 0; a pattern object made with another end
// byte searches plainly (kByTable).
//
// 1. Start bytes found ahead (kOneStartByte, kStartBytes). The bytes whose
//    start entry is not deadTable are the summary's start bytes, and 0. One
//    of them is found by the C library's strchr, which reads many bytes at a
//    time; several a block at a time (byte_finder.h). Both stop at the same
//    byte the plain skip stops at.
// 2. Followers (all plans with start bytes). An attempt that begins with a
//    start byte whose first step leads into a table that neither stops nor
//    accepts, and whose second byte then leads into deadTable, fails on that
//    second byte. It has matched nothing (no accepting table was entered),
//    and its second byte is not the terminator (0 always follows), so the
//    search would restart one byte after it, exactly as if the byte could
//    not begin a match: such a start byte is passed over. The test is made
//    per hit (kOneStartByte, kStartBytesSifted), or in the block test itself
//    where all start bytes share their followers and the block test takes
//    them exactly (kStartBytes); a start byte with other followers, or one
//    whose first step accepts, is never passed over. Where every start byte
//    may follow every other ([0-9][0-9]...), nothing is tested: the test
//    would pass over nothing the search does not pass over at once.
// 3. Restart past a chain's failure (all plans with start bytes, where the
//    pattern is a chain S1 ... Sn). An attempt that failed on byte c after k
//    steps (k < n, c not 0) read k bytes of the sets S1 ... Sk. An attempt
//    beginning j bytes later (0 < j < k) would read c at step k - j + 1, in
//    2 ... k; if no set S2 ... Sk holds c, it fails on c at the latest,
//    before the end of the text, and cannot have matched, since a match is
//    n bytes long and would reach past c. So the search may go on at c
//    itself. A run of digits under [0-9] twelve times then costs one
//    attempt, not one per digit.
// 4. The whole text (kWholeText). When the start table accepts and every
//    byte but 0 leads into one accepting table that every byte but 0 leads
//    back into (".*"), the first attempt consumes the text to its end and
//    ends in an accepting stop table (the start's own on an empty text):
//    the match is the rest of the text, found by strlen.
//
// The plan is a small tagged type: Pattern holds its kind and a pointer to
// the prepared data, and findNext dispatches on the kind once per call.
#ifndef MORVANE_AUTOMATON_SEARCH_PLAN_H_
#define MORVANE_AUTOMATON_SEARCH_PLAN_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "automaton/byte_finder.h"
#include "automaton/pattern_summary.h"

class SearchPlan {
 public:
  enum class Kind : uint8_t {
    kByTable,           // the plain search over the start table
    kWholeText,         // the match runs to the end of the text (4)
    kOneStartByte,      // strchr, followers per hit (1, 2, 3)
    kStartBytes,        // block search, followers in it or none that rule (1, 2, 3)
    kStartBytesSifted,  // block search, followers per hit (1, 2, 3)
  };

  // The plain search, for tables that no summary describes.
  SearchPlan() = default;
  SearchPlan(const PatternSummary& summary, char eos);

  Kind kind() const { return kind_; }

  // The one start byte of kOneStartByte; 0 when no byte can begin a match.
  char startByte() const { return chStart_; }
  // Whether an attempt beginning with the one start byte can get past its
  // second byte (2).
  bool startFollowerViable(unsigned char nSecond) const {
    return skips_->startFollowers.test(nSecond);
  }
  // The block search of kStartBytes and kStartBytesSifted.
  const ByteFinder& startFinder() const { return skips_->finder; }
  // Whether an attempt beginning with these bytes can get past its second
  // byte (2); nSecond is read only when nFirst is not 0.
  bool followerViable(unsigned char nFirst, unsigned char nSecond) const {
    return skips_->followerRows[skips_->followerRowOf[nFirst]].test(nSecond);
  }
  // Where the search goes on after the attempt at pAttempt failed on the
  // byte at pEnd (not the terminator): one byte after pAttempt, or at pEnd
  // (3).
  const char* restartAfter(const char* pAttempt, const char* pEnd) const {
    if (!bChain_) return pAttempt + 1;
    std::ptrdiff_t nSteps = pEnd - pAttempt;
    bool bPast = skips_->chainStepOf[static_cast<unsigned char>(*pEnd)] > nSteps;
    return bPast && nSteps > 0 ? pEnd : pAttempt + 1;
  }

 private:
  // What a search reads first comes first: a rule list scans many patterns
  // in turn, and each line of a plan it reads may be a miss.
  struct Skips {
    // The followers of the one start byte (every byte where they do not
    // rule).
    CharSet startFollowers;
    // For each byte c, the least j >= 2 with c in Sj, 255 where there is
    // none (or past 255, which only ever understates it).
    uint8_t chainStepOf[256] = {};
    // Row 0 lets every byte follow; the start bytes whose followers rule
    // have rows of their own.
    uint8_t followerRowOf[256] = {};
    std::vector<CharSet> followerRows;
    ByteFinder finder;
  };

  Kind kind_ = Kind::kByTable;
  bool bChain_ = false;  // restarts may go past a chain's failure
  char chStart_ = 0;
  std::unique_ptr<const Skips> skips_;
};

#endif  // MORVANE_AUTOMATON_SEARCH_PLAN_H_
