// PatternParser: turns pattern texts into nondeterministic automata.
//
// The grammar is read by recursive descent, and each construct is turned into
// an automaton fragment the moment it is recognised, so there is no syntax
// tree: a sequence is the concatenation of its elements built left to right,
// an alternation the alternation of its sequences. The fragment operations
// live here as well (in nfa_fragments.cpp) because every state they create
// must be numbered by and registered with the one parser that owns it. The
// parser also keeps the name dictionary through which definitions made by
// define() become usable as $name elements in later texts.
//
// Ownership is deliberately simple: every state the parser ever creates or
// copies goes into allStates and is deleted once, by the destructor, never
// earlier. Fragments can therefore share targets and contain cycles without
// any state owning another, and a failed parse leaves nothing to clean up.
#ifndef MORVANE_PATTERN_PATTERN_PARSER_H_
#define MORVANE_PATTERN_PATTERN_PARSER_H_

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "pattern/char_set.h"
#include "pattern/name_dictionary.h"
#include "pattern/nfa_state.h"
#include "pattern/pattern_lexer.h"
#include "pattern/state_marks.h"

class PatternParser {
 public:
  // Groups may be nested this deep; one more opening parenthesis is refused
  // with "expression nested too deeply". Each level costs a few stack frames
  // of the descent, and this bound keeps the deepest pattern well inside the
  // 1 MiB main-thread stack of Windows.
  static constexpr int kMaxGroupDepth = 1000;
  // One parse or define call may create at most this many states and
  // transitions together; the operation that would go beyond it is refused
  // with "pattern too complex" at the current token. Nested repetitions
  // multiply sizes (each plus copies its whole operand, each star adds a
  // transition for every one into an accepting state), so without a bound a
  // forty-byte pattern of nested groups asks for millions of transitions and
  // never finishes. A 20 000-byte literal needs 80 000.
  static constexpr size_t kMaxNfaGrowth = 250000;

  explicit PatternParser(unsigned char excludedByte);
  ~PatternParser();
  PatternParser(const PatternParser&) = delete;
  PatternParser& operator=(const PatternParser&) = delete;

  // The automaton of a whole pattern, given by its start state (owned by the
  // parser). Throws MORA_Exception when text is not a pattern.
  NfaState* parse(std::string text);
  // Reads "$name=expression" and stores the expression under $name, its
  // accepting states tagged with tag. Throws MORA_Exception on any failure,
  // leaving the dictionary as it was; otherwise returns true.
  bool define(std::string text, int tag);

  // --- Fragment operations (nfa_fragments.cpp). A fragment is its start
  // state; operators change their operands in place and return the result's
  // start, which is the (left) operand's start unless that state can be
  // re-entered (see freshStartIfReentered).

  NfaState* newState(int id, bool accepting);
  // Hands out the next state id. (The counter behind it is nextFreeStateId.)
  int nextStateId();
  NfaState* makeSetFragment(CharSet set);
  NfaState* concatenate(NfaState* a, NfaState* b);
  NfaState* alternate(NfaState* a, NfaState* b);
  NfaState* star(NfaState* a);
  NfaState* plus(NfaState* a);
  NfaState* optional(NfaState* a);
  NfaState* ignoreCase(NfaState* a);

  // Every state reachable from a, a included, in depth-first preorder.
  std::vector<NfaState*> collectStates(NfaState* a);
  std::vector<NfaState*> acceptingStates(NfaState* a);
  // Each transition (with its source) that leads into an accepting state.
  std::vector<std::pair<NfaState*, NfaTransition>> transitionsIntoAccepting(NfaState* a);
  // A fresh, numbered and owned copy of the fragment a.
  NfaState* instantiate(NfaState* a);

  // Every state this parser owns, in creation order.
  const std::vector<NfaState*>& ownedStates() const { return allStates; }

  const unsigned char excludedByte;
  NameDictionary names;

 private:
  NfaState* parseAlternation();
  NfaState* parseSequence();
  NfaState* parseElement();
  NfaState* parsePrimary();
  NfaState* parseGroup();
  [[noreturn]] void fail(const char* message) const;
  // Counts nElements more states or transitions against kMaxNfaGrowth;
  // called before they are made, so a refused call allocates nothing more.
  void chargeGrowth(size_t nElements);

  void defineName(const std::string& name, NfaState* pStart, int tag);
  NfaState* lookupName(std::pair<const char*, const char*> span);

  const std::vector<NfaState*>& walkFrom(NfaState* a);
  NfaState* copyFragment(NfaState* a);
  NfaState* freshStartIfReentered(NfaState* a);

  PatternLexer lexer;
  const int elementStartMask;
  // The operation nextStateId() owns the natural name of this counter.
  int nextFreeStateId;
  std::vector<NfaState*> allStates;

  int groupDepth;          // open groups around the current token
  size_t growthThisCall;   // states and transitions made by this parse or define
  // Scratch space of the graph walks, kept to avoid reallocating it.
  StateMarks visited;
  std::vector<NfaState*> walkOrder;
  std::vector<NfaState*> walkPending;
  std::vector<NfaState*> copyOfId;  // scratch for copyFragment, indexed by id
};

#endif  // MORVANE_PATTERN_PATTERN_PARSER_H_
