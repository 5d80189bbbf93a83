// Differential test: the compiled tables against a plain simulation.
//
// The reference (tests/support/nfa_search_reference.h) runs the same search
// rules (longest match at a position, skip, restart one byte after a failed
// attempt, give up once a failed walk reached the end) directly over sets of
// NFA states, with no classes, no deterministic states and no tables. Random automata and
// random pattern texts are scanned both ways over random names; every output
// of findNext and matchAt must agree.
//
// MORVANE_DIFFERENTIAL_PAIRS sets the number of pattern and name pairs
// (default 100000, 20000 in a sanitized build; half from hand-made automata,
// half from pattern texts),
// MORVANE_DIFFERENTIAL_SEED the seed, so a failure can be replayed, and
// MORVANE_VECTOR_SEARCH=off runs the searches without their vector path.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "automaton/pattern.h"
#include "hand_nfa.h"
#include "pattern/ascii_case.h"
#include "pattern/pattern_parser.h"
#include "table_scanner.h"
#include "tests/support/nfa_search_reference.h"
#include "tests/support/vector_search_setting.h"

namespace {

class Generator {
 public:
  explicit Generator(uint32_t nSeed) : rng_(nSeed) {}

  unsigned below(unsigned nBound) { return static_cast<unsigned>(rng_() % nBound); }
  bool chance(unsigned nPercent) { return below(100) < nPercent; }

  // Mostly short names; one in ten runs past the 64 bytes that a block
  // test reads at once, so that searches cross from block to block.
  std::string name() {
    static const char kBytes[] = "abcAx\xE9";
    std::string strName;
    for (unsigned n = below(chance(10) ? 150 : 11); n > 0; --n) {
      strName += kBytes[below(sizeof kBytes - 1)];
    }
    return strName;
  }

  // Up to seven states over a, b, c, A and a high byte, with cycles, shared
  // targets, empty transition sets and tags.
  NfaState* automaton(HandNfa& nfa) {
    unsigned nStates = 1 + below(7);
    for (unsigned i = 0; i < nStates; ++i) {
      nfa.state(chance(30), chance(50) ? kNoTag : static_cast<int>(below(4)));
    }
    static const unsigned char kAlphabet[] = {'a', 'b', 'c', 'A', 0xE9};
    for (unsigned i = 0; i < nStates; ++i) {
      for (unsigned n = below(4); n > 0; --n) {
        CharSet setBytes;
        for (unsigned char nByte : kAlphabet) {
          if (chance(35)) setBytes.set(nByte);
        }
        HandNfa::edge(nfa.at(i), setBytes, nfa.at(below(nStates)));
      }
    }
    return nfa.at(0);
  }

  // A fifth of the patterns are plain runs of sets, which compile takes a
  // road of its own for; some of their sets stand in a group under \i.
  std::string pattern(int nDepth = 0) {
    if (nDepth == 0 && chance(20)) return plainRun();
    std::string strText = sequence(nDepth);
    while (nDepth < 3 && chance(20)) strText += "|" + sequence(nDepth);
    return strText;
  }

 private:
  std::string plainRun() {
    static const char* const kSets[] = {"a", "b", "A", ".", "[ab]", "[^a]", "\\xE9", "[]", "\\0"};
    std::string strText;
    for (unsigned n = 1 + below(4); n > 0; --n) {
      std::string strSet = kSets[below(chance(5) ? 9 : 7)];
      strText += chance(15) ? "(" + strSet + "A)\\i" : strSet;
    }
    return strText;
  }

  std::string sequence(int nDepth) {
    std::string strText = element(nDepth);
    while (chance(45)) strText += element(nDepth);
    return strText;
  }

  std::string element(int nDepth) {
    static const char* const kPrimaries[] = {"a", "b", "c", "A", ".", "[ab]", "[^a]", "[a-c]",
                                             "\xE9", "[]"};
    std::string strText = nDepth < 3 && chance(20) ? "(" + pattern(nDepth + 1) + ")"
                                                   : kPrimaries[below(10)];
    static const char* const kPostfixes[] = {"*", "+", "?", "\\i"};
    if (chance(35)) strText += kPostfixes[below(4)];
    return strText;
  }

