// The pattern object: construction, compiling and definitions.
//
// Every MORA_Exception raised while reading a pattern or a definition is
// caught here and turned into a PatternError, so syntax errors never leave
// the library as exceptions. New tables replace the old ones only once they
// are complete; a failed compile leaves the pattern exactly as it was.
#include "automaton/pattern.h"

#include <set>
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
    factors_ = factorsOfTables(startTable);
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
// compiled on demand therefore share one budget of tables: those that hold
// tables are kept in order of their last scan, and when the budget is
// exceeded the least recently scanned drop theirs, to build them again
// should they be scanned once more. Rules that are scanned for every name
// thus keep their tables, and rules that serve one name in the whole run
// give theirs back soon after.

namespace {

// About 16 MiB of 2 KiB tables: room for the tables of hundreds of rules
// that are scanned for every name.
constexpr size_t kMaxTablesOnDemand = 8192;

struct TableHolders {
  std::list<PatternScanner*> list;  // most recently scanned first
  size_t nTables = 0;
};

TableHolders& tableHolders() {
  static TableHolders holders;
  return holders;
}

size_t countTables(StateTable* pStart) {
  std::set<StateTable*> setTables;
  collectTables(pStart, setTables);
  return setTables.size();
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
    demandSetSequence_.clear();
    demandNfaStart_ = compiler.lastParsed();
    holdTables(countTables(startTable));
    return defErr;
  }
  leaveBudget();
  destroyTables(startTable);
  startTable = endTable;
  summarisedStart_ = nullptr;
  summary_ = summariseSetSequence(vecSets);
  factors_ = factorsOfSetSequence(vecSets);
  onDemand_ = true;
  tablesReleased_ = true;
  demandSetSequence_ = text;
  demandNfaStart_ = nullptr;
  return PatternError();
}

void PatternScanner::releaseTables() {
  if (!onDemand_ || tablesReleased_) return;
  leaveBudget();
  if (demandNfaStart_ == nullptr) {
    std::vector<CharSet> vecSets;
    readSetSequence(demandSetSequence_, vecSets);
    destroySetSequenceTables(startTable, vecSets);
  } else {
    destroyTables(startTable);
  }
  startTable = endTable;
  summarisedStart_ = nullptr;
  tablesReleased_ = true;
}

// Before every scan of a pattern compiled on demand: its tables are built
// if need be, and it becomes the most recently scanned.
void PatternScanner::prepareTablesOnDemand() {
  if (!tablesReleased_) {
    std::list<PatternScanner*>& listHolders = tableHolders().list;
    listHolders.splice(listHolders.begin(), listHolders, budgetEntry_);
    return;
  }
  // The summary's bytes hold for the rebuilt tables as they did for the
  // first ones; only its pointers into the graph are worked out again.
  if (demandNfaStart_ != nullptr) {
    installTables(compiler.rebuild(demandNfaStart_));
    holdTables(countTables(startTable));
    return;
  }
  std::vector<CharSet> vecSets;
  readSetSequence(demandSetSequence_, vecSets);
  startTable = buildSetSequenceTables(vecSets);
  tablesReleased_ = false;
  summarisedStart_ = startTable;  // a chain has no looping table
  holdTables(vecSets.size() + 2);
}

// Enters this pattern as the most recently scanned holder of nTables
// tables, and releases the least recently scanned others beyond the budget.
void PatternScanner::holdTables(size_t nTables) {
  TableHolders& holders = tableHolders();
  holders.list.push_front(this);
  budgetEntry_ = holders.list.begin();
  bInBudget_ = true;
  heldTables_ = nTables;
  holders.nTables += nTables;
  while (holders.nTables > kMaxTablesOnDemand && holders.list.back() != this) {
    holders.list.back()->releaseTables();
  }
}

void PatternScanner::leaveBudget() {
  if (!bInBudget_) return;
  TableHolders& holders = tableHolders();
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
