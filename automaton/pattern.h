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
//
// What a pattern derives from its tables, its summary and its search plan,
// lives apart from it and is made once per compile, so that a pattern that
// a rule list holds by the hundred thousand stays small.
#ifndef MORVANE_AUTOMATON_PATTERN_H_
#define MORVANE_AUTOMATON_PATTERN_H_

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "automaton/pattern_compiler.h"
#include "automaton/pattern_summary.h"
#include "automaton/search_plan.h"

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
  // them and so wants to keep only a few patterns' tables (see
  // releaseTables). A run of single-byte sets (set_sequence.h) builds no
  // tables at all: its first kScansOverSets scans are made over its sets,
  // and the one after builds its tables. Anything else is compiled in full
  // and keeps its tables until they are released.
  PatternError compileOnDemand(const std::string& text);
  static constexpr int kScansOverSets = 4;
  // The tables a pattern compiled on demand holds now, which releaseTables
  // would give back; 0 for every other pattern.
  size_t tablesHeld() const { return nTablesHeld_; }
  // Gives back the tables of a pattern compiled on demand, to be built
  // again by its next scan; any other pattern keeps its tables.
  void releaseTables();

  // The words with which every match begins (pattern_summary.h), for the
  // pattern the last successful compile made: known and empty for a
  // pattern that never compiled, unknown for tables put in place by other
  // means.
  const StartWords& startWords() const;

  // The longest match beginning exactly at *pCur. On return *pCur is where
  // the walk ended (the end of the match on success), *nMatchLen the bytes
  // walked from the start, *bEosFound whether *pCur is on the end byte.
  bool matchAt(const char** pCur, int* nMatchLen, bool* bEosFound);

  // The first match at or after *pCur, longest at its starting position;
  // outputs as for matchAt. Gives up as soon as one failed attempt has
  // walked up to the end of the text.
  // Both scans allocate nothing, except that a pattern compiled on demand
  // may build its tables here: exhaustion of memory is the one way a scan
  // can fail.
  bool findNext(const char** pCur, int* nMatchLen, bool* bEosFound);

  // False only when findNext from the first byte of the text that
  // textBytes was gathered from is certain to fail (see
  // PatternSummary::mayMatch); also for a pattern that never compiled.
  // True says nothing; the text must then be scanned. Inline: the tool
  // asks it of many rules for every name.
  bool mayMatch(const TextBytes& textBytes) const {
    return !summaryHolds() || pSummary_->mayMatch(textBytes.bytes());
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

  // What compile learnt of the tables it installed, and how findNext
  // searches them. Both hold only while startTable is still the table they
  // describe, describedStart_ (endTable while tables are given back, as
  // before the first compile): tables put in place any other way are
  // scanned plainly and never ruled out.
  bool summaryHolds() const { return describedStart_ == startTable; }
  void installTables(StateTable* pNewStart);
  void adoptSummary(std::unique_ptr<const PatternSummary> summary);
  std::unique_ptr<const PatternSummary> summary_;  // null before the first compile
  const PatternSummary* pSummary_;  // summary_, or summaryOfNothing() before it
  SearchPlan plan_;
  const StateTable* describedStart_;

  // Patterns compiled on demand (see pattern.cpp). A chain of sets keeps
  // its sets in its summary; anything else rebuilds its tables from the
  // automaton its compile parsed (owned by the parser, which keeps every
  // automaton it ever made). Returns whether the scan may read the tables.
  bool prepareScan() { return !tablesReleased_ || buildTablesOnDemand(); }
  bool buildTablesOnDemand();
  const NfaState* demandNfaStart_ = nullptr;
  size_t nTablesHeld_ = 0;
  bool bOnDemand_ = false;
  bool tablesReleased_ = false;
  bool bPlanned_ = false;  // plan_ made for the summary
  uint8_t nScansOverSets_ = 0;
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
