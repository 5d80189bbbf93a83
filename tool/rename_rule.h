// Rename rules and the expression script they come from.
//
// A rule pairs a compiled pattern with a fixed new name. Compiled patterns are
// never copied, so a rule is placed in the list first and compiled where it
// lies; copying a rule gives the copy a fresh, uncompiled pattern.
#ifndef MORVANE_TOOL_RENAME_RULE_H_
#define MORVANE_TOOL_RENAME_RULE_H_

#include <istream>
#include <list>
#include <string>

#include "automaton/pattern.h"

struct RenameRule {
  RenameRule();
  RenameRule(const RenameRule& other);
  // A compiled pattern can be neither copied nor reset, so a rule is never
  // assigned; the list only ever appends and removes.
  RenameRule& operator=(const RenameRule& other) = delete;

  std::string patternText;
  Pattern pattern;  // end-of-text byte 0
  std::string newName;
};

// Rules in creation order; removal in the middle (/X) keeps the others' order.
using RuleList = std::list<RenameRule>;

// Appends a rule and compiles its pattern in place. A pattern that does not
// compile leaves a rule in the list that matches nothing; the compile result
// is returned so that the caller can report it with its own origin (the /E:
// text, or the script's line number).
PatternError addRule(RuleList& rules, const std::string& patternText,
                     const std::string& targetName);

// Reports a rule whose pattern did not compile, on standard error (never
// silenced): "WARNING: Bad expression " + origin + ": " + the message without
// its trailing white space + " at position " + position + ".". origin is the
// quoted /E: text ("\"TEXT\"") or "on line N".
void reportBadExpression(const std::string& origin, const PatternError& error);

// Reads the next line (without its line feed, and without a carriage return
// directly before it) into line, up to its first zero byte; false at the end
// of the file.
bool readLine(std::istream& file, std::string& line);

class RuleSet;

// Appends one rule per line "pattern<TAB>[<TAB>...]new name" to ruleSet,
// warning about lines without a tab and patterns that do not compile by
// their line number. A UTF-8 byte order mark at the start is skipped. A
// script in UTF-8 with bytes above 127 is read in the ANSI code page the
// names are held in (platform::ansiFromUtf8), and a line the code page
// cannot hold is warned about like any bad line. Stops when the run is
// interrupted.
void readScript(std::istream& file, RuleSet& ruleSet);

#endif  // MORVANE_TOOL_RENAME_RULE_H_
