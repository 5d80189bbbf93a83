// Matching and compiling: MORVANE against RE2, PCRE2 (JIT) and std::regex.
//
// The question is the one the rename tool asks of every name: is the pattern
// found somewhere in it? Each benchmark runs one engine with one pattern
// over the whole seeded corpus, so its time per iteration divided by the
// number of names is the cost of one answer. Before anything is timed, all
// four engines answer for every name of the corpus; a single disagreement
// means the expressions are not equivalent and the run fails, since its
// ratios would compare different questions.
//
// After the benchmarks a summary prints nanoseconds per name, the ratios
// against MORVANE and whether the targets hold (at least 3x RE2, 1.5x
// PCRE2-JIT and 20x std::regex), then compile times and table memory.
//
// Flags besides Google Benchmark's: --corpus=N names (default 100000),
// --seed=S, --summary=FILE to also write the summary tables as Markdown.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>

#include "automaton/state_table.h"
#include "corpus.h"
#include "engines.h"
#include "pattern_set.h"
#include "summary.h"

namespace {

const char* const kEngines[] = {"MORVANE", "RE2", "PCRE2-JIT", "std::regex"};

std::vector<std::string> vecCorpus;

// One answer per name from each engine, in the order of kEngines.
std::vector<std::function<bool(const std::string&)>> makeAnswerers(const BenchPattern& pattern) {
  auto pMorvane = std::make_shared<MorvaneEngine>(pattern);
  auto pRe2 = std::make_shared<Re2Engine>(pattern);
  auto pPcre2 = std::make_shared<Pcre2Engine>(pattern);
  auto pStd = std::make_shared<StdRegexEngine>(pattern);
  if (!pMorvane->ok() || !pRe2->ok() || !pPcre2->ok()) return {};
  return {[pMorvane](const std::string& strName) { return pMorvane->matches(strName); },
          [pRe2](const std::string& strName) { return pRe2->matches(strName); },
          [pPcre2](const std::string& strName) { return pPcre2->matches(strName); },
          [pStd](const std::string& strName) { return pStd->matches(strName); }};
}

// Prints the match count of every pattern; false on any disagreement or
// any engine that refused its expression.
bool checkAgreement() {
  bool bAllAgree = true;
  std::printf("%-14s %10s  %s\n", "pattern", "matches", "disagreements");
  for (const BenchPattern& pattern : benchPatterns()) {
    auto vecAnswerers = makeAnswerers(pattern);
    if (vecAnswerers.empty()) {
      std::printf("%-14s an engine refused the expression\n", pattern.name.c_str());
      bAllAgree = false;
      continue;
    }
    size_t nMatches = 0, nDisagreements = 0;
    for (const std::string& strName : vecCorpus) {
      bool bMorvane = vecAnswerers[0](strName);
      nMatches += bMorvane;
      for (size_t i = 1; i < vecAnswerers.size(); ++i) {
        if (vecAnswerers[i](strName) == bMorvane) continue;
        if (++nDisagreements <= 5) {
          std::printf("  %s: MORVANE %d, %s %d on \"%s\"\n", pattern.name.c_str(), bMorvane,
                      kEngines[i], !bMorvane, strName.c_str());
        }
      }
    }
    std::printf("%-14s %10zu  %zu\n", pattern.name.c_str(), nMatches, nDisagreements);
    bAllAgree = bAllAgree && nDisagreements == 0;
  }
  return bAllAgree;
}

template <typename Engine>
void registerMatch(const BenchPattern& pattern, const char* pEngine) {
  auto pEngineObject = std::make_shared<Engine>(pattern);
  benchmark::RegisterBenchmark(("Match/" + pattern.name + "/" + pEngine).c_str(),
                               [pEngineObject](benchmark::State& state) {
                                 size_t nMatches = 0;
                                 for (auto _ : state) {
                                   for (const std::string& strName : vecCorpus) {
                                     nMatches += pEngineObject->matches(strName);
                                   }
                                   benchmark::DoNotOptimize(nMatches);
                                 }
                                 state.SetItemsProcessed(state.iterations() * vecCorpus.size());
                               })
      ->Unit(benchmark::kMicrosecond);
}

template <typename Engine>
void registerCompile(const BenchPattern& pattern, const char* pEngine) {
  benchmark::RegisterBenchmark(("Compile/" + pattern.name + "/" + pEngine).c_str(),
                               [pattern](benchmark::State& state) {
                                 for (auto _ : state) {
                                   Engine engine(pattern);
                                   benchmark::DoNotOptimize(&engine);
                                 }
                               })
      ->Unit(benchmark::kMicrosecond);
}

// Table memory does not change between runs; it is counted once.
void registerTableMemory(const BenchPattern& pattern) {
  benchmark::RegisterBenchmark(("Tables/" + pattern.name).c_str(),
                               [pattern](benchmark::State& state) {
                                 MorvaneEngine engine(pattern);
                                 for (auto _ : state) benchmark::DoNotOptimize(&engine);
                                 state.counters["tables"] = double(engine.tableCount());
                                 state.counters["bytes"] =
                                     double(engine.tableCount() * sizeof(StateTable));
                               })
      ->Iterations(1);
}

void registerAll() {
  for (const BenchPattern& pattern : benchPatterns()) {
    registerMatch<MorvaneEngine>(pattern, kEngines[0]);
    registerMatch<Re2Engine>(pattern, kEngines[1]);
    registerMatch<Pcre2Engine>(pattern, kEngines[2]);
    registerMatch<StdRegexEngine>(pattern, kEngines[3]);
  }
  for (const BenchPattern& pattern : benchPatterns()) {
    registerCompile<MorvaneEngine>(pattern, kEngines[0]);
    registerCompile<Re2Engine>(pattern, kEngines[1]);
    registerCompile<Pcre2Engine>(pattern, kEngines[2]);
    registerCompile<StdRegexEngine>(pattern, kEngines[3]);
    registerTableMemory(pattern);
  }
}

std::string fixed(double nValue, int nDigits) {
  if (nValue < 0) return "-";
  char chBuffer[32];
  std::snprintf(chBuffer, sizeof chBuffer, "%.*f", nDigits, nValue);
  return chBuffer;
}

// The Markdown tables of matching and compiling; false when a target is
// missed (the run still succeeds: missing a target is a finding).
std::string summarise(const SummaryReporter& reporter, bool* pAllTargetsMet) {
  std::ostringstream out;
  double nNames = double(vecCorpus.size());
  out << "Matching, ns per name (" << vecCorpus.size() << " names), CPU time:\n\n"
      << "| pattern | MORVANE | RE2 | PCRE2-JIT | std::regex | RE2/M | PCRE2/M | std/M | targets |\n"
      << "|---|---:|---:|---:|---:|---:|---:|---:|---|\n";
  *pAllTargetsMet = true;
  const double kTargets[] = {0, 3.0, 1.5, 20.0};
  for (const BenchPattern& pattern : benchPatterns()) {
    double vecNs[4];
    for (int i = 0; i < 4; ++i) {
      double nTime = reporter.nanoseconds("Match/" + pattern.name + "/" + kEngines[i]);
      vecNs[i] = nTime < 0 ? -1 : nTime / nNames;
    }
    out << "| " << pattern.name;
    for (double nNs : vecNs) out << " | " << fixed(nNs, 1);
    std::string strMissed;
    bool bAllMeasured = true;
    for (int i = 1; i < 4; ++i) {
      double nRatio = vecNs[0] > 0 && vecNs[i] > 0 ? vecNs[i] / vecNs[0] : -1;
      out << " | " << fixed(nRatio, 2);
      if (nRatio < 0) bAllMeasured = false;
      if (nRatio >= 0 && nRatio < kTargets[i]) strMissed += std::string(" ") + kEngines[i];
    }
    std::string strVerdict = !strMissed.empty() ? "missed:" + strMissed : bAllMeasured ? "met" : "-";
    out << " | " << strVerdict << " |\n";
    *pAllTargetsMet = *pAllTargetsMet && strVerdict == "met";
  }
  out << "\nCompiling, microseconds per pattern, and MORVANE's tables:\n\n"
      << "| pattern | MORVANE | RE2 | PCRE2-JIT | std::regex | tables | table KiB |\n"
      << "|---|---:|---:|---:|---:|---:|---:|\n";
  for (const BenchPattern& pattern : benchPatterns()) {
    out << "| " << pattern.name;
    for (const char* pEngine : kEngines) {
      out << " | " << fixed(reporter.nanoseconds("Compile/" + pattern.name + "/" + pEngine) / 1e3, 1);
    }
    std::string strTables = "Tables/" + pattern.name;
    out << " | " << fixed(reporter.counter(strTables, "tables"), 0) << " | "
        << fixed(reporter.counter(strTables, "bytes") / 1024, 1) << " |\n";
  }
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  size_t nCorpus = std::stoul(takeFlag(&argc, argv, "corpus", "100000"));
  uint32_t nSeed = uint32_t(std::stoul(takeFlag(&argc, argv, "seed", "20261208")));
  std::string strSummaryPath = takeFlag(&argc, argv, "summary", "");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  vecCorpus = makeCorpus(nCorpus, nSeed);
  std::printf("Corpus: %zu names, seed %u\n", vecCorpus.size(), nSeed);
  if (!checkAgreement()) {
    std::printf("FAILED: the engines disagree; the expressions are not equivalent\n");
    return 1;
  }
  registerAll();
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  bool bAllTargetsMet = false;
  std::string strSummary = summarise(reporter, &bAllTargetsMet);
  std::cout << '\n' << strSummary << "\nMatching targets: " << (bAllTargetsMet ? "all met" : "not all met")
            << '\n';
  if (!strSummaryPath.empty()) std::ofstream(strSummaryPath) << strSummary;
  return 0;
}
