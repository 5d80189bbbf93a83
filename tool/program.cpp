// The program entry and the frame around the renaming run.
//
// runProgram goes through the run in a fixed order: usage text or command
// line, confirmation, start folder, "Searching" line, undo file, rules from
// /E: and the script, the timed walk with its summary, the undo script and
// the closing pause. Every step that can end the run returns its exit code
// from here, so the process always ends by returning from main and the undo
// stream is closed in one known place.
//
// The undo file is opened (and truncated) before the walk. The records of the
// renames are kept in memory, newest first; the undo journal writes the
// whole script into the file's place at checkpoints during the walk, so
// that a killed process still leaves a complete one, and the final script
// once the walk is over, flushed to the disk before the summary is shown.
//
// An interrupt (Ctrl-C, Ctrl-Break, SIGINT, SIGTERM, SIGHUP) must not lose
// that record, so it does not end the process: it raises a flag, a question
// it meets is answered N, and the walk stops after the entry in hand. The run
// then ends as a completed one does, with its summary and the undo script
// for every rename done, and a further interrupt meanwhile only raises the
// flag again. Then one line says the run was interrupted, the exit code is
// 1 and there is no closing pause: the user asked to stop, and a SIGTERM
// must not wait for a key. An interrupt during the closing pause itself just
// ends the pause. A closed pipe on standard output or standard error ends
// the run the same way. Before the walk, an interrupt stops the opening and
// reading of the script and the compiling of its patterns, and the run ends
// with nothing renamed.
#include "tool/program.h"

#include <fstream>
#include <iostream>

#include "pattern/compile_interrupt.h"
#include "tool/change_listing.h"
#include "tool/command_line.h"
#include "tool/confirmation.h"
#include "tool/console.h"
#include "tool/folder_walk.h"
#include "tool/input_file_buffer.h"
#include "tool/options.h"
#include "tool/pause.h"
#include "tool/platform.h"
#include "tool/renamer.h"
#include "tool/rule_set.h"
#include "tool/undo_journal.h"
#include "tool/usage.h"

namespace {

// Open from just before the rules are read until the undo script has been
// written at the end.
std::ofstream undoStream;

std::string buildStartFolder(const std::string& strBase) {
  if (strBase.empty()) return std::string(".") + platform::kPathSeparator;
  if (strBase.back() == platform::kPathSeparator) return strBase;
  return strBase + platform::kPathSeparator;
}

// The /E: rule first, then the script's rules. False when the script file
// cannot be opened (the message has been written).
bool buildRules(RuleSet& ruleSet) {
  if (!options.expression.empty() && !options.targetName.empty()) {
    PatternError error = ruleSet.add(options.expression, options.targetName);
    if (error.location != 0) reportBadExpression("\"" + options.expression + "\"", error);
  }
  if (options.scriptPath.empty() || platform::interruptRequested()) return true;
  // The bytes of a line reach the rules unchanged on every platform;
  // readLine drops the carriage return of a CR LF pair itself.
  platform::InputFile scriptFile(options.scriptPath);
  if (!scriptFile.isOpen()) {
    if (platform::interruptRequested()) return true;
    std::cerr << "ERROR: Failed to open script \"" << shown(options.scriptPath) << "\"" << '\n';
    return false;
  }
  InputFileBuffer scriptBuffer(scriptFile);
  std::istream script(&scriptBuffer);
  readScript(script, ruleSet);
  return true;
}

RuleSet::Match matchOfOptions() {
  if (options.exactNames) return RuleSet::Match::kExactName;
  return options.wholeNames ? RuleSet::Match::kWholeName : RuleSet::Match::kFoundIn;
}

// A start folder the walk cannot enter would end the run with nothing
// renamed and a summary that looks complete; it is refused instead, before
// the undo file is touched.
bool checkStartFolder(const std::string& strStartFolder) {
  const char* pProblem = nullptr;
  switch (platform::probeFolder(strStartFolder)) {
    case platform::FolderProbe::kReadable: return true;
    case platform::FolderProbe::kMissing: pProblem = "does not exist"; break;
    case platform::FolderProbe::kNotAFolder: pProblem = "is not a folder"; break;
    case platform::FolderProbe::kUnreadable: pProblem = "cannot be read"; break;
  }
  std::cerr << "ERROR: Start folder \"" << shown(strStartFolder) << "\" " << pProblem << "." << '\n';
  return false;
}

// Opens the undo file, truncating it; false (after saying so) when it
// cannot be opened or is the script itself, which the truncation would
// destroy before it is read. The file then stays where it is for the run.
bool openUndoStream() {
  if (options.scriptPath.empty() || !platform::sameFile(options.undoPath, options.scriptPath)) {
    undoStream.open(options.undoPath, std::ios::out | std::ios::trunc);
  }
  if (!undoStream.is_open()) {
    std::cerr << "Error: Failed to open undo script file \"" << shown(options.undoPath) << "\""
              << '\n';
    return false;
  }
  platform::keepInPlace(options.undoPath);
  startUndoJournal(undoStream, options.undoPath, !options.noPrompt);
  return true;
}

// The user asked for an undo script; one that did not reach the disk whole
// must not pass for a completed run.
bool finishUndoScript() {
  if (finishUndoFile()) return true;
  std::cerr << "ERROR: Failed to write undo script \"" << shown(options.undoPath) << "\"" << '\n';
  return false;
}

// True, after saying so, when the run was interrupted.
bool reportInterrupt() {
  if (!platform::interruptRequested()) return false;
  std::cerr << '\n' << "Interrupted." << '\n';
  return true;
}

// The endings before the undo file is opened have no pause.
int endWithoutPause() {
  reportInterrupt();
  return 1;
}

int endRun(int nExitCode) {
  if (reportInterrupt()) return 1;
  pauseIfRequested(std::cerr);
  return nExitCode;
}

}  // namespace

