// Measures the peak memory of a compile that trips the size bound.
//
// (a|b)*a followed by twenty copies of (a|b) would need millions of
// deterministic states and gigabytes of tables; the bound must stop it with
// "pattern too complex" while the process stays small. The peak resident
// size comes from the process's own accounting (getrusage, in KiB on Linux),
// which is why this program is built for POSIX hosts only. Exit code 0 when
// the compile failed as expected and the peak stayed under 100 MiB.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "automaton/pattern.h"

int main() {
  std::string strText = "(a|b)*a";
  for (int i = 0; i < 20; ++i) strText += "(a|b)";

  auto tStart = std::chrono::steady_clock::now();
  PatternError error;
  {
    Pattern pattern(0);
    error = pattern.compile(strText);
  }
  auto tEnd = std::chrono::steady_clock::now();

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const long nPeakKiB = usage.ru_maxrss;
  const long nLimitKiB = 100L * 1024;
  const long nMillis =
      static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(tEnd - tStart).count());
  std::printf("compile of %zu-byte pattern: location %d, message \"%s\", position %d\n",
              strText.size(), error.location, error.message.c_str(), error.position);
  std::printf("time %ld ms, peak resident size %ld KiB (limit %ld KiB)\n", nMillis, nPeakKiB,
              nLimitKiB);

  bool bFailedAsExpected =
      error.location == 2 && error.message == "pattern too complex" && error.position == 0;
  return bFailedAsExpected && nPeakKiB < nLimitKiB ? 0 : 1;
}
