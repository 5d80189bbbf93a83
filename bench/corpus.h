// A seeded corpus of file names such as a bulk rename meets.
//
// The matching benchmark needs names that look like real folders: camera
// files, documents, dotted versions, music tracks, names with blanks and with
// bytes above 127 (letters of the ANSI code page), a few long ones up to 120
// bytes. The generator is deterministic for a given seed, so every engine and
// every run sees the same names, and a disagreement between engines can be
// reproduced.
#ifndef MORVANE_BENCH_CORPUS_H_
#define MORVANE_BENCH_CORPUS_H_

#include <cstdint>
#include <string>
#include <vector>

// The words of the long alternation; some names contain one of them.
const std::vector<std::string>& corpusPlaceWords();

// nCount names from nSeed. No name is empty or holds the byte 0, and none is
// longer than 120 bytes.
std::vector<std::string> makeCorpus(size_t nCount, uint32_t nSeed);

#endif  // MORVANE_BENCH_CORPUS_H_
