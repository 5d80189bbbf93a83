// PatternCompiler: turns a pattern text into run-time tables.
//
// The compiler owns the parser, and through it every automaton state and
// named definition a pattern object ever makes. The parser is made when a
// text or a definition first needs it: a plain run of sets, the commonest
// pattern of a long rule script, is compiled without it (set_sequence.h),
// and a hundred thousand such patterns need not hold a parser each. Compiling is a pipeline of
// three stages that each own nothing of the next: the parser yields an NFA,
// the subset construction a short-lived DfaTable, and the table builder the
// linked StateTable graph that the caller keeps. Syntax errors leave here as
// MORA_Exception; turning them into result records is the pattern object's
// business, so this class stays a thin, throwing driver.
#ifndef MORVANE_AUTOMATON_PATTERN_COMPILER_H_
#define MORVANE_AUTOMATON_PATTERN_COMPILER_H_

#include <cstddef>
#include <list>
#include <string>

class PatternParser;
struct NfaState;
struct StateTable;

class PatternCompiler {
 public:
  explicit PatternCompiler(unsigned char excludedByte);
  ~PatternCompiler();

  PatternCompiler(const PatternCompiler&) = delete;
  PatternCompiler& operator=(const PatternCompiler&) = delete;

  // Returns the start table of a new graph that the caller owns. Throws
  // MORA_Exception for an invalid text, and also ("pattern too complex",
  // position 0) when the deterministic automaton would grow past the bound
  // in dfa_table.h. A run of single-byte sets takes the direct road of
  // set_sequence.h to the same tables; any other text is parsed, and its
  // automaton's start is then lastParsed().
  StateTable* compile(const std::string& text);

  // The automaton of the last text that compile parsed, or null.
  const NfaState* lastParsed() const { return lastParsed_; }

  // A new graph for an automaton this compiler parsed and built before:
  // the same tables as that build.
  StateTable* rebuild(const NfaState* pNfaStart);

  // The number of tables in the graph that compile or rebuild returned last.
  size_t lastTableCount() const { return lastTableCount_; }

  // Defines name as expression; the accepting states of the definition
  // carry tag. Throws MORA_Exception, with the position counted in the text
  // name + "=" + expression, and then leaves the dictionary unchanged.
  void define(const std::string& name, const std::string& expression, int tag);

  void undefine(const std::string& name);

  // Appends the defined names in ascending byte order; out is not cleared.
  void listNames(std::list<std::string>& out) const;

  PatternParser* parser;  // owned; null until first needed

 private:
  PatternParser& parserInUse();
  StateTable* buildTables(const NfaState* pNfaStart);

  const unsigned char excludedByte_;

  const NfaState* lastParsed_ = nullptr;
  size_t lastTableCount_ = 0;
};

#endif  // MORVANE_AUTOMATON_PATTERN_COMPILER_H_
