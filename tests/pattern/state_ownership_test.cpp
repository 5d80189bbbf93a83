// Tests that the parser owns every state it makes exactly once. The checks
// here see the bookkeeping (one entry per state, one state per id, nothing
// reachable that is not owned); the CTest entry pattern_tests_valgrind runs
// this suite under valgrind as well, which sees the memory itself: nothing
// leaked and nothing freed twice when the parsers are destroyed.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "pattern/mora_exception.h"
#include "pattern/pattern_parser.h"

namespace {

// Patterns that exercise every operation that creates states: set fragments,
// the fresh starts of star, optional and alternation, the copies of plus and
// of named uses, and calls that fail half way.
const char* const kPatterns[] = {
    "ab*",        "a|b",        "x*|y",         "(x*y)*",   "(ab)*|c",      "(a?)+",
    "[A-Z]\\i+",  "$d$d*",      "($d|x)+y?",    "((a|b)*c)+|d", "(a",      "a)",
    "$missing",   "[abc",       "a**",          "",         "(((a*)*)*)*",  "$d+|$d?",
};

void checkOwnership(const PatternParser& parser, const std::vector<NfaState*>& vecStarts) {
  const std::vector<NfaState*>& vecOwned = parser.ownedStates();
  std::set<const NfaState*> setOwned(vecOwned.begin(), vecOwned.end());
  ASSERT_EQ(setOwned.size(), vecOwned.size()) << "a state is owned twice";
  std::set<int> setIds;
  for (const NfaState* pState : vecOwned) setIds.insert(pState->id);
  ASSERT_EQ(setIds.size(), vecOwned.size()) << "two states share an id";
  // Every id handed out went to exactly one owned state.
  EXPECT_EQ(*setIds.begin(), 0);
  EXPECT_EQ(*setIds.rbegin(), static_cast<int>(vecOwned.size()) - 1);
  for (const NfaState* pState : vecOwned) {
    for (const NfaTransition& transition : pState->transitions) {
      ASSERT_EQ(setOwned.count(transition.target), 1u) << "a target is not owned";
    }
  }
  for (const NfaState* pStart : vecStarts) ASSERT_EQ(setOwned.count(pStart), 1u);
}

TEST(StateOwnership, EveryStateMadeOrCopiedIsOwnedOnce) {
  PatternParser parser(0);
  std::vector<NfaState*> vecStarts;
  parser.define("$d=[0-9]+", 0);
  parser.define("$d=(x|$d)*", 1);  // replaced definitions stay owned
  for (const char* pattern : kPatterns) {
    try {
      vecStarts.push_back(parser.parse(pattern));
    } catch (const MORA_Exception&) {
    }
  }
  try {
    parser.define("$e=(a", 2);
  } catch (const MORA_Exception&) {
  }
  checkOwnership(parser, vecStarts);
}

TEST(StateOwnership, ManyParsersAreBuiltAndDestroyed) {
  // Run under valgrind, this is what shows that destroying a parser frees
  // each of its states once, whatever the parser went through.
  size_t nFirstRoundStates = 0;
  for (int nRound = 0; nRound < 50; ++nRound) {
    PatternParser parser(static_cast<unsigned char>(nRound * 5));
    parser.define("$d=[0-9]", nRound);
    for (const char* pattern : kPatterns) {
      try {
        parser.parse(pattern);
      } catch (const MORA_Exception&) {
      }
    }
    parser.names.erase("$d");
    // The excluded byte changes sets, never shapes: every round builds alike.
    if (nRound == 0) nFirstRoundStates = parser.ownedStates().size();
    EXPECT_EQ(parser.ownedStates().size(), nFirstRoundStates);
  }
}

}  // namespace
