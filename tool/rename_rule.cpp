// Rename rules and the expression script they come from.
//
// A script is a plain list of lines, each "pattern<TAB>new name". It is read
// byte by byte rather than through a text-mode stream so that both platforms
// see the same lines: a carriage return right before a line feed is dropped
// here, which is what the Windows run-time's text mode does, and what keeps a
// script saved with CR LF on POSIX from giving every new name a trailing
// carriage return.
//
// A rule is appended to the list before its pattern is compiled, because the
// compiled pattern owns a graph of tables that is never copied. A pattern
// that does not compile leaves its rule in place, matching nothing; the
// caller is handed the compile result so it can tell the user where the
// fault lies (the /E: text or the script line), which a silent rule that
// never fires would hide.
#include "tool/rename_rule.h"

#include <iostream>

#include "tool/console.h"
#include "tool/platform.h"

namespace {

constexpr char kTab = '\t';

// The pattern library's expected-token messages end in a line break and
// indentation meant for a multi-line display; a one-line warning drops it.
std::string trimTrailingSpace(const std::string& strText) {
  size_t nEnd = strText.size();
  while (nEnd > 0) {
    char ch = strText[nEnd - 1];
    if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n' && ch != '\v' && ch != '\f') break;
    --nEnd;
  }
  return strText.substr(0, nEnd);
}

}  // namespace

RenameRule::RenameRule() : pattern(0) {}

RenameRule::RenameRule(const RenameRule& other)
    : patternText(other.patternText), pattern(0), newName(other.newName) {}

PatternError addRule(RuleList& rules, const std::string& patternText,
                     const std::string& targetName) {
  rules.emplace_back();
  RenameRule& rule = rules.back();
  // A script may hold a hundred thousand rules, of which a name is scanned
  // by a few: their tables are built when a scan first needs them.
  PatternError error = rule.pattern.compileOnDemand(patternText);
  rule.patternText = patternText;
  rule.newName = targetName;
  return error;
}

// An interrupt cuts the reading short, and maybe a compile: no fault of a
// pattern is reported once one has come.
void reportBadExpression(const std::string& origin, const PatternError& error) {
  if (platform::interruptRequested()) return;
  std::cerr << "WARNING: Bad expression " << shown(origin) << ": "
            << shown(trimTrailingSpace(error.message)) << " at position " << error.position << "."
            << std::endl;
}

bool readLine(std::istream& file, std::string& line) {
  if (file.peek() == std::istream::traits_type::eof()) return false;
  line.clear();
  bool bEndedByLineFeed = false;
  // A line is a C string to the rest of the tool: it ends at a zero byte.
  // What follows is skipped rather than kept, so that a line of zero bytes
  // without end (/dev/zero as the script) costs no memory.
  bool bPastZero = false;
  std::istream::int_type nByte;
  while ((nByte = file.get()) != std::istream::traits_type::eof()) {
    if (nByte == '\n') {
      bEndedByLineFeed = true;
      break;
    }
    bPastZero = bPastZero || nByte == 0;
    if (!bPastZero) line.push_back(static_cast<char>(nByte));
  }
  if (bEndedByLineFeed && !bPastZero && !line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void readScript(std::istream& file, RuleList& rules) {
  int nLine = 0;
  std::string strLine;
  // A line cut short by an interrupt is no line of the script.
  while (readLine(file, strLine) && !platform::interruptRequested()) {
    ++nLine;
    size_t nTab = strLine.find(kTab);
    if (nTab == std::string::npos) {
      std::cerr << "WARNING: Bad expression on line " << nLine << ": no tab character."
                << std::endl;
      continue;
    }
    size_t nTarget = strLine.find_first_not_of(kTab, nTab);
    if (nTarget == std::string::npos) nTarget = strLine.size();
    PatternError error = addRule(rules, strLine.substr(0, nTab), strLine.substr(nTarget));
    if (error.location != 0) reportBadExpression("on line " + std::to_string(nLine), error);
  }
}
