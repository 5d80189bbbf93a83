// A thin layer over an ordered map: the only decisions here are that lookups
// of absent names answer nullptr instead of inserting, and that listing
// appends to the caller's list without clearing it.
#include "pattern/name_dictionary.h"

NfaState* NameDictionary::find(const std::string& name) const {
  auto it = entries.find(name);
  return it == entries.end() ? nullptr : it->second;
}

void NameDictionary::insertOrReplace(const std::string& name, NfaState* pStart) {
  entries[name] = pStart;
}

void NameDictionary::erase(const std::string& name) { entries.erase(name); }

void NameDictionary::appendNames(std::list<std::string>& out) const {
  for (const auto& entry : entries) out.push_back(entry.first);
}
