// Measures the peak memory of compiles at and past the size bound.
//
// (a|b)*a followed by twenty copies of (a|b) would need millions of
// deterministic states and gigabytes of tables; the bound must stop it with
// "pattern too complex" while the process stays small. The same pattern with
// twelve copies (8192 states, just under the bound) is compiled afterwards
// to show what the largest accepted automata cost. The peak resident size
// comes from the process's own accounting (getrusage, in KiB on Linux),
// which is why this program is built for POSIX hosts only. Exit code 0 when
// the large compile failed as expected, the smaller one succeeded, and the
// peak stayed under 100 MiB after each.
//
// In a sanitized build (MORVANE_SANITIZED set) the compiles and their
// results are still checked, but not the peak: AddressSanitizer's shadow
// memory and its quarantine of freed blocks make the resident size say
// nothing about what the program itself keeps.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "automaton/pattern.h"

namespace {

const long kLimitKiB = 100L * 1024;

long peakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

std::string lastButN(int nCopies) {
  std::string strText = "(a|b)*a";
  for (int i = 0; i < nCopies; ++i) strText += "(a|b)";
  return strText;
}

// Compiles strText in a fresh pattern (destroyed again) and reports.
PatternError measureCompile(const std::string& strText) {
  auto tStart = std::chrono::steady_clock::now();
  PatternError error;
  {
    Pattern pattern(0);
    error = pattern.compile(strText);
  }
  auto tEnd = std::chrono::steady_clock::now();
  long nMillis = static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(tEnd - tStart).count());
  std::printf("%s: location %d, message \"%s\", position %d; %ld ms, peak %ld KiB (limit %ld)\n",
              strText.c_str(), error.location, error.message.c_str(), error.position, nMillis,
              peakKiB(), kLimitKiB);
  return error;
}

}  // namespace

int main() {
  const bool bCheckPeak = std::getenv("MORVANE_SANITIZED") == nullptr;
  if (!bCheckPeak) std::printf("sanitized build: the peak is shown but not held to the limit\n");
  PatternError tooComplex = measureCompile(lastButN(20));
  bool bOk = tooComplex.location == 2 && tooComplex.message == "pattern too complex" &&
             tooComplex.position == 0 && (!bCheckPeak || peakKiB() < kLimitKiB);
  PatternError largest = measureCompile(lastButN(12));
  bOk = bOk && largest.location == 0 && (!bCheckPeak || peakKiB() < kLimitKiB);
  return bOk ? 0 : 1;
}
