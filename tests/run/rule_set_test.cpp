// Differential test of the rule search: over random rule lists and names,
// the rule RuleSet finds (through its index once the list is long) must be
// the first rule, in list order, whose freshly compiled pattern findNext
// accepts (with /W, whose match from the first byte is the whole name;
// with /N, whose text is the name), with /X removals between names. The lists mix plain words,
// sets, alternations, \i, .*, rules that match the empty text and patterns
// that do not compile; one list is long enough that the patterns must give
// tables back to their shared budget and build them again.
#include "tool/rule_set.h"
#include "tool/platform.h"

#include <gtest/gtest.h>

#include <list>
#include <random>
#include <string>

namespace {

class RuleGenerator {
 public:
  explicit RuleGenerator(uint32_t nSeed) : rng_(nSeed) {}

  unsigned below(unsigned nBound) { return static_cast<unsigned>(rng_() % nBound); }

  std::string word(unsigned nMaxLength) {
    static const char kBytes[] = "abcdAB_1\xE9";
    std::string strWord;
    for (unsigned n = 1 + below(nMaxLength); n > 0; --n) strWord += kBytes[below(sizeof kBytes - 1)];
    return strWord;
  }

  std::string pattern() {
    switch (below(10)) {
      case 0: return "(" + word(4) + "|" + word(6) + ")";
      case 1: return "(" + word(5) + ")\\i";
      case 2: return word(3) + ".*" + word(2);
      case 3: return "[ab]" + word(5);
      case 4: return word(2) + "*";          // matches the empty text
      case 5: return below(2) ? "(" + word(3) : "";  // does not compile
      default: return word(below(4) == 0 ? 20 : 7);
    }
  }

  // Half the names hold a word of some rule, and a sixth are a rule's
  // text or the word it begins with.
  std::string name(const std::vector<std::string>& vecTexts) {
    if (below(2) == 0) return word(12);
    const std::string& strText = vecTexts[below(static_cast<unsigned>(vecTexts.size()))];
    std::string strWord = strText.substr(0, strText.find_first_of("(|[.*\\"));
    switch (below(3)) {
      case 0: return strText;
      case 1: return strWord;
      default: return word(3) + strWord + word(3);
    }
  }

 private:
  std::mt19937 rng_;
};

using Match = RuleSet::Match;

// A rule of the plain loop: its pattern compiled fresh, and its texts.
struct PlainRule {
  PlainRule(const std::string& strText, const std::string& strNew)
      : pattern(0), text(strText), newName(strNew) {
    pattern.compile(text);
  }
  bool appliesTo(Match match, const std::string& strName) {
    // Names as the file system compares them: letter case aside on Windows.
    if (match == Match::kExactName) return platform::nameKey(text) == platform::nameKey(strName);
    return match == Match::kWholeName ? matchesWhole(strName, pattern) : hasMatch(strName, pattern);
  }
  Pattern pattern;
  std::string text;
  std::string newName;
};

// The number of names some rule decided.
long compareSearches(uint32_t nSeed, unsigned nRules, unsigned nNames,
                     Match match = Match::kFoundIn) {
  RuleGenerator gen(nSeed);
  RuleSet ruleSet(match);
  std::list<PlainRule> listReference;
  std::vector<std::string> vecTexts;
  for (unsigned i = 0; i < nRules; ++i) {
    vecTexts.push_back(gen.pattern());
    ruleSet.add(vecTexts.back(), "n" + std::to_string(i));
    listReference.emplace_back(vecTexts.back(), "n" + std::to_string(i));
  }
  bool bDropUsed = gen.below(2) == 0;
  long nFound = 0;
  for (unsigned n = 0; n < nNames; ++n) {
    std::string strName = gen.name(vecTexts);
    auto itExpected = listReference.begin();
    while (itExpected != listReference.end() && !itExpected->appliesTo(match, strName)) ++itExpected;
    const std::string* pFound = ruleSet.decide(strName);
    std::string strExpected = itExpected == listReference.end() ? "none" : itExpected->newName;
    EXPECT_EQ(pFound == nullptr ? "none" : *pFound, strExpected)
        << "seed " << nSeed << " name \"" << strName << "\"";
    if ((pFound == nullptr ? "none" : *pFound) != strExpected) return nFound;
    if (pFound == nullptr) continue;
    ++nFound;
    if (bDropUsed) {
      ruleSet.removeDecided();
      listReference.erase(itExpected);
    }
  }
  return nFound;
}

// From two rules to more than a hundred; the floor keeps the comparison
// from passing on names that no rule takes.
TEST(RuleSet, FindsTheFirstMatchingRuleInListOrder) {
  long nFound = 0;
  for (uint32_t nSeed = 1; nSeed <= 40; ++nSeed) nFound += compareSearches(nSeed, 2 + nSeed * 3, 300);
  EXPECT_GT(nFound, 2000);
}

TEST(RuleSet, WholeAndExactNamesDecideAsThePlainLoop) {
  for (Match match : {Match::kWholeName, Match::kExactName}) {
    long nFound = 0;
    for (uint32_t nSeed = 1; nSeed <= 20; ++nSeed) {
      nFound += compareSearches(nSeed, 2 + nSeed * 6, 300, match);
    }
    EXPECT_GT(nFound, 500);
  }
}

// Ten thousand rules hold more tables than the budget lets them keep.
TEST(RuleSet, RulesThatGaveTheirTablesBackStillDecide) {
  EXPECT_GT(compareSearches(99, 10000, 3000), 1000);
}

}  // namespace
