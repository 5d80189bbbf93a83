// The banner and usage text, printed when the program gets no argument.
//
// The build stamp in the third line comes from the compiler's __DATE__ and
// __TIME__, which already have the required shape ("Mmm dd yyyy" with a
// blank before a single-digit day, and "hh:mm:ss"), so the text says when
// this very binary was built.
#include "tool/usage.h"

namespace {

const char* const kUsageLines[] = {
    "MORVANE - Mass file and folder renaming tool using regular expressions.",
    "Copyright (C) 2026 the MORVANE developers.",
    nullptr,  // the version line with the build stamp
    "INTERNAL DEVELOPMENT ALPHA - DO NOT DISTRIBUTE!!!",
    "",
    "Usage: morvane [script] [/Q] [/P] [/F] [/D] [/R] [/Y] [/S] ",
    "          [/B:path] [/U:path]",
    "",
    "Where: ",
    "   script      - Regular expression script file",
    "   /Q          - Suppress all output (quiet mode)",
    "   /P          - Pause after completion",
    "   /F          - Rename files",
    "   /D          - Rename directories (folders)",
    "   /R          - Recurse sub-directories",
    "   /Y          - Suppress prompting for confirmation of changes",
    "   /S          - Allow recursion into system directories",
    "   /A          - Work only with files with the archive flag set",
    "   /X          - Delete an expression once evaluated",
    "   /B:(path)   - Base (start) directory (if omitted, defaults to current)",
    "   /U:(path)   - Generate undo batch script",
    "   /E:(expr)   - Single regular expression (in place of a script file)",
    "   /T:(name)   - Target file name to rename a file or folder if it",
    "                   matches the regular expression defined by /E",
    "",
    "MORVANE recusively decends a directory tree from the start path,",
    "and renames each file or directory that it encounters if it matches",
    "one of the regular expressions listed in the script file.",
    "",
};

constexpr char kVersion[] = "1.04a (alpha)";

}  // namespace

void printVersion(std::ostream& out) { out << "MORVANE " << kVersion << '\n'; }

void printUsage(std::ostream& out) {
  for (const char* pLine : kUsageLines) {
    if (pLine == nullptr) {
      out << "Version " << kVersion << " (Build: " << __DATE__ << ", " << __TIME__ << ")";
    } else {
      out << pLine;
    }
    out << '\n';
  }
}
