// The closing pause (/P): the run's last word waits for a key.
//
// Started from a desktop shortcut, the console window closes as soon as the
// program ends; with /P the user gets to read what it said. The pause reads
// one key without echo, from the console and never from standard input, and
// returns at once when there is no console or the run was interrupted.
#ifndef MORVANE_TOOL_PAUSE_H_
#define MORVANE_TOOL_PAUSE_H_

#include <ostream>

// When /P was given, writes "Press any key to continue . . ." to out and
// waits for one key; otherwise does nothing.
void pauseIfRequested(std::ostream& out);

#endif  // MORVANE_TOOL_PAUSE_H_
