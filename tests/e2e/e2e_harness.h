// The end-to-end harness: runs the built program the way a user would.
//
// Every test runs the real executable in a temporary folder and looks only
// at what a user could see: its standard output and standard error (captured
// separately, into files), its exit code, the terminal it talked to, and the
// files and folders it left behind. The same binary drives the native
// program and, under a launcher such as wine, the Windows one, so nothing
// here assumes which of the two is being tested:
//
//   MORVANE_E2E_PROGRAM   path of the program (default: the native build)
//   MORVANE_E2E_RUNNER    optional launcher, split at blanks ("wine")
//   MORVANE_E2E_PLATFORM  "posix" (default) or "windows"
//
// Every wait has a timeout, and a program that outlives it is killed with
// its whole process group, so no test can hang on a terminal or a key.
#ifndef MORVANE_TESTS_E2E_E2E_HARNESS_H_
#define MORVANE_TESTS_E2E_E2E_HARNESS_H_

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace e2e {

// What the program under test looks like from outside.
struct TargetPlatform {
  bool bWindows = false;
  char separator = '/';       // between folder and name in the program's paths
  std::string newline;        // "\n", or "\r\n" for text written by the Windows program
  std::vector<std::string> vecLaunch;  // runner words followed by the program path
};

const TargetPlatform& targetPlatform();

// An expected text with each "\n" turned into the platform's newline.
std::string expectText(const std::string& strText);

constexpr double kDefaultTimeout = 10.0;
// Exit code reported when the program had to be killed at its timeout.
constexpr int kTimedOut = -1;

struct RunResult {
  int exitCode = kTimedOut;  // 128 + n when killed by signal n
  std::string out;
  std::string err;
  // What the run cost, for reports (never for pass or fail): the wall time
  // and the peak resident memory of the program's process as the kernel
  // counted it. The count starts at the fork, so it never falls below what
  // the test process held then (a few megabytes); under a launcher that
  // execs the program, such as wine, it includes the launcher's share.
  long nPeakMemoryKb = 0;
  double dSeconds = 0;
};

// Runs the program with vecArgs in strWorkDir with no terminal at all: a new
// session without a controlling terminal, standard input from /dev/null.
RunResult runMorvane(const std::vector<std::string>& vecArgs, const std::string& strWorkDir,
                     double dTimeoutSeconds = kDefaultTimeout);

// Runs the program with no terminal, like runMorvane, but with standard
// error going into a pipe that is full before the program starts: the
// program stops at its first write to standard error until release(). That
// holds it at a known point where no question is asked, such as between
// showing a change and making it under /Y.
class HeldStderrRun {
 public:
  HeldStderrRun(const std::vector<std::string>& vecArgs, const std::string& strWorkDir);
  ~HeldStderrRun();
  HeldStderrRun(const HeldStderrRun&) = delete;
  HeldStderrRun& operator=(const HeldStderrRun&) = delete;

  // Waits until a thread of the program sleeps in a write to a pipe, as the
  // kernel reports it; false at the timeout or when the program has ended.
  bool waitUntilHeld(double dTimeoutSeconds = kDefaultTimeout);
  // Empties nBytes of the pipe (a page of it lets the program write about a
  // page more) and leaves the program to be held again.
  void releaseSome(size_t nBytes);
  // Empties the pipe and keeps reading it until the program ends. err holds
  // what the program wrote, without the bytes that filled the pipe.
  RunResult release(double dTimeoutSeconds = kDefaultTimeout);

 private:
  pid_t nPid_ = -1;
  int nReadFd_ = -1;
  size_t nFillBytes_ = 0;
  bool bReleased_ = false;
  std::string strOutputDir_;
};

// Where a PtySession's program writes its output: both streams into files
// (the default); standard error on the terminal itself; standard output
// into a pipe that the test reads and can close (closeStdoutPipe); or
// standard error into a pipe whose reading end was closed before the
// program started, so that its first write meets a closed pipe.
enum class PtyOutput { kFiles, kStderrToTerminal, kStdoutToPipe, kStderrToClosedPipe };

// Runs the program on a pseudo-terminal, which becomes its controlling
// terminal, while standard output and standard error still go to files (a
// Windows console emulator draws on the terminal with escape codes, so the
// texts are read from the files and only keys travel through the terminal).
class PtySession {
 public:
  // With bStdinFromTerminal false, standard input is /dev/null, proving that
  // keys come from the terminal itself; that is the native default. Wine
  // takes its console's input from standard input, so there it defaults to
  // the terminal.
  PtySession(const std::vector<std::string>& vecArgs, const std::string& strWorkDir,
             bool bStdinFromTerminal = targetPlatform().bWindows,
             PtyOutput output = PtyOutput::kFiles);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Waits until standard error holds strText ("\n" meaning the platform's
  // newline) at least nOccurrences times; false at the timeout, or when the
  // program ended without writing it.
  bool waitForStderr(const std::string& strText, double dTimeoutSeconds = kDefaultTimeout,
                     int nOccurrences = 1);
  // Writes bytes to the terminal as typed keys. Natively it first waits
  // (within the timeout) until the program has put the terminal in raw
  // mode, so a key is never typed into the line editor.
  void sendKeys(const std::string& strBytes);
  // Waits for the program to end; its exit code, or kTimedOut after killing it.
  int finish(double dTimeoutSeconds = kDefaultTimeout);
  void sendSignal(int nSignal);

  std::string stdoutText() const;
  std::string stderrText() const;
  // Everything the program wrote to the terminal itself (echoed keys).
  std::string terminalText();
  // Whether the terminal is in line mode with echo, as a shell leaves it.
  bool terminalInLineMode();
  // Natively: waits until the program reads a key in raw mode.
  bool waitForRawMode(double dTimeoutSeconds = kDefaultTimeout);
  bool hasEnded() { return pollExit(); }
  // With PtyOutput::kStdoutToPipe: what standard output held so far; the
  // pipe is closed, so the program's next write to it fails.
  std::string closeStdoutPipe();
  // Natively, while the program runs: its peak resident memory so far.
  long peakMemoryKb() const;

 private:
  bool pollExit();
  void drainTerminal();

  pid_t nPid_ = -1;
  int nMasterFd_ = -1;
  bool bExited_ = false;
  int nExitCode_ = kTimedOut;
  int nStdoutFd_ = -1;
  std::string strOutputDir_;
  std::string strTerminal_;
};

// A temporary folder tree, removed with everything in it on destruction.
class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  // The host path of the tree's root, without a final separator.
  const std::string& root() const { return strRoot_; }
  std::string hostPath(const std::string& strRelative) const;

  // Relative paths use "/"; missing parent folders are created.
  void writeFile(const std::string& strRelative, const std::string& strContent);
  void makeFolder(const std::string& strRelative);
  std::string readFile(const std::string& strRelative) const;
  bool exists(const std::string& strRelative) const;

  // Every entry below the root: files with their content, folders as
  // "path/" with an empty content.
  std::map<std::string, std::string> read() const;

 private:
  std::string strRoot_;
};

// Reads a whole file; empty when it cannot be read.
std::string readWholeFile(const std::string& strPath);

// How often strNeedle occurs in strText, occurrences not overlapping.
size_t countOf(const std::string& strText, const std::string& strNeedle);

// Whether strText ends with strTail.
bool endsWith(const std::string& strText, const std::string& strTail);

}  // namespace e2e

#endif  // MORVANE_TESTS_E2E_E2E_HARNESS_H_
