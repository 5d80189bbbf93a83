// TableBudget: which patterns of a long rule list keep their tables.
//
// A script of a hundred thousand rules would need gigabytes to keep every
// rule's tables, while a name is scanned by a handful of rules. So the
// rules' patterns are compiled on demand (Pattern::compileOnDemand), and the
// rule list keeps one budget for the tables they hold. When it is exceeded,
// holders give their tables back in the order of a clock: a hand goes round
// the holders, passing over (and unmarking) those scanned since it last came
// by, and releasing the first that was not; a released pattern builds its
// tables again should it be scanned once more. Rules scanned for every name
// thus keep their tables, and rules that serve one name in the whole run
// give theirs back soon after. Rules are known by their number in the list,
// so that marking a scan is a store; a pattern that holds no tables costs
// the budget nothing at all, which is what most rules of a mapping script
// are: a chain of sets scanned once, over its sets.
#ifndef MORVANE_TOOL_TABLE_BUDGET_H_
#define MORVANE_TOOL_TABLE_BUDGET_H_

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "automaton/pattern.h"

class TableBudget {
 public:
  // About 16 MiB of 2 KiB tables: room for the tables of hundreds of rules
  // that are scanned for every name.
  static constexpr size_t kMaxTables = 8192;

  // After the pattern of rule nRule compiled, or was scanned: marks it as
  // used and, when it holds tables the budget does not know of, enters it
  // just behind the hand (the last place the hand comes to) and lets the
  // hand release others until the budget is kept or it is the only holder
  // left.
  void noteUse(uint32_t nRule, Pattern& pattern) {
    if (pattern.tablesHeld() == 0) return;
    if (nRule < vecHolderOf_.size() && vecHolderOf_[nRule] != holders_.end()) {
      vecHolderOf_[nRule]->bScannedLately = true;
    } else {
      enter(nRule, pattern);
    }
  }

  // pattern is about to be destroyed: it leaves the budget. Only a pattern
  // that holds tables can be a holder, and the holders are few, since each
  // holds some of the budget's tables.
  void forget(const Pattern& pattern);

 private:
  struct Holder {
    uint32_t nRule;
    Pattern* pPattern;
    size_t nTables;
    bool bScannedLately;
  };
  using Holders = std::list<Holder>;

  void enter(uint32_t nRule, Pattern& pattern);
  void erase(Holders::iterator itHolder);

  Holders holders_;
  Holders::iterator itHand_ = holders_.end();
  std::vector<Holders::iterator> vecHolderOf_;  // by rule number; end(): none
  size_t nTables_ = 0;
};

#endif  // MORVANE_TOOL_TABLE_BUDGET_H_
