// StateMarks: the visited set of one walk over an automaton graph.
//
// Every operator walks its whole operand, so a long pattern costs a quadratic
// number of visits and the visited set must be as cheap as possible. State
// ids are small, dense and unique among the states of one parser, so the set
// is an array indexed by id holding the number of the walk that last marked
// the state; starting a new walk only bumps that number, which clears the
// set in constant time instead of in time proportional to all states.
#ifndef MORVANE_PATTERN_STATE_MARKS_H_
#define MORVANE_PATTERN_STATE_MARKS_H_

#include <algorithm>
#include <cstdint>
#include <vector>

class StateMarks {
 public:
  // Unmarks every id.
  void startWalk() {
    if (++currentWalk == 0) {  // the counter wrapped: old stamps are ambiguous
      std::fill(stamps.begin(), stamps.end(), 0u);
      currentWalk = 1;
    }
  }

  // Marks nId and tells whether it was unmarked before. Ids are never
  // negative.
  bool mark(int nId) {
    size_t nIndex = static_cast<size_t>(nId);
    if (nIndex >= stamps.size()) stamps.resize(std::max(nIndex + 1, stamps.size() * 2), 0u);
    if (stamps[nIndex] == currentWalk) return false;
    stamps[nIndex] = currentWalk;
    return true;
  }

 private:
  std::vector<uint32_t> stamps;
  uint32_t currentWalk = 0;
};

#endif  // MORVANE_PATTERN_STATE_MARKS_H_
