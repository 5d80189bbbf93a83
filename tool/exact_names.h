// ExactNames: rules that name the entries they apply to, as whole names.
//
// A list of old and new names is a lookup, not a search: with /N a rule's
// text is a name, and it applies to an entry whose name the file system
// would take for the same one (byte for byte on POSIX, letter case ignored
// on Windows). So the rules are a hash from each name's key to the rules
// that carry it, in list order, and deciding a name costs one lookup
// whatever the number of rules. No pattern is compiled or held: a hundred
// thousand names cost what their strings cost.
//
// Several rules may name the same entry; the first in list order decides,
// and once /X has removed it the next one does.
#ifndef MORVANE_TOOL_EXACT_NAMES_H_
#define MORVANE_TOOL_EXACT_NAMES_H_

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class ExactNames {
 public:
  // Appends a rule for the entry named strName.
  void add(const std::string& strName, const std::string& strNewName);
  // Rules not yet removed.
  size_t size() const { return nLive_; }
  // The new name of the first rule naming strName, or nullptr.
  const std::string* find(const std::string& strName);
  // Removes the rule the last successful find returned.
  void removeFound();

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Rule {
    std::string newName;
    uint32_t nNextSame = kNone;  // the next rule naming the same entry
  };
  struct Chain {
    uint32_t nFirst;
    uint32_t nLast;
  };
  using ChainMap = std::unordered_map<std::string, Chain>;

  ChainMap::iterator lookUp(const std::string& strName);

  ChainMap mapChains_;
  std::vector<Rule> vecRules_;
  ChainMap::iterator itLastFound_;
  size_t nLive_ = 0;
};

#endif  // MORVANE_TOOL_EXACT_NAMES_H_
