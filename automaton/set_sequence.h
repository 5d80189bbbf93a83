// SetSequence: patterns that are a plain run of single-byte sets.
//
// Most patterns in a large rule script are plain words: IMG_0042, a name
// with a dot in it, perhaps a bracketed set, or a word written case-blind,
// (IMG_0042)\i, but no operator that repeats or chooses. Their automaton is
// a chain: the n-th table leads on the bytes of the n-th set to the next,
// and everything else leads to deadTable (the text's end to endTable), up to
// an accepting last table. The parser, the subset construction and the
// table builder would arrive at exactly that chain through a great deal of
// general machinery; for a script of a hundred thousand such words that
// machinery is the whole cost of reading it. So a pattern that the lexer
// reads as nothing but set tokens, groups of them and \i after either is
// recognised here and its tables are laid out directly, the same tables
// table for table, entry for entry.
//
// A rule of a mapping script is typically scanned once in the whole run, for
// the one name it was written for, and 2 KiB tables per byte of its word are
// a poor trade for one short scan. Such a chain can also be searched over
// its sets directly, with the answers the tables give: every table but the
// last leads on only through its set, so an attempt passes the sets one byte
// each until a byte is not in its set, and matches exactly when it passes
// them all.
#ifndef MORVANE_AUTOMATON_SET_SEQUENCE_H_
#define MORVANE_AUTOMATON_SET_SEQUENCE_H_

#include <string>
#include <vector>

#include "pattern/char_set.h"

struct StateTable;

// The byte sets of text, in order, with byte 0 (the end of every text)
// removed from each and \i applied, when text is a non-empty run of set
// tokens and groups of them, short enough to compile; false for anything
// else, which must take the general road (that includes every text that
// does not compile).
bool readSetSequence(const std::string& text, std::vector<CharSet>& vecSets);

// The number of sets a walk can pass: up to the first empty one.
size_t liveLength(const std::vector<CharSet>& vecSets);

// The tables the general compile builds for the sequence: a new graph owned
// by the caller.
StateTable* buildSetSequenceTables(const std::vector<CharSet>& vecSets);

// Deletes the tables that buildSetSequenceTables made from vecSets, along
// the chain: what destroyTables does, without reading every entry.
void destroySetSequenceTables(StateTable* pStart, const std::vector<CharSet>& vecSets);

// The searches findNext and matchAt make over the tables, made over the
// sets instead, for texts that end at a byte 0. Outputs as the scanner keeps
// them: on success [*ppAttempt, *ppEnd) is the match; on failure
// *ppAttempt is where the last attempt began and *ppEnd the byte it stopped
// on. findInSetSequence begins at *ppAttempt and gives up, as the tables'
// search does, once an attempt stops on the byte 0 or on eos.
bool findInSetSequence(const std::vector<CharSet>& vecSets, char eos, const char** ppAttempt,
                       const char** ppEnd);
bool matchSetSequence(const std::vector<CharSet>& vecSets, const char* pAttempt,
                      const char** ppEnd);

#endif  // MORVANE_AUTOMATON_SET_SEQUENCE_H_
