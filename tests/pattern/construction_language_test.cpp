// Tests that the automata built for patterns accept exactly the words the
// patterns describe as textbook regular expressions.
//
// The operators rewire their operands in place, and star, optional and
// alternation change the left operand's start state; when loops already lead
// back into that state, the change must not leak into the middle of a word.
// Each pattern's automaton is run by the plain NFA simulation and compared,
// word by word, with std::regex in its ECMAScript grammar, which means the
// same as the pattern language for letters, groups, | and the three
// repetition operators.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "pattern/pattern_parser.h"
#include "tests/support/nfa_simulation.h"

namespace {

using nfa_simulation::accepts;
using nfa_simulation::allWords;

using Words = std::vector<std::string>;

// The words on which the automaton and the referee disagree, marked "+" when
// only the automaton accepts.
template <typename Referee>
Words disagreements(const NfaState* pStart, const Words& vecWords, Referee referee) {
  Words vecWrong;
  for (const std::string& strWord : vecWords) {
    bool bAutomaton = accepts(pStart, strWord);
    if (bAutomaton != referee(strWord)) vecWrong.push_back((bAutomaton ? "+" : "-") + strWord);
  }
  return vecWrong;
}

// Loops lead back into the start of x* and (ab)*; a start changed in place
// would let x*|y accept xy, x*y|z xz, (x*y)? and (x*y)* x, (ab)*|c abc.
TEST(ConstructionLanguage, LoopsIntoTheStartDoNotLeakIntoLaterOperators) {
  for (const char* pattern : {"x*|y", "x*y|z", "(x*y)?", "(x*y)*", "(ab)*|c", "(a|b*)*|c",
                              "((ab)*)?c", "(a*b)+|c", "(xy)*(z|w)?"}) {
    PatternParser parser(0);
    std::regex referee(pattern, std::regex::ECMAScript);
    EXPECT_EQ(disagreements(parser.parse(pattern), allWords("abcwxyz", 4),
                            [&](const std::string& strWord) { return std::regex_match(strWord, referee); }),
              Words())
        << pattern;
  }
}

TEST(ConstructionLanguage, StartsWithoutIncomingTransitionsAreChangedInPlace) {
  // No fresh start state is needed here, so no state beyond the set
  // fragments (and the copy that plus makes) may appear.
  const struct {
    const char* pattern;
    size_t states;
  } rows[] = {{"ab*", 4}, {"a?b?c", 6}, {"(a?)+", 4}, {"a*", 2}};
  for (const auto& row : rows) {
    PatternParser parser(0);
    parser.parse(row.pattern);
    EXPECT_EQ(parser.ownedStates().size(), row.states) << row.pattern;
  }
}

// A pattern as a tree, for the generated cases: std::regex backtracks and
// takes exponential time on nested repetitions such as ((a*)*b)*, so the
// generated patterns are judged by a direct reading of the textbook meaning
// instead: the set of positions where a match of a node that starts at a
// given position can end.
struct RegexNode {
  enum Kind { kLetter, kConcat, kAlternate, kStar, kPlus, kOptional } kind;
  char letter;
  std::vector<RegexNode> children;
};

std::set<size_t> matchEnds(const RegexNode& node, const std::string& strWord, size_t nFrom);

std::set<size_t> matchEndsFromAll(const RegexNode& node, const std::string& strWord,
                                  const std::set<size_t>& setFrom) {
  std::set<size_t> setEnds;
  for (size_t nFrom : setFrom) {
    std::set<size_t> setMore = matchEnds(node, strWord, nFrom);
    setEnds.insert(setMore.begin(), setMore.end());
  }
  return setEnds;
}

// Every position reachable from setFrom by zero or more matches of node.
std::set<size_t> repeatEnds(const RegexNode& node, const std::string& strWord,
                            std::set<size_t> setFrom) {
  std::set<size_t> setReached = setFrom;
  while (!setFrom.empty()) {
    std::set<size_t> setNew;
    for (size_t nEnd : matchEndsFromAll(node, strWord, setFrom)) {
      if (setReached.insert(nEnd).second) setNew.insert(nEnd);
    }
    setFrom.swap(setNew);
  }
  return setReached;
}

std::set<size_t> matchEnds(const RegexNode& node, const std::string& strWord, size_t nFrom) {
  switch (node.kind) {
    case RegexNode::kLetter:
      if (nFrom < strWord.size() && strWord[nFrom] == node.letter) return {nFrom + 1};
      return {};
    case RegexNode::kConcat: {
      std::set<size_t> setEnds{nFrom};
      for (const RegexNode& child : node.children) {
        setEnds = matchEndsFromAll(child, strWord, setEnds);
      }
      return setEnds;
    }
    case RegexNode::kAlternate: {
      std::set<size_t> setEnds;
      for (const RegexNode& child : node.children) {
        std::set<size_t> setMore = matchEnds(child, strWord, nFrom);
        setEnds.insert(setMore.begin(), setMore.end());
      }
      return setEnds;
    }
    case RegexNode::kStar:
      return repeatEnds(node.children[0], strWord, {nFrom});
    case RegexNode::kPlus:
      return repeatEnds(node.children[0], strWord, matchEnds(node.children[0], strWord, nFrom));
    case RegexNode::kOptional: {
      std::set<size_t> setEnds = matchEnds(node.children[0], strWord, nFrom);
      setEnds.insert(nFrom);
      return setEnds;
    }
  }
  return {};
}

bool textbookMatch(const RegexNode& node, const std::string& strWord) {
  return matchEnds(node, strWord, 0).count(strWord.size()) != 0;
}

// Random patterns over a and b with groups, alternation and the three
// repetition operators, from a fixed seed so that a failure repeats. Each
// pattern comes as its tree and its text.
class PatternGenerator {
 public:
  explicit PatternGenerator(uint32_t nSeed) : random(nSeed) {}

