// The yes/no questions of the tool.
//
// Every question the tool asks is answered with one key, read from the
// console and never from standard input, so a script piped into the program
// can not answer for the user. A wrong key starts a new line and asks again;
// a missing console (a cron job, CI) answers N, the answer that changes
// nothing, instead of waiting for a key that can never come.
#ifndef MORVANE_TOOL_CONFIRMATION_H_
#define MORVANE_TOOL_CONFIRMATION_H_

#include <ostream>
#include <string>

// Where askYesNo gets its keys from: platform::readKeyWithEcho in the
// program, a scripted source in tests. Returns platform::kNoKey when there
// is no key to be had.
using KeyReader = int (*)();

// Writes pPrompt (when given) to standard error, reads one key and ends the
// line; repeats until the key is Y or N in either case. An extended key
// (224 and a second code) counts as one wrong key. No console means N, and
// so does an interrupt: the Ctrl-C key, or a read ended by Ctrl-C or a
// signal; the interrupt flag is then raised for the rest of the run to see.
bool askYesNo(const char* pPrompt = nullptr);
bool askYesNoFrom(KeyReader readKey, const char* pPrompt);

// Shows the selected options on out and, unless /Y was given, asks
// "Proceed (y/n)?". Returns whether the run goes on.
bool confirmOptions(std::ostream& out);

#endif  // MORVANE_TOOL_CONFIRMATION_H_
