// The compile pipeline: parser, subset construction, table builder.
#include "automaton/pattern_compiler.h"

#include "automaton/dfa_table.h"
#include "automaton/set_sequence.h"
#include "automaton/state_table.h"
#include "automaton/table_builder.h"
#include "pattern/compile_interrupt.h"
#include "pattern/mora_exception.h"
#include "pattern/pattern_parser.h"

namespace {
const char kTooComplex[] = "pattern too complex";
}  // namespace

PatternCompiler::PatternCompiler(unsigned char excludedByte)
    : parser(nullptr), excludedByte_(excludedByte) {}

PatternCompiler::~PatternCompiler() { delete parser; }

PatternParser& PatternCompiler::parserInUse() {
  if (parser == nullptr) parser = new PatternParser(excludedByte_);
  return *parser;
}

// The DfaTable is needed only until its tables exist. An automaton past the
// size bound fails like a syntax error, at position 0, so that the caller
// keeps its previous tables instead of the process running out of memory.
StateTable* PatternCompiler::compile(const std::string& text) {
  std::vector<CharSet> vecSets;
  if (readSetSequence(text, vecSets)) {
    StateTable* pStart = buildSetSequenceTables(vecSets);
    lastParsed_ = nullptr;
    lastTableCount_ = vecSets.size() + 2;  // at most
    return pStart;
  }
  NfaState* pNfaStart = parserInUse().parse(text);
  try {
    StateTable* pStart = buildTables(pNfaStart);
    lastParsed_ = pNfaStart;
    return pStart;
  } catch (DfaTooComplex) {
    throw MORA_Exception(text.c_str(), text.c_str(), kTooComplex);
  }
}

// The automaton compiled before, so the bounds cannot trip, and the scan
// that asks for the tables must have them: nothing may stop this build.
StateTable* PatternCompiler::rebuild(const NfaState* pNfaStart) {
  CompileInterruptShield shield;
  return buildTables(pNfaStart);
}

StateTable* PatternCompiler::buildTables(const NfaState* pNfaStart) {
  DfaTable table(pNfaStart);
  TableBuilder ndfaToDfa(table, excludedByte_);
  StateTable* pStart = ndfaToDfa.build();
  lastTableCount_ = ndfaToDfa.tablesMade();
  return pStart;
}

void PatternCompiler::define(const std::string& name, const std::string& expression, int tag) {
  parserInUse().define(name + "=" + expression, tag);
}

// Without a parser there is no definition.
void PatternCompiler::undefine(const std::string& name) {
  if (parser != nullptr) parser->names.erase(name);
}

void PatternCompiler::listNames(std::list<std::string>& out) const {
  if (parser != nullptr) parser->names.appendNames(out);
}
