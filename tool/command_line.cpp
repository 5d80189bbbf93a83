// The command line: option table, refusals and warning questions.
//
// The table is tried row by row and the first row that fits decides, which
// is why flags come first, then the value options, and the script path last.
// The checks after the table run in a fixed order, so a command line with
// several faults is told about the first one only. Nothing is written to the
// disk before all of this has passed: the undo file is opened later by the
// entry.
#include "tool/command_line.h"

#include <iostream>

#include "tool/ascii_case.h"
#include "tool/confirmation.h"
#include "tool/console.h"
#include "tool/pause.h"
#include "tool/platform.h"

namespace {

struct FlagRow {
  const char* pName;
  bool Options::*pField;
};

struct ValueRow {
  const char* pPrefix;
  std::string Options::*pField;
};

const FlagRow kFlagRows[] = {
    {"/Q", &Options::quiet},         {"/R", &Options::recurse},
    {"/Y", &Options::noPrompt},      {"/F", &Options::renameFiles},
    {"/D", &Options::renameFolders}, {"/S", &Options::allowSystem},
    {"/P", &Options::pauseWhenDone}, {"/A", &Options::archiveOnly},
    {"/X", &Options::dropUsedRule},  {"/N", &Options::exactNames},
    {"/W", &Options::wholeNames},    {"/L", &Options::listOnly},
};

const ValueRow kValueRows[] = {
    {"/B:", &Options::baseFolder},
    {"/U:", &Options::undoPath},
    {"/E:", &Options::expression},
    {"/T:", &Options::targetName},
};

// Where "/" separates folders, "/home/me/rules.txt" would otherwise be an
// unknown option; a second slash marks it as a path. "/QX", "/B" and a lone
// "/" hold no second slash and stay refused.
bool isAbsoluteScriptPath(const std::string& strArg) {
  return platform::kPathSeparator == '/' && strArg.find('/', 1) != std::string::npos;
}

// Writes a refusal, pauses when /P came before it, and tells the caller to end.
bool refuse(const std::string& strMessage) {
  std::cerr << strMessage << '\n';
  pauseIfRequested(std::cout);
  return false;
}

// Prints one warning with its question; true when the user answers Y.
bool warn(const char* pWarning, const char* pQuestion) {
  std::cerr << '\n' << pWarning << '\n' << '\n' << pQuestion;
  return askYesNo();
}

}  // namespace

bool fileExists(const std::string& path) { return platform::fileExists(path); }

// The usual requests of a careful command-line tool, honoured wherever they
// stand, since a user asking for help has no command line that works yet.
InfoRequest findInfoRequest(int argc, const char* const* argv) {
  for (int nArg = 1; nArg < argc; ++nArg) {
    std::string strArg = argv[nArg];
    if (strArg == "/?" || strArg == "-h" || strArg == "--help") return InfoRequest::kHelp;
    if (strArg == "--version") return InfoRequest::kVersion;
  }
  return InfoRequest::kNone;
}

bool applyArgument(Options& opts, const std::string& strArg) {
  if (strArg.empty() || strArg[0] != '/') {
    opts.scriptPath = strArg;
    return true;
  }
  for (const FlagRow& row : kFlagRows) {
    if (equalIgnoringCase(strArg, row.pName)) {
      opts.*row.pField = true;
      return true;
    }
  }
  for (const ValueRow& row : kValueRows) {
    if (startsWithIgnoringCase(strArg, row.pPrefix)) {
      opts.*row.pField = strArg.substr(3);
      return true;
    }
  }
  if (isAbsoluteScriptPath(strArg)) {
    opts.scriptPath = strArg;
    return true;
  }
  return false;
}

const char* findRefusal(const Options& opts) {
  if (opts.scriptPath.empty() && opts.expression.empty()) {
    return "ERROR: No script file or expression specified.";
  }
  if (!opts.expression.empty() && opts.targetName.empty()) {
    return "ERROR: /T must be specified if /E is specified.";
  }
  if (!opts.renameFiles && !opts.renameFolders) return "ERROR: /F or /D must be specified.";
  return nullptr;
}

bool parseCommandLine(int argc, const char* const* argv) {
  for (int nArg = 1; nArg < argc; ++nArg) {
    std::string strArg = argv[nArg];
    if (!applyArgument(options, strArg)) {
      std::string strMessage = "ERROR: Unknown option: \"";
      appendShown(strMessage, strArg, showsControlBytes(std::cerr));
      return refuse(strMessage + "\"");
    }
  }
  if (const char* pRefusal = findRefusal(options)) return refuse(pRefusal);
  // A listing changes nothing and asks nothing.
  if (options.listOnly) options.noPrompt = true;

  if (options.allowSystem && !options.noPrompt &&
      !warn("WARNING: Entry into system folders could severely corrupt your \n"
            "operating system, requiring a complete re-install.",
            "Continue anyway? (y/n): ")) {
    return false;
  }
  if (options.undoPath.empty() && !options.noPrompt &&
      !warn("WARNING: No undo file has been specified.\nAll changes will be permanent.",
            "Continue anyway? (y/n): ")) {
    return false;
  }
  if (!options.noPrompt && fileExists(options.undoPath) &&
      !warn("WARNING: Undo file already exists.", "Overwrite existing undo file? (y/n): ")) {
    return false;
  }
  if (options.baseFolder.empty()) options.baseFolder = ".";
  return true;
}
