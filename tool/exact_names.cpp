// Rules given as exact names; see exact_names.h.
#include "tool/exact_names.h"

#include "tool/platform.h"

// Where the file system tells names apart byte for byte, the name is its
// own key and is looked up as it is, without a copy.
ExactNames::ChainMap::iterator ExactNames::lookUp(const std::string& strName) {
  return mapChains_.find(platform::kNamesIgnoreCase ? platform::nameKey(strName) : strName);
}

void ExactNames::add(const std::string& strName, const std::string& strNewName) {
  uint32_t nRule = static_cast<uint32_t>(vecRules_.size());
  vecRules_.push_back(Rule{strNewName});
  ++nLive_;
  auto itChain = mapChains_.emplace(platform::nameKey(strName), Chain{nRule, nRule});
  if (itChain.second) return;
  vecRules_[itChain.first->second.nLast].nNextSame = nRule;
  itChain.first->second.nLast = nRule;
}

const std::string* ExactNames::find(const std::string& strName) {
  auto itChain = lookUp(strName);
  if (itChain == mapChains_.end()) return nullptr;
  itLastFound_ = itChain;
  return &vecRules_[itChain->second.nFirst].newName;
}

// The rule found is always the first of its chain, so removing it moves the
// chain on; nothing is inserted after the list is read, so the iterator
// kept from the lookup is still valid.
void ExactNames::removeFound() {
  --nLive_;
  uint32_t nNext = vecRules_[itLastFound_->second.nFirst].nNextSame;
  if (nNext == kNone) {
    mapChains_.erase(itLastFound_);
  } else {
    itLastFound_->second.nFirst = nNext;
  }
}
