// Scaling: how compiling grows with the pattern.
//
// Two families. Literal chains and alternations of 10 to 10 000 bytes show
// the compile time against pattern length (RE2 beside it for scale); the
// front end walks a fragment again for every operator, so the growth of
// long patterns is worth watching. The twenty-copies family,
// (a|b)*a(a|b)(a|b)..., has 2^(n+1) deterministic states after n copies of
// (a|b): it shows the states and tables against n, and where the compile
// refuses with "pattern too complex" instead of exhausting memory.
//
// Flags besides Google Benchmark's: --max_length=N (default 10000) and
// --max_copies=N (default 20) bound both families, --summary=FILE also
// writes the summary tables as Markdown.
#include <benchmark/benchmark.h>
#include <re2/re2.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "automaton/dfa_table.h"
#include "automaton/state_table.h"
#include "engines.h"
#include "pattern/pattern_parser.h"
#include "summary.h"

namespace {

std::string literalChain(size_t nLength) {
  std::string strText;
  for (size_t i = 0; i < nLength; ++i) strText += char('a' + i % 26);
  return strText;
}

// Distinct four-letter words joined by bars, as close to nLength as whole
// words allow.
std::string alternation(size_t nLength) {
  std::string strText;
  for (size_t nWord = 0; strText.size() + 5 <= nLength + 1; ++nWord) {
    if (!strText.empty()) strText += '|';
    size_t nCode = nWord;
    for (int i = 0; i < 4; ++i, nCode /= 26) strText += char('a' + nCode % 26);
  }
  return strText;
}

std::string twentyCopies(int nCopies) {
  std::string strText = "(a|b)*a";
  for (int i = 0; i < nCopies; ++i) strText += "(a|b)";
  return strText;
}

// Deterministic states of the pattern, or -1 past the size bound.
double dfaStates(const std::string& strText) {
  PatternParser parser(0);
  try {
    DfaTable dfa(parser.parse(strText));
    return double(dfa.states.size());
  } catch (DfaTooComplex) {
    return -1;
  }
}

void registerLength(const std::string& strFamily, const std::string& strText) {
  std::string strSuffix = strFamily + "/" + std::to_string(strText.size());
  benchmark::RegisterBenchmark(("Length/" + strSuffix + "/MORVANE").c_str(),
                               [strText](benchmark::State& state) {
                                 for (auto _ : state) {
                                   InspectablePattern pattern;
                                   PatternError error = pattern.compile(strText);
                                   if (error.location != 0) state.SkipWithError(error.message.c_str());
                                 }
                               })
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("Length/" + strSuffix + "/RE2").c_str(),
                               [strText](benchmark::State& state) {
                                 RE2::Options options;
                                 options.set_log_errors(false);
                                 options.set_max_mem(int64_t{256} << 20);
                                 for (auto _ : state) {
                                   RE2 regex(strText, options);
                                   if (!regex.ok()) state.SkipWithError(regex.error().c_str());
                                 }
                               })
      ->Unit(benchmark::kMicrosecond);
}

void registerCopies(int nCopies) {
  std::string strText = twentyCopies(nCopies);
  double nStates = dfaStates(strText);
  benchmark::RegisterBenchmark(("Copies/" + std::to_string(nCopies)).c_str(),
                               [strText, nStates](benchmark::State& state) {
                                 size_t nTables = 0;
                                 bool bTooComplex = false;
                                 for (auto _ : state) {
                                   MorvaneEngine engine(BenchPattern{"copies", strText, "", false});
                                   bTooComplex = !engine.ok();
                                   if (!bTooComplex) nTables = engine.tableCount();
                                 }
                                 state.counters["dfa_states"] = nStates;
                                 state.counters["tables"] = bTooComplex ? -1 : double(nTables);
                               })
      ->Unit(benchmark::kMillisecond);
}

std::string fixed(double nValue, int nDigits) {
  char chBuffer[32];
  std::snprintf(chBuffer, sizeof chBuffer, "%.*f", nDigits, nValue);
  return chBuffer;
}

std::string summarise(const SummaryReporter& reporter, const std::vector<std::string>& vecLengths,
                      int nMaxCopies) {
  std::ostringstream out;
  out << "Compile time against pattern length, microseconds (CPU time):\n\n"
      << "| family/bytes | MORVANE | RE2 | MORVANE/RE2 |\n|---|---:|---:|---:|\n";
  for (const std::string& strSuffix : vecLengths) {
    double nMorvane = reporter.nanoseconds("Length/" + strSuffix + "/MORVANE") / 1e3;
    double nRe2 = reporter.nanoseconds("Length/" + strSuffix + "/RE2") / 1e3;
    std::string strMorvaneError = reporter.error("Length/" + strSuffix + "/MORVANE");
    out << "| " << strSuffix << " | " << (strMorvaneError.empty() ? fixed(nMorvane, 1) : strMorvaneError)
        << " | " << (nRe2 < 0 ? "-" : fixed(nRe2, 1)) << " | "
        << (nMorvane > 0 && nRe2 > 0 ? fixed(nMorvane / nRe2, 1) : "-") << " |\n";
  }
  out << "\nThe twenty-copies family (a|b)*a(a|b)^n:\n\n"
      << "| n | DFA states | tables | table MiB | compile ms |\n|---:|---:|---:|---:|---:|\n";
  for (int n = 0; n <= nMaxCopies; ++n) {
    std::string strName = "Copies/" + std::to_string(n);
    double nStates = reporter.counter(strName, "dfa_states");
    double nTables = reporter.counter(strName, "tables");
    double nMs = reporter.nanoseconds(strName) / 1e6;
    if (nMs < 0) continue;
    out << "| " << n << " | " << (nStates < 0 ? "too complex" : fixed(nStates, 0)) << " | "
        << (nTables < 0 ? "-" : fixed(nTables, 0)) << " | "
        << (nTables < 0 ? "-" : fixed(nTables * sizeof(StateTable) / 1048576.0, 2)) << " | "
        << fixed(nMs, 2) << " |\n";
  }
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  size_t nMaxLength = std::stoul(takeFlag(&argc, argv, "max_length", "10000"));
  int nMaxCopies = std::stoi(takeFlag(&argc, argv, "max_copies", "20"));
  std::string strSummaryPath = takeFlag(&argc, argv, "summary", "");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  std::vector<std::string> vecLengths;
  for (size_t nLength = 10; nLength <= nMaxLength; nLength *= 10) {
    for (const std::string& strFamily : {std::string("literal"), std::string("alternation")}) {
      std::string strText = strFamily == "literal" ? literalChain(nLength) : alternation(nLength);
      registerLength(strFamily, strText);
      vecLengths.push_back(strFamily + "/" + std::to_string(strText.size()));
    }
  }
  for (int n = 0; n <= nMaxCopies; ++n) registerCopies(n);

  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::string strSummary = summarise(reporter, vecLengths, nMaxCopies);
  std::cout << '\n' << strSummary;
  if (!strSummaryPath.empty()) std::ofstream(strSummaryPath) << strSummary;
  return 0;
}