  RegexNode alternation(int nDepth, std::string& strText) {
    RegexNode node{RegexNode::kAlternate, 0, {sequence(nDepth, strText)}};
    while (pick(4) == 0) {
      strText += "|";
      node.children.push_back(sequence(nDepth, strText));
    }
    return node;
  }

 private:
  RegexNode sequence(int nDepth, std::string& strText) {
    RegexNode node{RegexNode::kConcat, 0, {}};
    for (int n = 1 + pick(3); n > 0; --n) node.children.push_back(element(nDepth, strText));
    return node;
  }

  RegexNode element(int nDepth, std::string& strText) {
    RegexNode primary;
    if (nDepth > 0 && pick(3) == 0) {
      strText += "(";
      primary = alternation(nDepth - 1, strText);
      strText += ")";
    } else {
      primary = RegexNode{RegexNode::kLetter, "ab"[pick(2)], {}};
      strText += primary.letter;
    }
    static const struct {
      const char* text;
      RegexNode::Kind kind;
    } kPostfix[] = {{"*", RegexNode::kStar}, {"+", RegexNode::kPlus}, {"?", RegexNode::kOptional}};
    int nChoice = pick(5);
    if (nChoice >= 3) return primary;  // two chances in five: no operator
    strText += kPostfix[nChoice].text;
    return RegexNode{kPostfix[nChoice].kind, 0, {primary}};
  }

  // Plain modulo of the engine's output: the engine's sequence is fixed by
  // the standard, unlike those of the distribution classes.
  int pick(int nChoices) { return static_cast<int>(random() % static_cast<uint32_t>(nChoices)); }

  std::mt19937 random;
};

TEST(ConstructionLanguage, TextbookReadingAgreesWithStdRegexOnSmallPatterns) {
  // The referee of the generated patterns, checked against std::regex where
  // the latter is quick.
  PatternGenerator generator(7);
  for (int i = 0; i < 40; ++i) {
    std::string strText;
    RegexNode tree = generator.alternation(1, strText);
    std::regex referee(strText, std::regex::ECMAScript);
    for (const std::string& strWord : allWords("ab", 4)) {
      ASSERT_EQ(textbookMatch(tree, strWord), std::regex_match(strWord, referee))
          << strText << " on " << strWord;
    }
  }
}

TEST(ConstructionLanguage, GeneratedPatternsMatchTheTextbookMeaning) {
  PatternGenerator generator(20261208);
  Words vecWords = allWords("ab", 5);
  for (int i = 0; i < 400; ++i) {
    std::string strText;
    RegexNode tree = generator.alternation(3, strText);
    PatternParser parser(0);
    Words vecWrong = disagreements(parser.parse(strText), vecWords, [&](const std::string& strWord) {
      return textbookMatch(tree, strWord);
    });
    ASSERT_EQ(vecWrong, Words()) << "pattern " << i << ": " << strText;
  }
}

}  // namespace
