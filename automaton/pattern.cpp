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
    : eos(eos), matchStart(kEmptyText), cursor(kEmptyText), compiler(0), startTable(endTable) {}

PatternScanner::~PatternScanner() {
  leaveBudget();
  destroyTables(startTable);
}

PatternError PatternScanner::compile(const std::string& text) {
  PatternError defErr;
  try {
    StateTable* pNewStart = compiler.compile(text);
    leaveBudget();
    onDemand_ = false;
    installTables(pNewStart);
    bFactorsKnown_ = false;
    factorSearch_.reset();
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

// ---- Tables on demand --------------------------------------------------
//
// A script of a hundred thousand rules would need gigabytes to keep every
// rule's tables, while a name is scanned by a handful of rules. Patterns
// compiled on demand therefore share one budget of tables. When it is
// exceeded, holders give their tables back in the order of a clock: a hand
// goes round the holders, passing over (and unmarking) those scanned since
// it last came by, and releasing the first that was not; a released pattern
// builds its tables again should it be scanned once more. Rules scanned for
// every name thus keep their tables, and rules that serve one name in the
// whole run give theirs back soon after. Marking a scan is one store, which
// matters for the lone rule that is scanned for every name of a run.

namespace {

// About 16 MiB of 2 KiB tables: room for the tables of hundreds of rules
// that are scanned for every name.
constexpr size_t kMaxTablesOnDemand = 8192;

// Scans a chain makes over its sets before it builds its tables: enough for
// a rule that serves a name or two, few enough that a rule scanned for every
// name soon walks tables, with their faster skips.
constexpr int kScansOverSets = 4;

struct TableHolders {
  std::list<PatternScanner*> list;
  std::list<PatternScanner*>::iterator itHand = list.end();
  size_t nTables = 0;
};

TableHolders& tableHolders() {
  static TableHolders holders;
  return holders;
}

}  // namespace

// A run of single-byte sets cannot fail to compile, and its summary and
// words come from the sets themselves. Anything else is compiled in full,
// since only the whole construction can tell whether it succeeds, and keeps
// its tables until the budget takes them.
PatternError PatternScanner::compileOnDemand(const std::string& text) {
  std::vector<CharSet> vecSets;
  if (!readSetSequence(text, vecSets)) {
    PatternError defErr = compile(text);
    if (defErr.location != 0) return defErr;
    onDemand_ = true;
    demandSets_.clear();
    demandNfaStart_ = compiler.lastParsed();
    holdTables(compiler.lastTableCount());
    return defErr;
  }
  leaveBudget();
  destroyTables(startTable);
  startTable = endTable;
  summarisedStart_ = nullptr;
  setByteFilter(vecSets.front(), requiredBytesOfSetSequence(vecSets));
  factors_ = factorsOfSetSequence(vecSets);
  bFactorsKnown_ = true;
  factorSearch_.reset();
  onDemand_ = true;
  tablesReleased_ = true;
  demandSets_ = std::move(vecSets);
  demandSets_.shrink_to_fit();
  nScansOverSets_ = 0;
  demandNfaStart_ = nullptr;
  return PatternError();
}

void PatternScanner::releaseTables() {
  if (!onDemand_ || tablesReleased_) return;
  literalFactors();  // they cannot be worked out without the tables
  leaveBudget();
  if (demandNfaStart_ == nullptr) {
    destroySetSequenceTables(startTable, demandSets_);
    nScansOverSets_ = 0;
  } else {
    destroyTables(startTable);
  }
  startTable = endTable;
  summarisedStart_ = nullptr;
  tablesReleased_ = true;
}

// A chain's first scans read its sets (a rule of a mapping script is often
// scanned once in the whole run, and its tables would cost far more than
// that scan); the tables come when it is scanned more often, or again after
// they were released. They come back together with their summary; a
// chain's summary is worked out from its sets, which is cheaper than from
// its tables.
bool PatternScanner::buildTablesOnDemand() {
  if (demandNfaStart_ != nullptr) {
    installTables(compiler.rebuild(demandNfaStart_));
    holdTables(compiler.lastTableCount());
    return true;
  }
  if (nScansOverSets_ < kScansOverSets) {
    ++nScansOverSets_;
    return false;
  }
  startTable = buildSetSequenceTables(demandSets_);
  tablesReleased_ = false;
  summary_ = summariseSetSequence(demandSets_, eos);
  summarisedStart_ = startTable;  // a chain has no looping table
  holdTables(demandSets_.size() + 2);
  return true;
}

// Enters this pattern as a holder of nTables tables, just behind the hand
// (the last place it comes to), and lets the hand release others until the
// budget is kept or this pattern is the only holder left.
void PatternScanner::holdTables(size_t nTables) {
  TableHolders& holders = tableHolders();
  budgetEntry_ = holders.list.insert(holders.itHand, this);
  bInBudget_ = true;
  bScannedLately_ = true;
  heldTables_ = nTables;
  holders.nTables += nTables;
  while (holders.nTables > kMaxTablesOnDemand && holders.list.size() > 1) {
    if (holders.itHand == holders.list.end()) holders.itHand = holders.list.begin();
    PatternScanner* pHolder = *holders.itHand;
    if (pHolder == this || pHolder->bScannedLately_) {
      pHolder->bScannedLately_ = pHolder == this;
      ++holders.itHand;
    } else {
      pHolder->releaseTables();  // moves the hand past it
    }
  }
}

void PatternScanner::leaveBudget() {
  if (!bInBudget_) return;
  TableHolders& holders = tableHolders();
  if (holders.itHand == budgetEntry_) ++holders.itHand;
  holders.list.erase(budgetEntry_);
  holders.nTables -= heldTables_;
  bInBudget_ = false;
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
