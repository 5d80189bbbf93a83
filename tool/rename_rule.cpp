// Rename rules and the expression script they come from.
//
// A script is a plain list of lines, each "pattern<TAB>new name". It is read
// byte by byte rather than through a text-mode stream so that both platforms
// see the same lines: a carriage return right before a line feed is dropped
// here, which is what the Windows run-time's text mode does, and what keeps a
// script saved with CR LF on POSIX from giving every new name a trailing
// carriage return. A script saved with a byte order mark, or in UTF-8 where
// names are held in the ANSI code page (Windows), would otherwise silently
// never match its first line's names or its accented ones; so the mark is
// dropped and a script that is UTF-8 throughout is converted first.
//
// A rule is appended to the list before its pattern is compiled, because the
// compiled pattern owns a graph of tables that is never copied. A pattern
// that does not compile leaves its rule in place, matching nothing; the
// caller is handed the compile result so it can tell the user where the
// fault lies (the /E: text or the script line), which a silent rule that
// never fires would hide.
#include "tool/rename_rule.h"

#include <iostream>
#include <vector>

#include "tool/console.h"
#include "tool/platform.h"
#include "tool/rule_set.h"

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

// Whether strText is well-formed UTF-8: no stray continuation byte, no
// sequence cut short, no overlong form, no surrogate, nothing past U+10FFFF.
bool isUtf8(const std::string& strText) {
  const unsigned char* pByte = reinterpret_cast<const unsigned char*>(strText.data());
  const unsigned char* pEnd = pByte + strText.size();
  while (pByte < pEnd) {
    unsigned nLead = *pByte++;
    if (nLead < 0x80) continue;
    int nMore = nLead >= 0xF0 ? 3 : nLead >= 0xE0 ? 2 : nLead >= 0xC0 ? 1 : -1;
    if (nLead < 0xC2 || nLead > 0xF4 || pEnd - pByte < nMore) return false;
    // The second byte's range is what rules out the overlong forms, the
    // surrogates and the code points past U+10FFFF.
    unsigned nLow = nLead == 0xE0 ? 0xA0 : nLead == 0xF0 ? 0x90 : 0x80;
    unsigned nHigh = nLead == 0xED ? 0x9F : nLead == 0xF4 ? 0x8F : 0xBF;
    if (*pByte < nLow || *pByte > nHigh) return false;
    for (int i = 1; i < nMore; ++i) {
      if ((pByte[i] & 0xC0) != 0x80) return false;
    }
    pByte += nMore;
  }
  return true;
}

bool holdsHighBytes(const std::string& strText) {
  for (char ch : strText) {
    if (static_cast<unsigned char>(ch) >= 0x80) return true;
  }
  return false;
}

// Reads a UTF-8 byte order mark at the start of the script, which is no
// part of its first line: a script that holds the mark alone holds no line.
// Returns the bytes read that turned out not to be the mark.
std::string skipByteOrderMark(std::istream& file) {
  const char kByteOrderMark[] = "\xEF\xBB\xBF";
  std::string strRead;
  for (int nAt = 0; nAt < 3; ++nAt) {
    if (file.peek() != static_cast<unsigned char>(kByteOrderMark[nAt])) return strRead;
    strRead.push_back(static_cast<char>(file.get()));
  }
  return std::string();
}

// The script's lines, up to an interrupt, without a leading byte order
// mark; and whether the whole of it reads as UTF-8 that is more than ASCII.
std::vector<std::string> readLines(std::istream& file, bool* pbUtf8) {
  std::vector<std::string> vecLines;
  std::string strStart = skipByteOrderMark(file);
  std::string strLine;
  while (readLine(file, strLine) && !platform::interruptRequested()) vecLines.push_back(strLine);
  // The bytes that began like the mark begin the first line; they hold no
  // line feed, carriage return or zero byte.
  if (!strStart.empty()) {
    if (vecLines.empty()) vecLines.emplace_back();
    vecLines[0].insert(0, strStart);
  }
  bool bHigh = false, bValid = true;
  for (const std::string& strText : vecLines) {
    if (!holdsHighBytes(strText)) continue;
    bHigh = true;
    bValid = bValid && isUtf8(strText);
  }
  *pbUtf8 = bHigh && bValid;
  return vecLines;
}

void warnAboutLine(int nLine, const char* pReason) {
  std::cerr << "WARNING: Bad expression on line " << nLine << ": " << pReason << std::endl;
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

// The lines are all read before the first rule is made, since only the
// whole script tells whether it is UTF-8 to be converted.
void readScript(std::istream& file, RuleSet& ruleSet) {
  bool bUtf8 = false;
  std::vector<std::string> vecLines = readLines(file, &bUtf8);
  for (size_t nIndex = 0; nIndex < vecLines.size() && !platform::interruptRequested(); ++nIndex) {
    int nLine = static_cast<int>(nIndex) + 1;
    std::string& strLine = vecLines[nIndex];
    if (bUtf8 && holdsHighBytes(strLine)) {
      std::string strAnsi;
      if (!platform::ansiFromUtf8(strLine, &strAnsi)) {
        warnAboutLine(nLine, "a character the code page cannot hold.");
        continue;
      }
      strLine.swap(strAnsi);
    }
    size_t nTab = strLine.find(kTab);
    if (nTab == std::string::npos) {
      warnAboutLine(nLine, "no tab character.");
      continue;
    }
    size_t nTarget = strLine.find_first_not_of(kTab, nTab);
    if (nTarget == std::string::npos) nTarget = strLine.size();
    PatternError error = ruleSet.add(strLine.substr(0, nTab), strLine.substr(nTarget));
    if (error.location != 0) reportBadExpression("on line " + std::to_string(nLine), error);
    strLine = std::string();  // the rule holds what it needs
  }
}