  std::mt19937 rng_;
};

long settingFromEnvironment(const char* strVariable, long nDefault) {
  const char* strValue = std::getenv(strVariable);
  return strValue != nullptr && *strValue != '\0' ? std::atol(strValue) : nDefault;
}

const long kNamesPerPattern = 5;
// Each of the two tests takes half of the pairs. A sanitized build runs a
// fifth of the default: its job there is to watch the memory accesses of
// compiling and scanning, which 20 000 pairs exercise as well as 100 000,
// and the full count would cost it half a minute; the native run keeps the
// full count that looks for disagreements.
const long kDefaultPairs = std::getenv("MORVANE_SANITIZED") != nullptr ? 20000 : 100000;
const long kPairsPerTest = settingFromEnvironment("MORVANE_DIFFERENTIAL_PAIRS", kDefaultPairs) / 2;
const uint32_t kSeed = static_cast<uint32_t>(settingFromEnvironment("MORVANE_DIFFERENTIAL_SEED", 5));
const bool kVectorSearch = applyVectorSearchSetting();

// Every match must begin with one of the pattern's words (pattern_summary.h).
bool beginsWithFactor(const StartWords& factors, const std::string& strText) {
  if (!factors.bKnown) return true;
  for (const std::string& strWord : factors.strings) {
    if (strWord.size() > strText.size()) continue;
    size_t i = 0;
    while (i < strWord.size() &&
           strWord[i] == static_cast<char>(factors.bCaseFolded
                                               ? toLowerAscii(static_cast<unsigned char>(strText[i]))
                                               : strText[i])) {
      ++i;
    }
    if (i == strWord.size()) return true;
  }
  return false;
}

// Compares findNext from the start, findNext resumed after the first
// result, and matchAt at a random offset.
void compareScans(PatternScanner& scanner, const NfaReference& reference, Generator& gen,
                  const std::string& strWhat, long* pnDisagreements,
                  const StartWords* pFactors = nullptr) {
  for (long n = 0; n < kNamesPerPattern; ++n) {
    std::string strName = gen.name();
    const char* pText = strName.c_str();
    long nAt = static_cast<long>(gen.below(static_cast<unsigned>(strName.size()) + 1));
    ScanOutcome expected[3];
    expected[0] = reference.findNext(strName, 0);
    expected[1] = reference.findNext(strName, expected[0].nCur);
    expected[2] = reference.matchAt(strName, nAt);

    ScanOutcome actual[3];
    long vecFrom[3] = {0, expected[0].nCur, nAt};
    for (int i = 0; i < 3; ++i) {
      const char* pCur = pText + vecFrom[i];
      ScanOutcome& result = actual[i];
      result.bMatched = i < 2 ? scanner.findNext(&pCur, &result.nMatchLen, &result.bEosFound)
                              : scanner.matchAt(&pCur, &result.nMatchLen, &result.bEosFound);
      result.nCur = pCur - pText;
    }
    if (expected[0].bMatched &&
        !beginsWithFactor(pFactors == nullptr ? StartWords() : *pFactors,
                          strName.substr(expected[0].nCur - expected[0].nMatchLen))) {
      ADD_FAILURE() << strWhat << " name \"" << strName << "\": the match begins with no word";
    }
    for (int i = 0; i < 3; ++i) {
      if (actual[i] == expected[i]) continue;
      if (++*pnDisagreements <= 5) {
        ADD_FAILURE() << strWhat << " name \"" << strName << "\" scan " << i << " from "
                      << vecFrom[i] << ": tables " << actual[i] << ", reference " << expected[i];
      }
    }
  }
}

std::string describeAutomaton(const HandNfa& nfa) {
  std::ostringstream os;
  for (size_t i = 0; i < nfa.size(); ++i) {
    const NfaState* pState = nfa.at(i);
    os << " s" << i << (pState->accepting ? "!" : "") << "[";
    for (const NfaTransition& transition : pState->transitions) {
      std::string strBytes;
      for (unsigned nByte = 1; nByte < 256; ++nByte) {
        if (transition.set.test(nByte)) strBytes += static_cast<char>(nByte);
      }
      os << "{" << strBytes << "}->s" << transition.target->id << " ";
    }
    os << "]";
  }
  return os.str();
}

TEST(Differential, TablesAgreeWithNfaSimulationOnRandomAutomata) {
  Generator gen(kSeed);
  long nDisagreements = 0;
  TableScanner scanner;
  for (long nDone = 0; nDone < kPairsPerTest; nDone += kNamesPerPattern) {
    HandNfa nfa;
    NfaState* pStart = gen.automaton(nfa);
    scanner.adoptTablesOf(pStart);
    compareScans(scanner, NfaReference(pStart), gen,
                 "seed " + std::to_string(kSeed) + (kVectorSearch ? "" : " bytewise") + " automaton" + describeAutomaton(nfa),
                 &nDisagreements);
  }
  EXPECT_EQ(nDisagreements, 0);
}

TEST(Differential, CompiledPatternsAgreeWithNfaSimulationOnRandomTexts) {
  Generator gen(kSeed + 1);
  long nDisagreements = 0;
  long nTooComplex = 0;
  PatternParser parser(0);  // the reference's automata; one parser keeps them all
  for (long nDone = 0; nDone < kPairsPerTest; nDone += kNamesPerPattern) {
    std::string strPattern = gen.pattern();
    Pattern pattern(0);
    // Half are compiled on demand, and drop their tables between two names.
    bool bOnDemand = gen.chance(50);
    PatternError error = bOnDemand ? pattern.compileOnDemand(strPattern) : pattern.compile(strPattern);
    // A few generated patterns rightly pass the automaton's size bound.
    if (error.message == "pattern too complex") {
      ++nTooComplex;
      continue;
    }
    ASSERT_EQ(error.location, 0) << "generated \"" << strPattern << "\": " << error.message;
    const NfaState* pStart = parser.parse(strPattern);
    std::string strWhat = "seed " + std::to_string(kSeed) + (kVectorSearch ? "" : " bytewise") + (bOnDemand ? " on demand" : "") +
                          " pattern \"" + strPattern + "\"";
    for (int nRound = 0; nRound < 2; ++nRound) {
      compareScans(pattern, NfaReference(pStart), gen, strWhat, &nDisagreements,
                   &pattern.startWords());
      pattern.releaseTables();
    }
  }
  EXPECT_EQ(nDisagreements, 0);
  EXPECT_LT(nTooComplex * 100, kPairsPerTest / kNamesPerPattern) << "most patterns were refused";
}

}  // namespace
