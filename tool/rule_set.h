// RuleSet: the rule list, and the search for the rule that decides a name.
//
// The first rule in list order whose pattern is found in a name decides it.
// With a handful of rules each is simply asked in turn, most of them turning
// the name down by its bytes alone (mayMatch). A script that maps a
// hundred thousand old names to new ones needs more: every name would be
// tried against every rule. So a longer list is indexed once, before the
// first name, by the words each rule's matches begin with (FactorIndex):
// a name is then tested only against the rules whose words it holds, plus
// the rules that have no usable words, in list order, with the same
// findNext as ever. The index only leaves out rules that cannot match; the
// answer is the one the plain loop gives.
#ifndef MORVANE_TOOL_RULE_SET_H_
#define MORVANE_TOOL_RULE_SET_H_

#include <cstdint>
#include <string>
#include <vector>

#include "tool/factor_index.h"
#include "tool/rename_rule.h"
#include "tool/renamer.h"

class RuleSet {
 public:
  // Rules are appended before the first findRule and never after it.
  RuleList rules;

  // The first rule in list order whose pattern is found in strName, or
  // rules.end(). A lone rule is simply asked: its scan costs less than
  // gathering the name's bytes would, and it is asked for every name.
  RuleList::iterator findRule(const std::string& strName) {
    if (rules.size() == 1) {
      return hasMatch(strName, rules.front().pattern) ? rules.begin() : rules.end();
    }
    return findAmongSeveral(strName);
  }

  // Removes the rule that the last findRule returned (/X): it is never
  // tested again.
  void removeFound(RuleList::iterator itRule);

 private:
  // Lists up to this long are searched rule by rule.
  static constexpr size_t kMaxPlainSearch = 16;

  RuleList::iterator findAmongSeveral(const std::string& strName);
  RuleList::iterator searchIndexed(const std::string& strName);
  void buildIndex();

  bool bIndexed_ = false;
  std::vector<RuleList::iterator> vecRules_;  // by number, in list order
  std::vector<bool> vecRemoved_;
  std::vector<uint32_t> vecUnindexed_;        // rules without usable words, ascending
  FactorIndex index_;
  std::vector<uint32_t> vecCandidates_;       // scratch of searchIndexed
  uint32_t nLastFound_ = 0;
};

#endif  // MORVANE_TOOL_RULE_SET_H_
