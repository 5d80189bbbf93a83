// Measures how long the parser takes to build the automaton of a long
// literal pattern. Every concatenation walks the whole pattern read so far,
// so the time grows with the square of the length; this program shows by how
// much, for the lengths given on the command line (5000 and 20000 bytes when
// none are given). It is a measurement, not a test: it asserts nothing.
//
//   pattern_parse_timing [LENGTH...]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pattern/pattern_parser.h"

int main(int argc, char** argv) {
  std::vector<long> vecLengths;
  for (int i = 1; i < argc; ++i) vecLengths.push_back(std::strtol(argv[i], nullptr, 10));
  if (vecLengths.empty()) vecLengths = {5000, 20000};
  for (long nLength : vecLengths) {
    std::string strText;
    for (long i = 0; i < nLength; ++i) strText += static_cast<char>('a' + i % 26);
    auto tStart = std::chrono::steady_clock::now();
    PatternParser parser(0);
    parser.parse(strText);
    double dSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    std::printf("%6ld bytes  %6zu states  %8.3f s\n", nLength, parser.ownedStates().size(),
                dSeconds);
  }
  return 0;
}
