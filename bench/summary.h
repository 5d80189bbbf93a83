// Collects benchmark results so that a program can print ratios at the end.
//
// Google Benchmark prints one line per benchmark; the targets, however, are
// ratios between engines measured in the same run. SummaryReporter passes
// every run on to the console reporter and keeps the CPU time per iteration
// of each benchmark (the median when repetitions are asked for), together
// with its user counters, for the tables printed afterwards. CPU time rather
// than wall time, because the benchmarks run on shared machines where other
// processes take the cores away now and then.
#ifndef MORVANE_BENCH_SUMMARY_H_
#define MORVANE_BENCH_SUMMARY_H_

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& vecRuns) override;

  // Nanoseconds of CPU time per iteration, or a negative value when the
  // benchmark did not run or failed.
  double nanoseconds(const std::string& strName) const;
  // A user counter of the benchmark's last run, or a negative value.
  double counter(const std::string& strName, const std::string& strCounter) const;
  // The error message of a benchmark that was skipped with an error.
  std::string error(const std::string& strName) const;

 private:
  std::map<std::string, std::vector<double>> mapTimes_;
  std::map<std::string, std::map<std::string, double>> mapCounters_;
  std::map<std::string, std::string> mapErrors_;
};

// Pulls "--name=value" out of argv (so that benchmark::Initialize does not
// see it) and returns the value, or strDefault when it is absent.
std::string takeFlag(int* pArgc, char** argv, const std::string& strName,
                     const std::string& strDefault);

#endif  // MORVANE_BENCH_SUMMARY_H_
