// DfaTable: the deterministic automaton of one pattern, in set form.
//
// The subset construction reads the NFA of a pattern (never changing it) and
// names every deterministic state by the set of NFA states it stands for.
// Instead of 256 byte values it works over input classes: groups of bytes
// that every NFA transition treats alike, so a state's successors are
// computed once per class rather than once per byte. The automaton is not
// minimised; the table builder lays it out as run-time tables and the
// DfaTable is thrown away at the end of the compile.
//
// The number of deterministic states can grow exponentially with the size of
// the NFA ((a|b)*a followed by twenty copies of (a|b) has about a million).
// Rather than let such a pattern exhaust memory, the construction stops with
// DfaTooComplex once more than kMaxDfaStates states are known, or once the
// successor sets and the per-state moves together hold more than
// kMaxDfaSetMembers references; the compile then fails like any other bad
// pattern.
#ifndef MORVANE_AUTOMATON_DFA_TABLE_H_
#define MORVANE_AUTOMATON_DFA_TABLE_H_

#include <cstddef>
#include <functional>
#include <map>
#include <vector>

#include "automaton/nfa_state_set.h"
#include "pattern/char_set.h"
#include "pattern/nfa_state.h"

// About 20 MiB of state tables (each over 2 KiB).
constexpr size_t kMaxDfaStates = 10000;
// About 32 MiB of member references in the successor sets (a move counts
// as two).
constexpr size_t kMaxDfaSetMembers = 4000000;

// Thrown by the DfaTable constructor when a bound above is passed.
struct DfaTooComplex {};

// One successor set per class index; an empty set means no transition.
using TransVector = std::vector<NfaStateSet>;

class DfaTable {
 public:
  // Builds the whole automaton reachable from pNfaStart. Throws DfaTooComplex
  // when it would grow past nMaxStates states (bounds are parameters so that
  // tests can reach them with small automata).
  explicit DfaTable(const NfaState* pNfaStart, size_t nMaxStates = kMaxDfaStates,
                    size_t nMaxSetMembers = kMaxDfaSetMembers);

  DfaTable(const DfaTable&) = delete;
  DfaTable& operator=(const DfaTable&) = delete;

  // The tag of a deterministic state: that of its accepting, tagged member
  // found in the fewest deterministic states, the first such member in set
  // order on equal counts, -2 when no member is accepting and tagged.
  int chooseTag(const NfaStateSet& set) const;

  std::vector<CharSet> classes;  // ascending CharSet order
  const NfaState* nfaStart;
  std::map<NfaStateSet, TransVector> states;
  std::map<const NfaState*, int> acceptCounts;

 private:
  static std::vector<CharSet> gatherCharSets(const NfaState* pNfaStart);
  void computeClasses(const std::vector<CharSet>& vecCharSets);
  void buildStates(size_t nMaxStates, size_t nMaxSetMembers);
  void countAcceptStates();

  // One step on one class, the unit in which successors are gathered.
  struct Move {
    size_t nClass;
    const NfaState* pTarget;
    bool operator<(const Move& other) const {
      return nClass != other.nClass ? nClass < other.nClass
                                    : std::less<const NfaState*>()(pTarget, other.pTarget);
    }
    bool operator==(const Move& other) const {
      return nClass == other.nClass && pTarget == other.pTarget;
    }
  };
  const std::vector<Move>& movesOf(const NfaState* pState);
  TransVector successors(const NfaStateSet& curStateSet);

  std::vector<unsigned> vecClassBytes_;  // the lowest byte of each class
  std::map<const NfaState*, std::vector<Move>> mapMoves_;  // only while building
  size_t nMoves_ = 0;  // counted against the member budget
};

#endif  // MORVANE_AUTOMATON_DFA_TABLE_H_
