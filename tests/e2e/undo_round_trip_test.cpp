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
//   folder differ in more than letter case (of any letter wine folds, the
//   accented ones too). Of the bytes above 127, those are taken whose
//   character in the ANSI code page exists in the console's OEM code page as
//   well: the program holds names in the ANSI code page, the command
//   interpreter reads the batch file in the OEM one, and the program writes
//   each name of its undo script in the latter. A character the OEM code page
//   lacks cannot be written into a batch file at all, so such a name is left
//   out; its move back would fail, visibly. Both code pages are read from the
//   wine prefix's registry, where wine records what GetACP and GetOEMCP
//   report (1252 and 437 in a default prefix, where 54 of the 128 bytes
//   stay in: 0x83, 0xA0-0xA3, 0xA5, 0xAA-0xAC, 0xB0-0xB2, 0xB5, 0xB7,
//   0xBA-0xBD, 0xBF, 0xC4-0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xDF-0xE2, 0xE4-0xEF,
//   0xF1-0xF4, 0xF6, 0xF7, 0xF9-0xFC, 0xFF; the euro sign, the typographic
//   quotes and dashes, most capitals with accents and the five bytes 1252
//   leaves undefined are out), and iconv converts between them exactly as the
//   platform layer does through UTF-16, with no look-alikes. Wine keeps names
//   on the host in UTF-8, so the trees are made and compared there in UTF-8,
//   and in the ANSI bytes the program sees everywhere else.
//
// MORVANE_E2E_SEED, when set, replaces the first seed, to try other trees.
#include <gtest/gtest.h>
#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <array>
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

// Text converted from one code page to another by iconv, with no
// transliteration asked for; false when some byte is no character of the
// source or some character has no form of its own in the target.
bool convertText(const std::string& strText, const std::string& strFrom, const std::string& strTo,
                 std::string* pOut) {
  iconv_t hConverter = iconv_open(strTo.c_str(), strFrom.c_str());
  if (hConverter == reinterpret_cast<iconv_t>(-1)) return false;
  std::string strIn = strText;
  char* pIn = &strIn[0];
  size_t nInLeft = strIn.size();
  std::string strOut(strIn.size() * 4 + 4, '\0');
  char* pOutAt = &strOut[0];
  size_t nOutLeft = strOut.size();
  bool bDone = iconv(hConverter, &pIn, &nInLeft, &pOutAt, &nOutLeft) != static_cast<size_t>(-1) &&
               nInLeft == 0;
  iconv_close(hConverter);
  if (!bDone) return false;
  strOut.resize(strOut.size() - nOutLeft);
  *pOut = strOut;
  return true;
}

// The Windows program's code pages under wine, read once from the prefix:
// the ANSI one in which it holds names, and the OEM one in which the command
// interpreter reads its batch file. 0 when they cannot be read.
struct CodePages {
  int nAnsi = 0;
  int nOem = 0;
};

int registryNumber(const std::string& strQuery, const std::string& strValue) {
  size_t nAt = strQuery.find("\n    " + strValue + " ");
  if (nAt == std::string::npos) return 0;
  size_t nNumber = strQuery.find_first_of("0123456789", nAt + strValue.size() + 5);
  return nNumber == std::string::npos ? 0 : std::atoi(strQuery.c_str() + nNumber);
}

const CodePages& windowsCodePages() {
  static const CodePages pages = [] {
    e2e::TempTree folder;
    std::string strLog = folder.hostPath("code-pages.txt");
    run_e2e::runInTree(folder.root(),
                       "reg query 'HKLM\\System\\CurrentControlSet\\Control\\Nls\\CodePage'",
                       strLog);
    std::string strQuery = e2e::readWholeFile(strLog);
    return CodePages{registryNumber(strQuery, "ACP"), registryNumber(strQuery, "OEMCP")};
  }();
  return pages;
}

std::string iconvName(int nCodePage) { return "CP" + std::to_string(nCodePage); }

// The code point of a text of one UTF-8 character.
char32_t codePointOf(const std::string& strUtf8) {
  unsigned char chLead = static_cast<unsigned char>(strUtf8[0]);
  if (chLead < 0x80) return chLead;
  int nTrail = chLead >= 0xF0 ? 3 : chLead >= 0xE0 ? 2 : 1;
  char32_t nPoint = chLead & (0x3F >> nTrail);
  for (int n = 1; n <= nTrail; ++n) nPoint = (nPoint << 6) | (strUtf8[n] & 0x3F);
  return nPoint;
}

