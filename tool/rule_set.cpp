// The search for the rule that decides a name; see rule_set.h.
#include "tool/rule_set.h"

#include <algorithm>

// A pattern that keeps its tables from its compile enters the budget at
// once, so that a script of many such patterns never holds them all.
PatternError RuleSet::add(const std::string& strText, const std::string& strNewName) {
  if (match_ == Match::kExactName) {
    names_.add(strText, strNewName);
    return PatternError();
  }
  PatternError error = addRule(rules, strText, strNewName);
  budget_.noteUse(static_cast<uint32_t>(rules.size() - 1), rules.back().pattern);
  return error;
}

const std::string* RuleSet::decide(const std::string& strName) {
  if (match_ == Match::kExactName) return names_.find(strName);
  itDecided_ = findRule(strName);
  return itDecided_ == rules.end() ? nullptr : &itDecided_->newName;
}

void RuleSet::removeDecided() {
  if (match_ == Match::kExactName) {
    names_.removeFound();
  } else {
    removeFound(itDecided_);
  }
}

// A short list is asked rule by rule, most rules turning the name down by
// its bytes alone.
RuleList::iterator RuleSet::findAmongSeveral(const std::string& strName) {
  if (rules.size() > kMaxPlainSearch) {
    if (!bIndexed_) buildIndex();
    return searchIndexed(strName);
  }
  TextBytes nameBytes(strName.c_str());
  for (auto itRule = rules.begin(); itRule != rules.end(); ++itRule) {
    if (itRule->pattern.mayMatch(nameBytes) && applies(strName, itRule->pattern)) return itRule;
  }
  return rules.end();
}

// The list's length still says how findRule searched: through the index
// (whose last find is the rule) or, once /X has shortened it to a few
// rules, one by one.
void RuleSet::removeFound(RuleList::iterator itRule) {
  if (rules.size() > kMaxPlainSearch) vecRemoved_[nLastFound_] = true;
  budget_.forget(itRule->pattern);
  rules.erase(itRule);
}

// A rule whose pattern can match nothing (its start words are known and
// there are none), such as one that did not compile, is never a candidate;
// one whose words are too short to tell anything, or that has none (it can
// match the empty text, or begins with a wide set), is tried for every name.
void RuleSet::buildIndex() {
  for (auto itRule = rules.begin(); itRule != rules.end(); ++itRule) {
    uint32_t nRule = static_cast<uint32_t>(vecRules_.size());
    vecRules_.push_back(itRule);
    const StartWords& words = itRule->pattern.startWords();
    if (words.bKnown && words.strings.empty()) continue;
    if (!words.bKnown || words.shortestLength() < WordIndex::kMinWordLength) {
      vecUnindexed_.push_back(nRule);
      continue;
    }
    for (const std::string& strWord : words.strings) index_.add(strWord, nRule);
  }
  vecRemoved_.assign(vecRules_.size(), false);
  index_.seal();
  bIndexed_ = true;
}

// The candidates, in list order: the rules the index finds for the name,
// merged with those tried for every name.
RuleList::iterator RuleSet::searchIndexed(const std::string& strName) {
  vecCandidates_.clear();
  index_.findIn(strName, match_ == Match::kWholeName, vecCandidates_);
  std::sort(vecCandidates_.begin(), vecCandidates_.end());
  vecCandidates_.erase(std::unique(vecCandidates_.begin(), vecCandidates_.end()),
                       vecCandidates_.end());
  if (vecCandidates_.empty() && vecUnindexed_.empty()) return rules.end();
  TextBytes nameBytes(strName.c_str());
  auto itFound = vecCandidates_.begin();
  auto itAlways = vecUnindexed_.begin();
  while (itFound != vecCandidates_.end() || itAlways != vecUnindexed_.end()) {
    uint32_t nRule;
    if (itAlways == vecUnindexed_.end() ||
        (itFound != vecCandidates_.end() && *itFound < *itAlways)) {
      nRule = *itFound++;
    } else {
      nRule = *itAlways++;
    }
    if (vecRemoved_[nRule]) continue;
    Pattern& pattern = vecRules_[nRule]->pattern;
    if (!pattern.mayMatch(nameBytes)) continue;
    bool bApplies = applies(strName, pattern);
    budget_.noteUse(nRule, pattern);
    if (bApplies) {
      nLastFound_ = nRule;
      return vecRules_[nRule];
    }
  }
  return rules.end();
}
