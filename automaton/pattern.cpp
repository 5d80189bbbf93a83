// The pattern object: construction, compiling and definitions.
//
// Every MORA_Exception raised while reading a pattern or a definition is
// caught here and turned into a PatternError, so syntax errors never leave
// the library as exceptions. New tables replace the old ones only once they
// are complete; a failed compile leaves the pattern exactly as it was.
#include "automaton/pattern.h"

#include "automaton/set_sequence.h"
#include "automaton/state_table.h"
#include "pattern/mora_exception.h"

namespace {
const char kEmptyText[] = "";
}  // namespace

// The compiler always excludes the byte 0, whatever eos is: the tables end
// every walk there, and the scanner compares with eos only for its reports.
PatternScanner::PatternScanner(char eos)
    : eos(eos), matchStart(kEmptyText), cursor(kEmptyText), compiler(0), startTable(endTable) {}

PatternScanner::~PatternScanner() { destroyTables(startTable); }

PatternError PatternScanner::compile(const std::string& text) {
  PatternError defErr;
  try {
    installTables(compiler.compile(text));
    onDemand_ = false;
    factors_ = factorsOfTables(startTable);
    factorSearch_ = FactorSearch(factors_);
  } catch (MORA_Exception e) {
    defErr.location = 2;
    defErr.message = e.message;
    defErr.position = e.position;
  }
  return defErr;
}

// The new tables replace the old ones only once they are complete.
void PatternScanner::installTables(StateTable* pNewStart) {
  destroyTables(startTable);
  startTable = pNewStart;
  tablesReleased_ = false;
  summarise();
}

// A run of single-byte sets cannot fail to compile, and its summary and
// words come from the sets themselves. Anything else is compiled in full,
// since only the whole construction can tell whether it succeeds, and its
// tables are then dropped.
PatternError PatternScanner::compileOnDemand(const std::string& text) {
  std::vector<CharSet> vecSets;
  if (!readSetSequence(text, vecSets)) {
    PatternError defErr = compile(text);
    if (defErr.location != 0) return defErr;
    onDemand_ = true;
    demandSetSequence_.clear();
    demandNfaStart_ = compiler.lastParsed();
    releaseTables();
    return defErr;
  }
  destroyTables(startTable);
  startTable = endTable;
  summarisedStart_ = nullptr;
  summary_ = summariseSetSequence(vecSets);
  factors_ = factorsOfSetSequence(vecSets);
  factorSearch_ = FactorSearch(factors_);
  onDemand_ = true;
  tablesReleased_ = true;
  demandSetSequence_ = text;
  demandNfaStart_ = nullptr;
  return PatternError();
}

void PatternScanner::releaseTables() {
  if (!onDemand_ || tablesReleased_) return;
  destroyTables(startTable);
  startTable = endTable;
  summarisedStart_ = nullptr;
  tablesReleased_ = true;
}

// The summary's bytes hold for the rebuilt tables as they did for the first
// ones; only its pointers into the graph are worked out again.
void PatternScanner::buildReleasedTables() {
  if (demandNfaStart_ != nullptr) {
    installTables(compiler.rebuild(demandNfaStart_));
    return;
  }
  std::vector<CharSet> vecSets;
  readSetSequence(demandSetSequence_, vecSets);
  startTable = buildSetSequenceTables(vecSets);
  tablesReleased_ = false;
  summarisedStart_ = startTable;  // a chain has no looping table
}

// The parser sees name + "=" + expression; an error at or beyond the
// expression's first byte is reported relative to the expression.
PatternError PatternScanner::define(const std::string& name, const std::string& expression,
                                    int tag) {
  PatternError defErr;
  try {
    compiler.define(name, expression, tag);
  } catch (MORA_Exception e) {
    int nExpressionStart = static_cast<int>(name.size()) + 1;
    defErr.message = e.message;
    if (e.position >= nExpressionStart) {
      defErr.location = 2;
      defErr.position = e.position - nExpressionStart;
    } else {
      defErr.location = 1;
      defErr.position = e.position;
    }
  }
  return defErr;
}

void PatternScanner::undefine(const std::string& name) { compiler.undefine(name); }

void PatternScanner::listNames(std::list<std::string>& out) { compiler.listNames(out); }

Pattern::Pattern(char eos) : PatternScanner(eos), nextTag(0) {}

Pattern::~Pattern() = default;

PatternError Pattern::compile(const std::string& text) { return PatternScanner::compile(text); }

PatternError Pattern::define(const std::string& name, const std::string& expression) {
  int nTag = nextTag++;
  return PatternScanner::define(name, expression, nTag);
}