// What a name may be on the target platform, and how it is spelt on the
// host: as the program's ANSI bytes natively, in UTF-8 under wine.
class NameRules {
 public:
  NameRules() : bWindows_(e2e::targetPlatform().bWindows) {
    for (int nByte = 1; nByte < 256; ++nByte) {
      // Plain toupper changes only ASCII letters; the bytes above 127 get
      // theirs with the code pages.
      arrFold_[nByte] = static_cast<char32_t>(std::toupper(nByte));
      if (allowedByte(static_cast<unsigned char>(nByte)))
        strAlphabet_.push_back(static_cast<char>(nByte));
    }
    if (bWindows_) addCodePageBytes();
  }

  const std::string& alphabet() const { return strAlphabet_; }

  size_t longNameLength() const { return bWindows_ ? 40 : 255; }

  // The key under which the folder tells names apart: on Windows the upper
  // case of every letter, accented ones included.
  std::string folded(const std::string& strName) const {
    if (!bWindows_) return strName;
    std::string strKey;
    for (unsigned char ch : strName) {
      char32_t nPoint = arrFold_[ch];
      strKey.append(reinterpret_cast<const char*>(&nPoint), sizeof nPoint);
    }
    return strKey;
  }

  // A name, path or tree as the host's file system holds it.
  std::string hostText(const std::string& strAnsi) const {
    std::string strHost;
    if (!bWindows_ || !convertText(strAnsi, iconvName(codePages().nAnsi), "UTF-8", &strHost)) {
      return strAnsi;
    }
    return strHost;
  }
  Tree hostTree(const Tree& mapAnsi) const {
    Tree mapHost;
    for (const auto& entry : mapAnsi) mapHost[hostText(entry.first)] = entry.second;
    return mapHost;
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
  static const CodePages& codePages() { return windowsCodePages(); }

  bool allowedByte(unsigned char ch) const {
    if (!bWindows_) return ch != '/';
    return ch >= 0x20 && ch <= 0x7F &&
           std::string("\\/:*?\"<>|").find(static_cast<char>(ch)) == std::string::npos;
  }

  // The bytes above 127 whose ANSI character the OEM code page has too (no
  // C1 control character among them), each with the upper case that wine
  // compares names under.
  void addCodePageBytes() {
    locale_t hUtf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    for (int nByte = 0x80; nByte < 0x100; ++nByte) {
      std::string strUtf8;
      std::string strOem;
      if (!convertText(std::string(1, static_cast<char>(nByte)), iconvName(codePages().nAnsi),
                       "UTF-8", &strUtf8) ||
          !convertText(strUtf8, "UTF-8", iconvName(codePages().nOem), &strOem)) {
        continue;
      }
      char32_t nPoint = codePointOf(strUtf8);
      if (nPoint < 0xA0) continue;
      strAlphabet_.push_back(static_cast<char>(nByte));
      arrFold_[nByte] = hUtf8 != static_cast<locale_t>(nullptr)
                            ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(nPoint), hUtf8))
                            : nPoint;
    }
    if (hUtf8 != static_cast<locale_t>(nullptr)) freelocale(hUtf8);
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
  std::array<char32_t, 256> arrFold_ = {};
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
  Tree mapMade = rules.hostTree(generated.entries);
  materialize(mapMade, tree);
  Tree mapBefore = run_e2e::entriesUnder(tree.read(), "work/");
  ASSERT_EQ(mapMade, mapBefore)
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
  if (e2e::targetPlatform().bWindows) {
    const CodePages& pages = windowsCodePages();
    std::string strProbe;
    ASSERT_TRUE(pages.nAnsi != 0 && pages.nOem != 0) << "the wine prefix names no code pages";
    ASSERT_TRUE(convertText("a", iconvName(pages.nAnsi), iconvName(pages.nOem), &strProbe))
        << "iconv knows code page " << pages.nAnsi << " or " << pages.nOem << " not";
    NameRules rules;
    const std::string& strAlphabet = rules.alphabet();
    size_t nUpper = std::count_if(strAlphabet.begin(), strAlphabet.end(),
                                  [](char ch) { return static_cast<unsigned char>(ch) > 0x7F; });
    std::printf("code pages %d (ANSI) and %d (OEM): %zu bytes above 127 in names\n", pages.nAnsi,
                pages.nOem, nUpper);
  }
  unsigned nFirst = firstSeed();
  for (unsigned nSeed = nFirst; nSeed < nFirst + kTreeCount; ++nSeed) {
    SCOPED_TRACE("seed " + std::to_string(nSeed));
    roundTrip(nSeed);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
