// NfaStateSet: one deterministic state, named by the NFA states it stands for.
//
// Deterministic states carry no number; two of them are the same exactly when
// they hold the same NFA states. The set is ordered by the address of the
// state objects, which is cheap and stable for the life of one compile (the
// parser never moves or frees a state while a pattern object lives).
//
// The members are kept in a sorted vector rather than a node-based set: the
// subset construction stores one set per input class per deterministic state,
// most of them tiny or empty, and a vector keeps that at three words plus one
// word per member. Sets of sets are ordered lexicographically, member by
// member, a proper prefix first.
#ifndef MORVANE_AUTOMATON_NFA_STATE_SET_H_
#define MORVANE_AUTOMATON_NFA_STATE_SET_H_

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

#include "pattern/nfa_state.h"

class NfaStateSet {
 public:
  using const_iterator = std::vector<const NfaState*>::const_iterator;

  NfaStateSet() = default;
  explicit NfaStateSet(const NfaState* pState) : vecMembers_{pState} {}

  // Adds pState unless it is a member already.
  void insert(const NfaState* pState) {
    auto itPos = std::lower_bound(vecMembers_.begin(), vecMembers_.end(), pState,
                                  std::less<const NfaState*>());
    if (itPos == vecMembers_.end() || *itPos != pState) vecMembers_.insert(itPos, pState);
  }

  bool contains(const NfaState* pState) const {
    return std::binary_search(vecMembers_.begin(), vecMembers_.end(), pState,
                              std::less<const NfaState*>());
  }

  // True when some member accepts; members are examined in set order.
  bool hasAccepting() const {
    for (const NfaState* pState : vecMembers_) {
      if (pState->accepting) return true;
    }
    return false;
  }

  bool empty() const { return vecMembers_.empty(); }
  size_t size() const { return vecMembers_.size(); }
  const_iterator begin() const { return vecMembers_.begin(); }
  const_iterator end() const { return vecMembers_.end(); }

  bool operator==(const NfaStateSet& other) const { return vecMembers_ == other.vecMembers_; }
  bool operator!=(const NfaStateSet& other) const { return !(*this == other); }
  bool operator<(const NfaStateSet& other) const {
    return std::lexicographical_compare(vecMembers_.begin(), vecMembers_.end(),
                                        other.vecMembers_.begin(), other.vecMembers_.end(),
                                        std::less<const NfaState*>());
  }

 private:
  std::vector<const NfaState*> vecMembers_;
};

#endif  // MORVANE_AUTOMATON_NFA_STATE_SET_H_
