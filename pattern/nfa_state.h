// The nondeterministic automaton: states joined by transitions on byte sets.
//
// There are no empty transitions; every transition reads one byte out of its
// set. A fragment is named by its start state alone. States never own each
// other: the parser that made them owns them all in one list and deletes them
// once, which is what lets fragments share targets and contain cycles freely.
#ifndef MORVANE_PATTERN_NFA_STATE_H_
#define MORVANE_PATTERN_NFA_STATE_H_

#include <vector>

#include "pattern/char_set.h"

struct NfaState;

struct NfaTransition {
  CharSet set;        // bytes on which the transition is taken; may be empty
  NfaState* target;   // not owning
};

constexpr int kNoTag = -2;

struct NfaState {
  NfaState(int nId, bool bAccepting) : id(nId), tag(kNoTag), accepting(bAccepting) {}

  int id;
  int tag;
  bool accepting;
  std::vector<NfaTransition> transitions;  // new transitions are appended
};

#endif  // MORVANE_PATTERN_NFA_STATE_H_
