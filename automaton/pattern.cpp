// The pattern object: construction, compiling and definitions.
//
// Every MORA_Exception raised while reading a pattern or a definition is
// caught here and turned into a PatternError, so syntax errors never leave
// the library as exceptions. New tables replace the old ones only once they
// are complete; a failed compile leaves the pattern exactly as it was.
#include "automaton/pattern.h"

#include <utility>
#include <vector>

#include "automaton/set_sequence.h"
#include "automaton/state_table.h"
#include "pattern/mora_exception.h"

namespace {
const char kEmptyText[] = "";
}  // namespace

// The compiler always excludes the byte 0, whatever eos is: the tables end
// every walk there, and the scanner compares with eos only for its reports.
PatternScanner::PatternScanner(char eos)
    : eos(eos),
      matchStart(kEmptyText),
      cursor(kEmptyText),
      compiler(0),
      startTable(endTable),
      pSummary_(&summaryOfNothing()),
      describedStart_(endTable) {}

PatternScanner::~PatternScanner() { destroyTables(startTable); }

PatternError PatternScanner::compile(const std::string& text) {
  PatternError defErr;
  try {
    installTables(compiler.compile(text));
  } catch (MORA_Exception e) {
    defErr.location = 2;
    defErr.message = e.message;
    defErr.position = e.position;
  }
  return defErr;
}

// The summary and the plan of the new tables are made before anything of
// the old pattern is given up: should memory run out on the way, the new
// tables are freed and the pattern stays exactly as it was.
void PatternScanner::installTables(StateTable* pNewStart) {
  std::unique_ptr<const PatternSummary> summary;
  SearchPlan plan;
  try {
    summary.reset(new PatternSummary(summariseTables(pNewStart)));
    plan = SearchPlan(*summary, eos);
  } catch (...) {
    destroyTables(pNewStart);
    throw;
  }
  destroyTables(startTable);
  startTable = pNewStart;
  describedStart_ = pNewStart;
  adoptSummary(std::move(summary));
  plan_ = std::move(plan);
  bPlanned_ = true;
  bOnDemand_ = false;
  tablesReleased_ = false;
  demandNfaStart_ = nullptr;
  nTablesHeld_ = 0;
}

void PatternScanner::adoptSummary(std::unique_ptr<const PatternSummary> summary) {
  summary_ = std::move(summary);
  pSummary_ = summary_.get();
}

// ---- Tables on demand ----------------------------------------------------
//
// A script of a hundred thousand rules would need gigabytes to keep every
// rule's tables, while a name is scanned by a handful of rules. The owner of
// such a list keeps a budget of tables and has the patterns it has not
// scanned lately give theirs back; a pattern builds them again should it be
// scanned once more. What the compile derived from the tables, the summary,
// stays: it holds nothing of them.

// A run of single-byte sets cannot fail to compile, and its summary comes
// from the sets. Anything else is compiled in full, since only the whole
// construction can tell whether it succeeds, and keeps its tables.
PatternError PatternScanner::compileOnDemand(const std::string& text) {
  std::vector<CharSet> vecSets;
  if (!readSetSequence(text, vecSets)) {
    PatternError defErr = compile(text);
    if (defErr.location == 0) {
      bOnDemand_ = true;
      demandNfaStart_ = compiler.lastParsed();
      nTablesHeld_ = compiler.lastTableCount();
    }
    return defErr;
  }
  std::unique_ptr<const PatternSummary> summary(new PatternSummary(summariseChain(std::move(vecSets))));
  destroyTables(startTable);
  startTable = endTable;
  describedStart_ = endTable;
  adoptSummary(std::move(summary));
  plan_ = SearchPlan();
  bPlanned_ = false;
  bOnDemand_ = true;
  tablesReleased_ = true;
  nScansOverSets_ = 0;
  demandNfaStart_ = nullptr;
  nTablesHeld_ = 0;
  return PatternError();
}

void PatternScanner::releaseTables() {
  if (!bOnDemand_ || tablesReleased_) return;
  if (demandNfaStart_ == nullptr) {
    destroySetSequenceTables(startTable, summary_->chain);
    nScansOverSets_ = 0;
  } else {
    destroyTables(startTable);
  }
  startTable = endTable;
  describedStart_ = endTable;
  tablesReleased_ = true;
  nTablesHeld_ = 0;
}

// A chain's first scans read its sets (a rule of a mapping script is often
// scanned once in the whole run, and its tables would cost far more than
// that scan); its tables come when it is scanned more often, with its plan
// the first time.
bool PatternScanner::buildTablesOnDemand() {
  if (demandNfaStart_ == nullptr && nScansOverSets_ < kScansOverSets) {
    ++nScansOverSets_;
    return false;
  }
  if (!bPlanned_) {
    plan_ = SearchPlan(*summary_, eos);
    bPlanned_ = true;
  }
  if (demandNfaStart_ != nullptr) {
    startTable = compiler.rebuild(demandNfaStart_);
    nTablesHeld_ = compiler.lastTableCount();
  } else {
    startTable = buildSetSequenceTables(summary_->chain);
    nTablesHeld_ = liveLength(summary_->chain) + 2;
  }
  describedStart_ = startTable;
  tablesReleased_ = false;
  return true;
}

const StartWords& PatternScanner::startWords() const {
  static const StartWords unknown;
  return summaryHolds() ? pSummary_->words : unknown;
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
