// The pattern object: construction, compiling and definitions.
//
// Every MORA_Exception raised while reading a pattern or a definition is
// caught here and turned into a PatternError, so syntax errors never leave
// the library as exceptions. New tables replace the old ones only once they
// are complete; a failed compile leaves the pattern exactly as it was.
#include "automaton/pattern.h"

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
    StateTable* pNewStart = compiler.compile(text);
    destroyTables(startTable);
    startTable = pNewStart;
    summarise();
  } catch (MORA_Exception e) {
    defErr.location = 2;
    defErr.message = e.message;
    defErr.position = e.position;
  }
  return defErr;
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