void runRename(RuleSet& ruleSet, const std::string& startFolder) {
  renamedCount = 0;
  if (options.listOnly) holdOutputLinesWhenRedirected();
  long long nStart = platform::wallClockSeconds();
  walkFolder("*.*", startFolder, processEntry, &ruleSet, options.recurse);
  long long nEnd = platform::wallClockSeconds();
  if (options.listOnly) {
    printListingSummary();
    return;
  }
  // The record of the renames is whole on the disk before the summary
  // claims them; a failure is reported at the end.
  finishUndoFile();
  if (options.quiet) return;
  std::cout << '\n';
  std::cout << renamedCount << " file(s) renamed." << '\n';
  std::cout << "Operation took " << (nEnd - nStart) << " seconds." << '\n';
}

int runProgram(int argc, char** argv) {
  platform::installInterruptHandler();
  setCompileInterruptCheck(platform::interruptRequested);
  if (argc < 2) {
    printUsage(std::cout);
    return 1;
  }
  switch (findInfoRequest(argc, argv)) {
    case InfoRequest::kHelp: printUsage(std::cout); return 0;
    case InfoRequest::kVersion: printVersion(std::cout); return 0;
    case InfoRequest::kNone: break;
  }
  if (!parseCommandLine(argc, argv)) return endWithoutPause();
  if (!options.quiet && !confirmOptions(std::cerr)) return endWithoutPause();

  std::string strStartFolder = buildStartFolder(options.baseFolder);
  if (!options.quiet) std::cout << "Searching \"" << shown(strStartFolder) << "\"..." << '\n';

  // A closed standard output has already stopped the run: no file is touched.
  if (platform::interruptRequested()) return endWithoutPause();
  if (!checkStartFolder(strStartFolder)) return endRun(1);
  // A listing writes no undo script and leaves an existing one as it is.
  bool bWritesUndo = !options.undoPath.empty() && !options.listOnly;
  if (bWritesUndo && !openUndoStream()) return endRun(1);
  RuleSet ruleSet(matchOfOptions());
  if (!buildRules(ruleSet) || platform::interruptRequested()) return endRun(1);
  if (ruleSet.empty()) {
    std::cerr << "ERROR: No regular expressions to test." << '\n';
    return endRun(1);
  }
  runRename(ruleSet, strStartFolder);
  if (bWritesUndo && !finishUndoScript()) return endRun(1);
  return endRun(0);
}
