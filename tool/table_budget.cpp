// The clock over the rules' tables; see table_budget.h.
#include "tool/table_budget.h"

void TableBudget::noteHolder(Pattern& pattern) {
  auto itKnown = mapHolders_.find(&pattern);
  if (itKnown != mapHolders_.end()) {
    itKnown->second->bScannedLately = true;
    return;
  }
  auto itNew = holders_.insert(itHand_, Holder{&pattern, pattern.tablesHeld(), true});
  mapHolders_.emplace(&pattern, itNew);
  nTables_ += itNew->nTables;
  while (nTables_ > kMaxTables && holders_.size() > 1) {
    if (itHand_ == holders_.end()) itHand_ = holders_.begin();
    if (itHand_ == itNew || itHand_->bScannedLately) {
      itHand_->bScannedLately = itHand_ == itNew;
      ++itHand_;
    } else {
      Pattern* pHolder = itHand_->pPattern;
      erase(itHand_);
      pHolder->releaseTables();
    }
  }
}

void TableBudget::forget(const Pattern& pattern) {
  auto itKnown = mapHolders_.find(&pattern);
  if (itKnown != mapHolders_.end()) erase(itKnown->second);
}

void TableBudget::erase(Holders::iterator itHolder) {
  if (itHand_ == itHolder) ++itHand_;
  nTables_ -= itHolder->nTables;
  mapHolders_.erase(itHolder->pPattern);
  holders_.erase(itHolder);
}
