// Pattern: the pattern library's public face.
//
// A user constructs a Pattern with the byte that ends its texts, compiles a
// pattern text into it, and runs findNext or matchAt over texts. Nothing
// thrown while reading a pattern leaves this class: syntax errors come back
// as a PatternError value, and a failed compile keeps whatever tables the
// pattern had before, so a pattern that never compiled simply matches
// nothing. Only exhaustion of memory and other foreign exceptions pass
// through.
//
// The split into an abstract PatternScanner and the concrete Pattern keeps
// scanning and compiling (which need nothing but a start table and a
// compiler) apart from the numbering of definitions, which is the one thing
// Pattern adds.
//
// Pattern objects own their parser and their tables alone and are therefore
// not copyable; an owner that is copied gives its copy a fresh Pattern.
//
// Texts end with the byte 0 whatever end-of-text byte the pattern was made
// with: the tables always stop a walk there. The eos byte only decides what
// the scans report as "end found" and where a search gives up; a search also
// gives up on the byte 0, so it never runs past a text's terminator.
#ifndef MORVANE_AUTOMATON_PATTERN_H_
#define MORVANE_AUTOMATON_PATTERN_H_

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "automaton/factor_search.h"
#include "automaton/literal_factors.h"
#include "automaton/pattern_compiler.h"
#include "automaton/table_summary.h"
#include "pattern/compile_interrupt.h"

struct NfaState;
struct StateTable;

// The outcome of compile and define. location 0: no error; 1: the error lies
// in the name part of a definition (the name or its equals sign); 2: it lies
// in the expression. position is a 0-based byte offset within that part.
struct PatternError {
  int location = 0;
  std::string message;
  int position = 0;
};

// The byte values one text holds. Gathered once per text, it lets many
// patterns rule themselves out for that text without scanning it.
class TextBytes {
 public:
  explicit TextBytes(const char* pText);
  const CharSet& bytes() const { return bytes_; }

 private:
  CharSet bytes_;
};

class PatternScanner {
 public:
  PatternScanner(const PatternScanner&) = delete;
  PatternScanner& operator=(const PatternScanner&) = delete;

  // Abstract by its destructor alone; the body still frees the tables.
  virtual ~PatternScanner() = 0;

  PatternError compile(const std::string& text);
  PatternError define(const std::string& name, const std::string& expression, int tag);
  void undefine(const std::string& name);
  void listNames(std::list<std::string>& out);

  // Compiles like compile, with the same result and the same answers
  // afterwards, for an owner of many patterns that scans only a few of
  // them: the tables are not kept once the compile has learnt what
  // mayMatch and literalFactors need (a run of single-byte sets never
  // builds them at all), and a scan builds them again when it needs them:
  // the first, or for a run of sets the fifth after the compile or release.
  PatternError compileOnDemand(const std::string& text);
  // Whether the tables are built now. A pattern compiled on demand holds
  // them from the scan that builds them until releaseTables.
  bool holdsTables() const { return !tablesReleased_; }
  // Drops the tables of a pattern compiled on demand, to be built again by
  // the next scan; any other pattern keeps its tables.
  void releaseTables();

  // Words with which every match begins, for the pattern the last
  // successful compile made (see literal_factors.h); unknown before any.
  // Worked out from the tables when first asked for, or at the latest
  // before the tables are released, so that an owner who never asks does
  // not pay for them.
  const LiteralFactors& literalFactors() const {
    if (!bFactorsKnown_) {
      factors_ = factorsOfTables(startTable);
      bFactorsKnown_ = true;
    }
    return factors_;
  }

  // The longest match beginning exactly at *pCur. On return *pCur is where
  // the walk ended (the end of the match on success), *nMatchLen the bytes
  // walked from the start, *bEosFound whether *pCur is on the end byte.
  bool matchAt(const char** pCur, int* nMatchLen, bool* bEosFound);

  // The first match at or after *pCur, longest at its starting position;
  // outputs as for matchAt. Gives up as soon as one failed attempt has
  // walked up to the end of the text.
  bool findNext(const char** pCur, int* nMatchLen, bool* bEosFound);

