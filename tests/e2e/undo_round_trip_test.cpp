// Undo round trip: generated trees are renamed, then the undo script the run
// wrote is run, and every tree must come back exactly, names and contents.
//
// Each tree grows from a seed: a few hundred files and folders up to four
// levels below work/, with random contents and names drawn from every byte
// the target allows in a name. The first names are the allowed bytes
// shuffled and cut into pieces, so every byte stands in some name of every
// tree. The rules take their patterns from the tree's own names, so they
// really match, and every byte in a pattern is written so that the lexer
// reads it as itself. One run with /R /F /D /Y renames files and folders
// (many attempts fail because a rule's new name is already taken in that
// folder, which the undo script must not care about); then the platform's
// interpreter runs the script: "sh" natively, "cmd /c" under the launcher
// for the Windows program.
//
// The bytes of a name:
// - POSIX: 1 to 255 except "/". Script lines end at a line feed, so only the
//   /E: /T: rule, which comes from the command line, gives new names with a
//   line feed; old names have them anyway.
// - Windows: the printable ASCII bytes and 0x7F, without the nine that a
//   Windows name cannot hold (\ / : * ? " < > |); control bytes are refused
//   by the Windows calls. No name ends in a blank or a dot (the Win32 calls
//   strip them), none is a device name such as CON or NUL, and names in one
//   folder differ in more than letter case. Bytes above 127 are left out:
//   the program writes names in the ANSI code page (1252 under wine), while
//   the command interpreter reads a batch file in the console's OEM code
//   page (437), so every such name is read as another name and its move
//   back fails; under wine all 128 of them do.
//
// MORVANE_E2E_SEED, when set, replaces the first seed, to try other trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/e2e_harness.h"
#include "tests/e2e/run_e2e.h"

namespace {

using Tree = std::map<std::string, std::string>;
using Rng = std::mt19937;

constexpr int kTreeCount = 20;
constexpr int kMaxLevel = 4;  // entries of work/ are at level 1

size_t pick(Rng& rng, size_t nCount) {
  return std::uniform_int_distribution<size_t>(0, nCount - 1)(rng);
}

// A name or path with every byte that is not printable ASCII as \xHH, for
// failure messages.
std::string shown(const std::string& strText) {
  std::string strShown;
  for (unsigned char ch : strText) {
    if (ch >= 0x20 && ch < 0x7F && ch != '\\') {
      strShown.push_back(static_cast<char>(ch));
    } else {
      char szHex[8];
      std::snprintf(szHex, sizeof szHex, "\\x%02X", ch);
      strShown += szHex;
    }
  }
  return strShown;
}

// What a name may be on the target platform.
class NameRules {
 public:
  NameRules() : bWindows_(e2e::targetPlatform().bWindows) {
    for (int nByte = 1; nByte < 256; ++nByte) {
      if (allowedByte(static_cast<unsigned char>(nByte)))
        strAlphabet_.push_back(static_cast<char>(nByte));
    }
  }

  const std::string& alphabet() const { return strAlphabet_; }

  size_t longNameLength() const { return bWindows_ ? 40 : 255; }

