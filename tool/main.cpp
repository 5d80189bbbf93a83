// The process entry: sets up the console streams and hands over to the
// program. Kept apart from the tool's library so that tests can link every
// other part of the tool.
#include "tool/console.h"
#include "tool/program.h"

int main(int argc, char** argv) {
  installConsoleStreams();
  return runProgram(argc, argv);
}