  // False only when findNext from the first byte of the text that
  // textBytes was gathered from is certain to fail: the text holds no byte
  // that can begin a match, or lacks a byte that every match contains. True
  // says nothing; the text must then be scanned.
  // Inline: the tool asks it of every rule for every name. Both tests are
  // branch-free, and & spares the branch between them.
  bool mayMatch(const TextBytes& textBytes) const {
    return !(summaryHolds() || tablesReleased_) ||
           (int{filterStartBytes_.intersects(textBytes.bytes())} &
            int{filterRequiredBytes_.isSubsetOf(textBytes.bytes())}) != 0;
  }

 protected:
  explicit PatternScanner(char eos);

  void setText(const char* p);
  bool longestMatch();

  const char eos;
  const char* matchStart;
  const char* cursor;
  PatternCompiler compiler;
  StateTable* startTable;  // owned, except for the shared tables

 private:
  bool finishScan(bool bMatched, const char** pCur, int* nMatchLen, bool* bEosFound);
  template <typename Restart>
  bool searchByStartBytes(const char** ppAttempt, const char** ppEnd, Restart restart) const;

  // What compile worked out about the tables it installed (see
  // table_summary.h). It holds only while startTable is still the table it
  // was derived from, summarisedStart_; tables put in place any other way
  // are scanned plainly and never ruled out.
  // Its start and required bytes, which mayMatch needs, hold for the
  // pattern as long as it stays compiled, also while a pattern compiled on
  // demand has given its tables back; the summary itself is kept beside the
  // start table, since every scan reads it first.
  void summarise();
  void setByteFilter(const CharSet& setStartBytes, const CharSet& setRequiredBytes);
  bool summaryHolds() const { return summarisedStart_ == startTable; }
  const StateTable* summarisedStart_ = nullptr;
  TableSummary summary_;
  CharSet filterStartBytes_;
  CharSet filterRequiredBytes_;
  mutable LiteralFactors factors_;
  mutable bool bFactorsKnown_ = true;  // the unknown words of no compile
  // The search for those words that lets findNext go on near them after a
  // failed attempt; made when a search first needs it (see wordSearch).
  mutable std::unique_ptr<FactorSearch> factorSearch_;
  const FactorSearch& wordSearch() const {
    if (factorSearch_ == nullptr) factorSearch_.reset(new FactorSearch(literalFactors()));
    return *factorSearch_;
  }

  void installTables(StateTable* pNewStart);

  // Patterns compiled on demand (see pattern.cpp). Each builds its tables
  // from its run of single-byte sets, or from the automaton its compile
  // parsed (owned by the parser, which keeps every automaton it ever made);
  // while it holds them it has a place in the process-wide budget of such
  // tables, and every scan marks it as used. A run of sets is searched over
  // the sets themselves for its first few scans and gets tables only if it
  // is scanned more often. Returns whether the scan may read the tables.
  bool prepareScan() {
    if (!onDemand_) return true;
    bScannedLately_ = true;
    return !tablesReleased_ || buildTablesOnDemand();
  }
  bool buildTablesOnDemand();
  void holdTables(size_t nTables);
  void leaveBudget();
  bool onDemand_ = false;
  bool tablesReleased_ = false;
  bool bScannedLately_ = false;
  std::vector<CharSet> demandSets_;
  int nScansOverSets_ = 0;
  const NfaState* demandNfaStart_ = nullptr;
  bool bInBudget_ = false;
  std::list<PatternScanner*>::iterator budgetEntry_;
  size_t heldTables_ = 0;
};

class Pattern : public PatternScanner {
 public:
  explicit Pattern(char eos);
  ~Pattern() override;

  PatternError compile(const std::string& text);

  // Defines name (dollar sign included) as expression under the next tag
  // number. The number is taken before the attempt, so failures use one too.
  PatternError define(const std::string& name, const std::string& expression);

 protected:
  int nextTag;
};

#endif  // MORVANE_AUTOMATON_PATTERN_H_
