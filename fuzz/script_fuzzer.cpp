// Fuzz target: expression-script bytes read into the rule list.
//
// The whole input is a script file. An independent reading of the same bytes
// (split at line feeds, a carriage return before a line feed dropped, each
// line cut at its first zero byte, split at its first run of tabs) says which
// rules must come out, in which order and with which pattern texts and new
// names, and which warnings must be written: one for each line without a tab
// and one for each pattern that does not compile. Then every rule's pattern
// is run as the walk runs it, over the rule's own texts, with the scan
// invariants of scan_checks.h, and a copy of the list must hold fresh
// patterns that match nothing. Last, the rule search of a RuleSet holding
// the same script (indexed once the list is long) must pick, for each of
// those texts, the rule a plain test in list order picks: with patterns
// found in a text, with patterns matching the whole text, and with the
// texts taken as exact names.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/scan_checks.h"
#include "tool/rename_rule.h"
#include "tool/platform.h"
#include "tool/renamer.h"
#include "tool/rule_set.h"

namespace {

struct ExpectedRule {
  std::string strPattern;
  std::string strNewName;
};

std::vector<std::string> linesOf(const std::string& strScript) {
  std::vector<std::string> vecLines;
  size_t nStart = strScript.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (nStart < strScript.size()) {
    size_t nFeed = strScript.find('\n', nStart);
    bool bFed = nFeed != std::string::npos;
    std::string strLine = strScript.substr(nStart, (bFed ? nFeed : strScript.size()) - nStart);
    if (bFed && !strLine.empty() && strLine.back() == '\r') strLine.pop_back();
    vecLines.push_back(strLine.substr(0, strLine.find('\0')));
    nStart = bFed ? nFeed + 1 : strScript.size();
  }
  return vecLines;
}

std::string trimmedMessage(std::string strMessage) {
  while (!strMessage.empty() && std::string(" \t\r\n\v\f").find(strMessage.back()) != std::string::npos) {
    strMessage.pop_back();
  }
  return strMessage;
}

// The rules and the warning text that reading strScript must produce.
std::vector<ExpectedRule> expectedReading(const std::string& strScript, std::string& strWarnings) {
  std::vector<ExpectedRule> vecRules;
  std::vector<std::string> vecLines = linesOf(strScript);
  for (size_t i = 0; i < vecLines.size(); ++i) {
    const std::string& strLine = vecLines[i];
    std::string strOrigin = "on line " + std::to_string(i + 1);
    size_t nTab = strLine.find('\t');
    if (nTab == std::string::npos) {
      strWarnings += "WARNING: Bad expression " + strOrigin + ": no tab character.\n";
      continue;
    }
    size_t nTarget = strLine.find_first_not_of('\t', nTab);
    if (nTarget == std::string::npos) nTarget = strLine.size();
    vecRules.push_back(ExpectedRule{strLine.substr(0, nTab), strLine.substr(nTarget)});
    Pattern probe(0);
    PatternError error = probe.compile(vecRules.back().strPattern);
    if (error.location != 0) {
      strWarnings += "WARNING: Bad expression " + strOrigin + ": " +
                     trimmedMessage(error.message) + " at position " +
                     std::to_string(error.position) + ".\n";
    }
  }
  return vecRules;
}

// readScript warns on standard error; the warnings are caught for comparison.
std::string readCapturingWarnings(const std::string& strScript, RuleSet& ruleSet) {
  std::istringstream file(strScript);
  std::ostringstream warnings;
  std::streambuf* pOld = std::cerr.rdbuf(warnings.rdbuf());
  readScript(file, ruleSet);
  std::cerr.rdbuf(pOld);
  return warnings.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  std::string strScript(reinterpret_cast<const char*>(pData), nSize);
  setFuzzContext(strScript, std::string());
  std::string strExpectedWarnings;
  std::vector<ExpectedRule> vecExpected = expectedReading(strScript, strExpectedWarnings);

  RuleSet plainSet;
  RuleList& rules = plainSet.rules;
  std::string strWarnings = readCapturingWarnings(strScript, plainSet);
  FUZZ_CHECK(strWarnings == strExpectedWarnings);
  FUZZ_CHECK(rules.size() == vecExpected.size());

  size_t nRule = 0;
  for (RenameRule& rule : rules) {
    const ExpectedRule& expected = vecExpected[nRule++];
    FUZZ_CHECK(rule.patternText == expected.strPattern && rule.newName == expected.strNewName);
    for (const std::string& strText : {rule.newName, rule.patternText}) {
      setFuzzContext(rule.patternText, strText);
      scanAndCheck(rule.pattern, strText);
    }
  }

  RuleList copies = rules;
  for (RenameRule& copy : copies) {
    setFuzzContext(copy.patternText, copy.newName);
    for (const ScanOutcome& result : scanAndCheck(copy.pattern, copy.newName)) {
      FUZZ_CHECK(!result.bMatched);
    }
  }

  using Match = RuleSet::Match;
  for (Match match : {Match::kFoundIn, Match::kWholeName, Match::kExactName}) {
    RuleSet ruleSet(match);
    readCapturingWarnings(strScript, ruleSet);
    for (const RenameRule& rule : copies) {
      for (const std::string& strText : {rule.newName, rule.patternText}) {
        setFuzzContext(rule.patternText, strText);
        size_t nExpected = 0;
        for (RenameRule& plain : rules) {
          bool bSameName = platform::nameKey(plain.patternText) == platform::nameKey(strText);
          if (match == Match::kExactName ? bSameName
              : match == Match::kWholeName ? matchesWhole(strText, plain.pattern)
                                           : hasMatch(strText, plain.pattern)) {
            break;
          }
          ++nExpected;
        }
        // The rule decided by its place in the list: its new name is
        // compared, since exact names keep no rule list.
        const std::string* pFound = ruleSet.decide(strText);
        auto itExpected = std::next(rules.begin(), static_cast<long>(nExpected));
        FUZZ_CHECK((pFound == nullptr) == (itExpected == rules.end()));
        FUZZ_CHECK(pFound == nullptr || *pFound == itExpected->newName);
        if (match != Match::kExactName && pFound != nullptr) {
          FUZZ_CHECK(std::distance(ruleSet.rules.begin(), ruleSet.findRule(strText)) ==
                     static_cast<long>(nExpected));
        }
      }
    }
  }
  return 0;
}
