// NameDictionary: the named definitions a pattern can use as elements.
//
// A name maps to the start state of its defined fragment. The dictionary does
// not own the states (the parser does), so replacing or erasing a name never
// frees anything; fragments built earlier from a replaced definition keep
// working. Names keep their leading dollar sign and are ordered byte by byte
// as unsigned values, which is the order in which they are listed.
#ifndef MORVANE_PATTERN_NAME_DICTIONARY_H_
#define MORVANE_PATTERN_NAME_DICTIONARY_H_

#include <list>
#include <map>
#include <string>

#include "pattern/nfa_state.h"

class NameDictionary {
 public:
  // The start of the fragment defined as name; nullptr when there is none.
  NfaState* find(const std::string& name) const;
  void insertOrReplace(const std::string& name, NfaState* pStart);
  // Forgets name; an absent name changes nothing.
  void erase(const std::string& name);
  // Appends every name in ascending unsigned byte order.
  void appendNames(std::list<std::string>& out) const;

 private:
  // std::string compares through char_traits<char>, which compares bytes as
  // unsigned char, so the map's own order already is the unsigned byte order.
  std::map<std::string, NfaState*> entries;
};

#endif  // MORVANE_PATTERN_NAME_DICTIONARY_H_
