// The clock over the rules' tables; see table_budget.h.
#include "tool/table_budget.h"

void TableBudget::enter(uint32_t nRule, Pattern& pattern) {
  if (nRule >= vecHolderOf_.size()) vecHolderOf_.resize(nRule + 1, holders_.end());
  auto itNew = holders_.insert(itHand_, Holder{nRule, &pattern, pattern.tablesHeld(), true});
  vecHolderOf_[nRule] = itNew;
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
  if (pattern.tablesHeld() == 0) return;
  for (auto itHolder = holders_.begin(); itHolder != holders_.end(); ++itHolder) {
    if (itHolder->pPattern == &pattern) {
      erase(itHolder);
      return;
    }
  }
}

void TableBudget::erase(Holders::iterator itHolder) {
  if (itHand_ == itHolder) ++itHand_;
  nTables_ -= itHolder->nTables;
  vecHolderOf_[itHolder->nRule] = holders_.end();
  holders_.erase(itHolder);
}
