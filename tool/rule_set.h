// RuleSet: the rule list, and the search for the rule that decides a name.
//
// The first rule in list order that applies to a name decides it. A rule
// applies when its pattern is found in the name, or with /W when its
// pattern matches the whole name; with /N a rule's text is not a pattern at
// all but the name itself (ExactNames), and the list is one hash lookup.
//
// With a handful of pattern rules each is simply asked in turn, most of
// them turning the name down by its bytes alone (mayMatch). A script that
// maps a hundred thousand old names to new ones needs more: every name
// would be tried against every rule. So a longer list is indexed once,
// before the first name, by the start words of each rule's pattern, those
// its matches begin with (WordIndex): a name is then tested only against
// the rules whose words it holds (with /W, holds at its first byte), plus
// the rules that have no usable words, in list order, with the same scan
// as ever. The index only leaves out rules that cannot apply; the answer is
// the one the plain loop gives. The patterns of such a list keep their
// tables within one budget (TableBudget); a short list keeps them all.
#ifndef MORVANE_TOOL_RULE_SET_H_
#define MORVANE_TOOL_RULE_SET_H_

#include <cstdint>
#include <string>
#include <vector>

#include "tool/exact_names.h"
#include "tool/rename_rule.h"
#include "tool/renamer.h"
#include "tool/table_budget.h"
#include "tool/word_index.h"

class RuleSet {
 public:
  // How a rule's text applies to a name.
  enum class Match {
    kFoundIn,    // the pattern is found somewhere in the name
    kWholeName,  // the pattern's longest match from the first byte is the whole name
    kExactName,  // the text is the name itself (no pattern)
  };
  explicit RuleSet(Match match = Match::kFoundIn) : match_(match) {}

  // The pattern rules, in list order; empty when names are exact. Rules are
  // appended before the first search and never after it.
  RuleList rules;

  // Appends a rule made from strText: a compiled pattern, or the name
  // itself. The compile's result comes back (never an error for a name).
  PatternError add(const std::string& strText, const std::string& strNewName);
  bool empty() const { return rules.empty() && names_.size() == 0; }

  // The new name of the rule that decides strName, or nullptr when no rule
  // applies.
  const std::string* decide(const std::string& strName);
  // Removes the rule that the last successful decide found (/X).
  void removeDecided();

  // The first pattern rule in list order that applies to strName, or
  // rules.end(). A lone rule is simply asked: its scan costs less than
  // gathering the name's bytes would, and it is asked for every name.
  RuleList::iterator findRule(const std::string& strName) {
    if (rules.size() == 1) {
      return applies(strName, rules.front().pattern) ? rules.begin() : rules.end();
    }
    return findAmongSeveral(strName);
  }

  // Removes the rule that the last findRule returned (/X): it is never
  // tested again.
  void removeFound(RuleList::iterator itRule);

 private:
  // Lists up to this long are searched rule by rule.
  static constexpr size_t kMaxPlainSearch = 16;

  bool applies(const std::string& strName, Pattern& pattern) const {
    return match_ == Match::kWholeName ? matchesWhole(strName, pattern) : hasMatch(strName, pattern);
  }
  RuleList::iterator findAmongSeveral(const std::string& strName);
  RuleList::iterator searchIndexed(const std::string& strName);
  void buildIndex();

  Match match_;
  ExactNames names_;
  RuleList::iterator itDecided_;

  bool bIndexed_ = false;
  std::vector<RuleList::iterator> vecRules_;  // by number, in list order
  std::vector<bool> vecRemoved_;
  std::vector<uint32_t> vecUnindexed_;        // rules without usable words, ascending
  WordIndex index_;
  TableBudget budget_;
  std::vector<uint32_t> vecCandidates_;       // scratch of searchIndexed
  uint32_t nLastFound_ = 0;
};

#endif  // MORVANE_TOOL_RULE_SET_H_