  // The key under which the folder tells names apart.
  std::string folded(const std::string& strName) const {
    std::string strKey = strName;
    if (bWindows_) {
      for (char& ch : strKey) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return strKey;
  }

  bool isValidName(const std::string& strName) const {
    if (strName.empty() || strName == "." || strName == "..") return false;
    if (!bWindows_) return true;
    char chLast = strName.back();
    return chLast != ' ' && chLast != '.' && !isDeviceName(strName);
  }

  // A new name also has to survive its script line: the line ends at a line
  // feed, the tabs after the pattern are skipped, and a carriage return
  // before the line feed is dropped.
  bool isValidNewName(const std::string& strName, bool bOnCommandLine) const {
    if (!isValidName(strName)) return false;
    if (bOnCommandLine) return true;
    return strName.find('\n') == std::string::npos && strName.front() != '\t' &&
           strName.back() != '\r';
  }

 private:
  bool allowedByte(unsigned char ch) const {
    if (!bWindows_) return ch != '/';
    return ch >= 0x20 && ch <= 0x7F &&
           std::string("\\/:*?\"<>|").find(static_cast<char>(ch)) == std::string::npos;
  }

  // CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name a device whatever follows
  // the first dot, and blanks before the dot do not count.
  static bool isDeviceName(const std::string& strName) {
    std::string strBase = strName.substr(0, strName.find('.'));
    while (!strBase.empty() && strBase.back() == ' ') strBase.pop_back();
    for (char& ch : strBase) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    static const std::set<std::string> setDevices = {"CON", "PRN",    "AUX",
                                                     "NUL", "CONIN$", "CONOUT$"};
    if (setDevices.count(strBase) != 0) return true;
    return strBase.size() == 4 &&
           (strBase.compare(0, 3, "COM") == 0 || strBase.compare(0, 3, "LPT") == 0) &&
           strBase[3] >= '1' && strBase[3] <= '9';
  }

  bool bWindows_;
  std::string strAlphabet_;
};

std::string randomBytes(Rng& rng, const std::string& strFrom, size_t nLength) {
  std::string strText;
  for (size_t n = 0; n < nLength; ++n) strText.push_back(strFrom[pick(rng, strFrom.size())]);
  return strText;
}

// Mostly short names, now and then one up to the longest the tree allows.
std::string randomName(Rng& rng, const NameRules& rules) {
  size_t nLength = pick(rng, 16) == 0 ? 1 + pick(rng, rules.longNameLength()) : 1 + pick(rng, 12);
  return randomBytes(rng, rules.alphabet(), nLength);
}

// File contents: any byte, the zero byte included.
const std::string& everyByte() {
  static const std::string strBytes = [] {
    std::string strAll(256, '\0');
    for (size_t n = 0; n < strAll.size(); ++n) strAll[n] = static_cast<char>(n);
    return strAll;
  }();
  return strBytes;
}

struct GeneratedTree {
  Tree entries;  // as TempTree::read() lists them
  std::vector<std::string> vecNames;
};

struct Folder {
  std::string strPath;  // "work/.../", relative to the tree's root
  int nLevel;
};

// The allowed bytes, shuffled and cut into names of 1 to 8 bytes.
std::vector<std::string> alphabetTour(Rng& rng, const NameRules& rules) {
  std::string strBytes = rules.alphabet();
  std::shuffle(strBytes.begin(), strBytes.end(), rng);
  std::vector<std::string> vecPieces;
  for (size_t nAt = 0; nAt < strBytes.size();) {
    size_t nLength = 1 + pick(rng, 8);
    vecPieces.push_back(strBytes.substr(nAt, nLength));
    nAt += nLength;
  }
  return vecPieces;
}

GeneratedTree generateTree(Rng& rng, const NameRules& rules) {
  GeneratedTree tree;
  tree.entries["work/"] = "";
  std::vector<Folder> vecParents = {{"work/", 0}};
  std::set<std::string> setTaken;  // folder path + folded name
  std::vector<std::string> vecTour = alphabetTour(rng, rules);
  size_t nEntries = 200 + pick(rng, 200);
  for (size_t nMade = 0; nMade < nEntries; ++nMade) {
    const Folder parent = vecParents[pick(rng, vecParents.size())];
    std::string strName = nMade < vecTour.size() ? vecTour[nMade] : randomName(rng, rules);
    // A piece that is no valid name, or is taken, grows until it is.
    while (!rules.isValidName(strName) || setTaken.count(parent.strPath + rules.folded(strName))) {
      strName.push_back(static_cast<char>('a' + pick(rng, 26)));
    }
    setTaken.insert(parent.strPath + rules.folded(strName));
    tree.vecNames.push_back(strName);
    std::string strPath = parent.strPath + strName;
    if (pick(rng, 4) == 0) {
      tree.entries[strPath + "/"] = "";
      if (parent.nLevel + 1 < kMaxLevel) vecParents.push_back({strPath + "/", parent.nLevel + 1});
    } else {
      tree.entries[strPath] = randomBytes(rng, everyByte(), pick(rng, 49));
    }
  }
  return tree;
}

void materialize(const Tree& entries, e2e::TempTree& tree) {
  for (const auto& entry : entries) {
    if (entry.first.back() == '/') {
      tree.makeFolder(entry.first.substr(0, entry.first.size() - 1));
    } else {
      tree.writeFile(entry.first, entry.second);
    }
  }
}

// One byte of a pattern as the lexer reads it literally: letters and digits
// as they are, the operator characters after a backslash, and blanks and
// every other byte that is not printable ASCII as \xHH (a blank would be
// skipped, a raw tab would end the pattern on its script line).
std::string literalByte(unsigned char ch) {
  if (std::isalnum(ch)) return std::string(1, static_cast<char>(ch));
  if (std::string("()*+?|=.[\\$").find(static_cast<char>(ch)) != std::string::npos) {
    return std::string("\\") + static_cast<char>(ch);
  }
  if (ch > 0x20 && ch < 0x7F) return std::string(1, static_cast<char>(ch));
  char szHex[8];
  std::snprintf(szHex, sizeof szHex, "\\x%02x", ch);
  return szHex;
}

std::string literalText(const std::string& strText) {
  std::string strPattern;
  for (unsigned char ch : strText) strPattern += literalByte(ch);
  return strPattern;
}

// A bracketed set of the given bytes, each member written as \xHH.
std::string setOf(const std::string& strMembers) {
  std::string strSet = "[";
  for (unsigned char ch : strMembers) {
    char szHex[8];
    std::snprintf(szHex, sizeof szHex, "\\x%02x", ch);
    strSet += szHex;
  }
  return strSet + "]";
}

struct Rule {
  std::string strPattern;
  std::string strNewName;
};

// A new name that no entry of the tree has, so that no rename is one of an
// entry onto itself.
std::string freshNewName(Rng& rng, const NameRules& rules, const GeneratedTree& tree,
                         bool bOnCommandLine) {
  std::set<std::string> setNames;
  for (const std::string& strName : tree.vecNames) setNames.insert(rules.folded(strName));
  for (;;) {
    std::string strName = randomName(rng, rules);
    if (bOnCommandLine) strName.insert(pick(rng, strName.size() + 1), "\n");
    if (rules.isValidNewName(strName, bOnCommandLine) && !setNames.count(rules.folded(strName))) {
      return strName;
    }
  }
}

// Rules from the most particular to the broadest, since the first rule that
// matches an entry decides alone.
std::vector<Rule> makeRules(Rng& rng, const NameRules& rules, const GeneratedTree& tree) {
  auto anyName = [&]() -> const std::string& {
    return tree.vecNames[pick(rng, tree.vecNames.size())];
  };
  auto pieceOf = [&](const std::string& strName, size_t nLength) {
    nLength = std::min(nLength, strName.size());
    return strName.substr(pick(rng, strName.size() - nLength + 1), nLength);
  };
  // The random draws are made one per statement (or in a braced list, which
  // runs left to right), so that a seed makes the same rules whatever order
  // a compiler gives the operands of "+".
  std::string strWhole = anyName();
  std::string strEnds = anyName();
  std::string strOneByte = literalText(pieceOf(anyName(), 1));
  std::string strSmallSet = setOf(randomBytes(rng, rules.alphabet(), 3));
  std::vector<std::string> vecPatterns = {
      literalText(strWhole),
      literalText(pieceOf(anyName(), 3)),
      literalText(pieceOf(anyName(), 2)),
      literalByte(static_cast<unsigned char>(strEnds.front())) + ".*" +
          literalByte(static_cast<unsigned char>(strEnds.back())),
      setOf(randomBytes(rng, rules.alphabet(), 6)) + "+",
      "(" + strOneByte + "|" + strSmallSet + ")\\i",
  };
  std::vector<Rule> vecRules;
  for (const std::string& strPattern : vecPatterns) {
    vecRules.push_back({strPattern, freshNewName(rng, rules, tree, false)});
  }
  return vecRules;
}

// The entries that differ between two trees, at most twenty of them.
std::string differences(const Tree& mapExpected, const Tree& mapActual) {
  std::string strReport;
  int nShown = 0;
  auto note = [&](const std::string& strWhat, const std::string& strPath) {
    if (nShown++ < 20) strReport += "  " + strWhat + ": " + shown(strPath) + "\n";
  };
  for (const auto& entry : mapExpected) {
    auto itActual = mapActual.find(entry.first);
    if (itActual == mapActual.end()) {
      note("missing", entry.first);
    } else if (itActual->second != entry.second) {
      note("content differs", entry.first);
    }
  }
  for (const auto& entry : mapActual) {
    if (!mapExpected.count(entry.first)) note("unexpected", entry.first);
  }
  return strReport;
}

std::string describeRules(const std::vector<Rule>& vecRules) {
  std::string strText;
  for (const Rule& rule : vecRules) {
    strText += "  " + shown(rule.strPattern) + " -> " + shown(rule.strNewName) + "\n";
  }
  return strText;
}

unsigned firstSeed() {
  const char* pSeed = std::getenv("MORVANE_E2E_SEED");
  return pSeed != nullptr && *pSeed != '\0'
             ? static_cast<unsigned>(std::strtoul(pSeed, nullptr, 10))
             : 1;
}

// Renames the tree of one seed and runs its undo script; a failure names
// the seed, the rules and the entries that differ.
void roundTrip(unsigned nSeed) {
  Rng rng(nSeed);
  NameRules rules;
  GeneratedTree generated = generateTree(rng, rules);
  std::vector<Rule> vecRules = makeRules(rng, rules, generated);
  e2e::TempTree tree;
  materialize(generated.entries, tree);
  Tree mapBefore = run_e2e::entriesUnder(tree.read(), "work/");
  ASSERT_EQ(generated.entries, mapBefore)
      << "the tree of seed " << nSeed << " was not created as made";

  std::string strScript;
  for (const Rule& rule : vecRules) strScript += rule.strPattern + "\t" + rule.strNewName + "\n";
  tree.writeFile("rules.txt", strScript);
  std::vector<std::string> vecArgs = {
      "/Q", "/Y", "/R", "/F", "/D", "/B:work", "/U:" + run_e2e::undoScriptName(), "rules.txt"};
  if (!e2e::targetPlatform().bWindows) {
    // The one rule whose new name holds a line feed, for the names that do.
    Rule lineFeed = {"\\n", freshNewName(rng, rules, generated, true)};
    vecArgs.push_back("/E:" + lineFeed.strPattern);
    vecArgs.push_back("/T:" + lineFeed.strNewName);
    vecRules.insert(vecRules.begin(), lineFeed);
  }
  std::string strContext = "seed " + std::to_string(nSeed) + ", rules:\n" + describeRules(vecRules);

  e2e::RunResult result = e2e::runMorvane(vecArgs, tree.root(), 60);
  ASSERT_EQ(0, result.exitCode) << strContext << shown(result.err.substr(0, 2000));
  ASSERT_EQ(std::string::npos, result.err.find("WARNING"))
      << strContext << shown(result.err.substr(0, 2000));
  Tree mapRenamed = run_e2e::entriesUnder(tree.read(), "work/");
  size_t nGone = 0;
  for (const auto& entry : mapBefore) nGone += mapRenamed.count(entry.first) == 0 ? 1 : 0;
  ASSERT_GT(nGone, 0u) << strContext << "nothing was renamed";

  e2e::TempTree logFolder;
  std::string strLog = logFolder.hostPath("undo.log");
  int nStatus = run_e2e::runUndoScript(tree.root(), run_e2e::undoScriptName(), strLog);
  Tree mapAfter = run_e2e::entriesUnder(tree.read(), "work/");
  EXPECT_EQ(0, nStatus) << strContext << shown(e2e::readWholeFile(strLog).substr(0, 2000));
  EXPECT_TRUE(mapAfter == mapBefore) << strContext << "the undo script left a different tree:\n"
                                     << differences(mapBefore, mapAfter) << "undo output:\n"
                                     << shown(e2e::readWholeFile(strLog).substr(0, 2000));
}

TEST(UndoRoundTrip, EveryGeneratedTreeComesBackExactly) {
  unsigned nFirst = firstSeed();
  for (unsigned nSeed = nFirst; nSeed < nFirst + kTreeCount; ++nSeed) {
    SCOPED_TRACE("seed " + std::to_string(nSeed));
    roundTrip(nSeed);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
