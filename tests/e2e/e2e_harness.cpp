// The end-to-end harness: child processes, terminals and temporary trees.
//
// Output is captured into files rather than pipes: a program that writes a
// lot can never block on a full pipe while the harness waits for it, and
// the harness can look at what has been written so far at any moment.
// Waits poll every few milliseconds; a program is a matter of milliseconds
// natively and of a few tenths of a second under wine.
#include "tests/e2e/e2e_harness.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifndef MORVANE_E2E_DEFAULT_PROGRAM
#define MORVANE_E2E_DEFAULT_PROGRAM "morvane"
#endif

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point deadlineAfter(double dSeconds) {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>(dSeconds));
}

void pauseBriefly() { std::this_thread::sleep_for(std::chrono::milliseconds(3)); }

std::string environmentOr(const char* pName, const char* pDefault) {
  const char* pValue = std::getenv(pName);
  return (pValue != nullptr && *pValue != '\0') ? pValue : pDefault;
}

TargetPlatform describeTarget() {
  TargetPlatform target;
  target.bWindows = environmentOr("MORVANE_E2E_PLATFORM", "posix") == "windows";
  target.separator = target.bWindows ? '\\' : '/';
  target.newline = target.bWindows ? "\r\n" : "\n";
  std::istringstream runner(environmentOr("MORVANE_E2E_RUNNER", ""));
  for (std::string strWord; runner >> strWord;) target.vecLaunch.push_back(strWord);
  // The program starts in a temporary working folder, so a relative path
  // is made absolute here, against the folder the tests were started in.
  std::string strProgram = environmentOr("MORVANE_E2E_PROGRAM", MORVANE_E2E_DEFAULT_PROGRAM);
  if (strProgram[0] != '/' && strProgram.find('/') != std::string::npos) {
    char szCwd[4096];
    if (getcwd(szCwd, sizeof szCwd) != nullptr) strProgram = std::string(szCwd) + "/" + strProgram;
  }
  target.vecLaunch.push_back(strProgram);
  return target;
}

std::string makeTempFolder(const char* pPurpose) {
  std::string strTemplate = std::string("/tmp/morvane-e2e-") + pPurpose + "-XXXXXX";
  if (mkdtemp(&strTemplate[0]) == nullptr) throw std::runtime_error("mkdtemp failed");
  return strTemplate;
}

void removeTree(const std::string& strPath) {
  struct stat statEntry;
  if (lstat(strPath.c_str(), &statEntry) != 0) return;
  if (S_ISDIR(statEntry.st_mode)) {
    chmod(strPath.c_str(), 0700);
    if (DIR* pDir = opendir(strPath.c_str())) {
      while (const dirent* pEntry = readdir(pDir)) {
        std::string strName = pEntry->d_name;
        if (strName != "." && strName != "..") removeTree(strPath + "/" + strName);
      }
      closedir(pDir);
    }
    rmdir(strPath.c_str());
  } else {
    unlink(strPath.c_str());
  }
}

// In the child: replaces the process with the program. Never returns.
// Standard error goes to nStderrFd when one is given, else into a file;
// standard output likewise to nStdoutFd.
[[noreturn]] void execProgram(const std::vector<std::string>& vecArgs,
                              const std::string& strWorkDir, const std::string& strOutputDir,
                              bool bStdinNull, int nStderrFd = -1, int nStdoutFd = -1) {
  if (chdir(strWorkDir.c_str()) != 0) _exit(126);
  int nOut = nStdoutFd >= 0
                 ? nStdoutFd
                 : open((strOutputDir + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int nErr = nStderrFd >= 0
                 ? nStderrFd
                 : open((strOutputDir + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (nOut < 0 || nErr < 0) _exit(126);
  dup2(nOut, 1);
  dup2(nErr, 2);
  if (bStdinNull) {
    int nIn = open("/dev/null", O_RDONLY);
    if (nIn >= 0) dup2(nIn, 0);
  }
  // Wine's own diagnostics would otherwise mix with the program's messages.
  if (targetPlatform().bWindows) setenv("WINEDEBUG", "-all", 0);
  std::vector<std::string> vecWords = targetPlatform().vecLaunch;
  vecWords.insert(vecWords.end(), vecArgs.begin(), vecArgs.end());
  std::vector<char*> vecArgv;
  for (std::string& strWord : vecWords) vecArgv.push_back(&strWord[0]);
  vecArgv.push_back(nullptr);
  execvp(vecArgv[0], vecArgv.data());
  _exit(127);
}

int exitCodeOf(int nStatus) {
  if (WIFEXITED(nStatus)) return WEXITSTATUS(nStatus);
  if (WIFSIGNALED(nStatus)) return 128 + WTERMSIG(nStatus);
  return kTimedOut;
}

// Appends everything that can be read from a non-blocking fd now.
void drainInto(int nFd, std::string& strInto) {
  char szBuffer[65536];
  for (;;) {
    ssize_t nRead = read(nFd, szBuffer, sizeof szBuffer);
    if (nRead <= 0) return;
    strInto.append(szBuffer, static_cast<size_t>(nRead));
  }
}

// Kills a program that outlived its time with its whole process group.
int killAndReap(pid_t nPid) {
  kill(-nPid, SIGKILL);
  kill(nPid, SIGKILL);
  int nStatus = 0;
  waitpid(nPid, &nStatus, 0);
  return kTimedOut;
}

// One look at whether pid has ended; when it has, its exit code and peak
// memory go into result and the answer is true.
bool reapIfEnded(pid_t nPid, RunResult& result) {
  int nStatus = 0;
  struct rusage usage = {};
  pid_t nDone = wait4(nPid, &nStatus, WNOHANG, &usage);
  if (nDone == 0) return false;
  result.exitCode = nDone == nPid ? exitCodeOf(nStatus) : kTimedOut;
  result.nPeakMemoryKb = usage.ru_maxrss;
  return true;
}

// Waits for pid until the deadline; kills its process group at the deadline.
// While waiting, whatever arrives on nDrainFd (when given) is appended to
// pDrained, so a program writing into a pipe never blocks on it.
void reapChild(pid_t nPid, Clock::time_point deadline, RunResult& result, int nDrainFd = -1,
               std::string* pDrained = nullptr) {
  Clock::time_point start = Clock::now();
  for (;;) {
    if (nDrainFd >= 0) drainInto(nDrainFd, *pDrained);
    if (reapIfEnded(nPid, result)) break;
    if (Clock::now() >= deadline) {
      result.exitCode = killAndReap(nPid);
      break;
    }
    pauseBriefly();
  }
  if (nDrainFd >= 0) drainInto(nDrainFd, *pDrained);
  result.dSeconds = std::chrono::duration<double>(Clock::now() - start).count();
}

void makeParents(const std::string& strRoot, const std::string& strRelative) {
  for (size_t nSlash = strRelative.find('/'); nSlash != std::string::npos;
       nSlash = strRelative.find('/', nSlash + 1)) {
    mkdir((strRoot + "/" + strRelative.substr(0, nSlash)).c_str(), 0755);
  }
}

void readInto(const std::string& strFolder, const std::string& strPrefix,
              std::map<std::string, std::string>& mapTree) {
  DIR* pDir = opendir(strFolder.c_str());
  if (pDir == nullptr) return;
  while (const dirent* pEntry = readdir(pDir)) {
    std::string strName = pEntry->d_name;
    if (strName == "." || strName == "..") continue;
    std::string strPath = strFolder + "/" + strName;
    struct stat statEntry;
    if (lstat(strPath.c_str(), &statEntry) != 0) continue;
    if (S_ISDIR(statEntry.st_mode)) {
      mapTree[strPrefix + strName + "/"] = "";
      readInto(strPath, strPrefix + strName + "/", mapTree);
    } else {
      mapTree[strPrefix + strName] = readWholeFile(strPath);
    }
  }
  closedir(pDir);
}

// A launcher such as wine prepares itself on its first start (and says so
// on standard error); one throw-away run before the tests keeps that out of
// the texts they compare.
class LauncherWarmUp : public testing::Environment {
 public:
  void SetUp() override {
    if (targetPlatform().vecLaunch.size() > 1) runMorvane({}, "/tmp", 120);
  }
};

const testing::Environment* const pWarmUp =
    testing::AddGlobalTestEnvironment(new LauncherWarmUp);

}  // namespace

// ---------------------------------------------------------------------------

const TargetPlatform& targetPlatform() {
  static const TargetPlatform target = describeTarget();
  return target;
}

std::string expectText(const std::string& strText) {
  const std::string& strNewline = targetPlatform().newline;
  if (strNewline == "\n") return strText;
  std::string strResult;
  for (char ch : strText) {
    if (ch == '\n') {
      strResult += strNewline;
    } else {
      strResult += ch;
    }
  }
  return strResult;
}

std::string readWholeFile(const std::string& strPath) {
  std::ifstream file(strPath, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

size_t countOf(const std::string& strText, const std::string& strNeedle) {
  size_t nCount = 0;
  for (size_t nAt = strText.find(strNeedle); nAt != std::string::npos;
       nAt = strText.find(strNeedle, nAt + strNeedle.size())) {
    ++nCount;
  }
  return nCount;
}

bool endsWith(const std::string& strText, const std::string& strTail) {
  return strText.size() >= strTail.size() &&
         strText.compare(strText.size() - strTail.size(), strTail.size(), strTail) == 0;
}

RunResult runMorvane(const std::vector<std::string>& vecArgs, const std::string& strWorkDir,
                     double dTimeoutSeconds) {
  std::string strOutputDir = makeTempFolder("out");
  Clock::time_point deadline = deadlineAfter(dTimeoutSeconds);
  targetPlatform();  // settled before the fork, not in the child
  pid_t nPid = fork();
  if (nPid == 0) {
    setsid();
    execProgram(vecArgs, strWorkDir, strOutputDir, true);
  }
  RunResult result;
  if (nPid > 0) reapChild(nPid, deadline, result);
  result.out = readWholeFile(strOutputDir + "/stdout");
  result.err = readWholeFile(strOutputDir + "/stderr");
  removeTree(strOutputDir);
  return result;
}

// ---------------------------------------------------------------------------

namespace {

// Whether a thread of pid sleeps in a write to a full pipe, by the wait
// channel the kernel shows for it ("pipe_write", "anon_pipe_write" in newer
// kernels). Under wine the program's threads are threads of that process too.
bool isBlockedOnPipe(pid_t nPid) {
  std::string strTasks = "/proc/" + std::to_string(nPid) + "/task";
  DIR* pDir = opendir(strTasks.c_str());
  if (pDir == nullptr) return false;
  bool bBlocked = false;
  while (const dirent* pEntry = readdir(pDir)) {
    std::string strWait = readWholeFile(strTasks + "/" + pEntry->d_name + "/wchan");
    if (strWait.find("pipe_write") != std::string::npos) bBlocked = true;
  }
  closedir(pDir);
  return bBlocked;
}

// Writes into a non-blocking pipe until it takes no more byte; the count.
size_t fillPipe(int nWriteFd) {
  size_t nFilled = 0;
  const std::string strChunk(4096, '#');
  for (size_t nSize : {strChunk.size(), size_t{1}}) {
    for (;;) {
      ssize_t nWritten = write(nWriteFd, strChunk.data(), nSize);
      if (nWritten <= 0) break;
      nFilled += static_cast<size_t>(nWritten);
    }
  }
  return nFilled;
}

}  // namespace

HeldStderrRun::HeldStderrRun(const std::vector<std::string>& vecArgs, const std::string& strWorkDir)
    : strOutputDir_(makeTempFolder("held")) {
  int aFds[2];
  if (pipe2(aFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  nReadFd_ = aFds[0];
  // Filled without blocking, then made blocking again for the program:
  // the flag belongs to the pipe end that the program inherits.
  fcntl(aFds[1], F_SETFL, O_NONBLOCK);
  nFillBytes_ = fillPipe(aFds[1]);
  fcntl(aFds[1], F_SETFL, 0);
  fcntl(nReadFd_, F_SETFL, O_NONBLOCK);
  targetPlatform();
  nPid_ = fork();
  if (nPid_ == 0) {
    setsid();
    execProgram(vecArgs, strWorkDir, strOutputDir_, true, dup(aFds[1]));
  }
  close(aFds[1]);
}

HeldStderrRun::~HeldStderrRun() {
  if (!bReleased_ && nPid_ > 0) killAndReap(nPid_);
  close(nReadFd_);
  removeTree(strOutputDir_);
}

bool HeldStderrRun::waitUntilHeld(double dTimeoutSeconds) {
  Clock::time_point deadline = deadlineAfter(dTimeoutSeconds);
  while (Clock::now() < deadline) {
    if (isBlockedOnPipe(nPid_)) return true;
    // An ended program is left for release() to reap.
    siginfo_t info = {};
    if (waitid(P_PID, static_cast<id_t>(nPid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == nPid_) {
      return false;
    }
    pauseBriefly();
  }
  return false;
}

// The pipe is full, so the read takes nBytes at once; they are bytes that
// filled it, which release() then need not drop.
void HeldStderrRun::releaseSome(size_t nBytes) {
  std::string strTaken(nBytes, '\0');
  ssize_t nRead = read(nReadFd_, &strTaken[0], nBytes);
  if (nRead > 0) nFillBytes_ -= std::min(nFillBytes_, static_cast<size_t>(nRead));
}

RunResult HeldStderrRun::release(double dTimeoutSeconds) {
  RunResult result;
  if (nPid_ <= 0 || bReleased_) return result;
  bReleased_ = true;
  std::string strErr;
  reapChild(nPid_, deadlineAfter(dTimeoutSeconds), result, nReadFd_, &strErr);
  result.err = strErr.substr(std::min(nFillBytes_, strErr.size()));
  result.out = readWholeFile(strOutputDir_ + "/stdout");
  return result;
}

// ---------------------------------------------------------------------------

PtySession::PtySession(const std::vector<std::string>& vecArgs, const std::string& strWorkDir,
                       bool bStdinFromTerminal, PtyOutput output)
    : strOutputDir_(makeTempFolder("pty")) {
  struct winsize size = {};
  size.ws_row = 25;
  size.ws_col = 80;
  targetPlatform();
  int aPipeFds[2] = {-1, -1};
  if (output == PtyOutput::kStdoutToPipe || output == PtyOutput::kStderrToClosedPipe) {
    if (pipe2(aPipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    fcntl(aPipeFds[0], F_SETFL, O_NONBLOCK);
  }
  // Closed before the fork: no process ever reads this pipe.
  if (output == PtyOutput::kStderrToClosedPipe) close(aPipeFds[0]);
  // forkpty gives the child a new session with the terminal as its
  // controlling terminal, which is where the program reads its keys.
  nPid_ = forkpty(&nMasterFd_, nullptr, nullptr, &size);
  if (nPid_ == 0) {
    // The keys sent are an xterm's; a console emulator decodes them by TERM.
    setenv("TERM", "xterm", 1);
    int nStderrFd = output == PtyOutput::kStderrToTerminal     ? STDERR_FILENO
                    : output == PtyOutput::kStderrToClosedPipe ? aPipeFds[1]
                                                               : -1;
    execProgram(vecArgs, strWorkDir, strOutputDir_, !bStdinFromTerminal, nStderrFd,
                output == PtyOutput::kStdoutToPipe ? aPipeFds[1] : -1);
  }
  if (aPipeFds[1] >= 0) close(aPipeFds[1]);
  if (output == PtyOutput::kStdoutToPipe) nStdoutFd_ = aPipeFds[0];
  if (nPid_ < 0) {
    bExited_ = true;
    return;
  }
  fcntl(nMasterFd_, F_SETFL, fcntl(nMasterFd_, F_GETFL) | O_NONBLOCK);
}

PtySession::~PtySession() {
  if (!bExited_) finish(0);
  if (nMasterFd_ >= 0) close(nMasterFd_);
  if (nStdoutFd_ >= 0) close(nStdoutFd_);
  removeTree(strOutputDir_);
}

bool PtySession::pollExit() {
  if (bExited_) return true;
  int nStatus = 0;
  if (waitpid(nPid_, &nStatus, WNOHANG) == nPid_) {
    bExited_ = true;
    nExitCode_ = exitCodeOf(nStatus);
  }
  return bExited_;
}

// VmHWM counts the process since it started the program, without the share
// of the test process that the fork copied.
long PtySession::peakMemoryKb() const {
  std::string strStatus = readWholeFile("/proc/" + std::to_string(nPid_) + "/status");
  size_t nAt = strStatus.find("VmHWM:");
  return nAt == std::string::npos ? 0 : std::atol(strStatus.c_str() + nAt + 6);
}

std::string PtySession::closeStdoutPipe() {
  std::string strOut;
  if (nStdoutFd_ < 0) return strOut;
  drainInto(nStdoutFd_, strOut);
  close(nStdoutFd_);
  nStdoutFd_ = -1;
  return strOut;
}

void PtySession::drainTerminal() {
  if (nMasterFd_ < 0) return;
  char szBuffer[4096];
  for (;;) {
    ssize_t nRead = read(nMasterFd_, szBuffer, sizeof szBuffer);
    if (nRead <= 0) return;
    strTerminal_.append(szBuffer, static_cast<size_t>(nRead));
  }
}

bool PtySession::waitForStderr(const std::string& strText, double dTimeoutSeconds,
                               int nOccurrences) {
  std::string strExpected = expectText(strText);
  Clock::time_point deadline = deadlineAfter(dTimeoutSeconds);
  for (;;) {
    drainTerminal();
    bool bEnded = pollExit();
    if (countOf(stderrText(), strExpected) >= static_cast<size_t>(nOccurrences)) {
      return true;
    }
    if (bEnded || Clock::now() >= deadline) return false;
    pauseBriefly();
  }
}

bool PtySession::terminalInLineMode() {
  struct termios settings;
  if (nMasterFd_ < 0 || tcgetattr(nMasterFd_, &settings) != 0) return false;
  return (settings.c_lflag & ICANON) != 0 && (settings.c_lflag & ECHO) != 0;
}

bool PtySession::waitForRawMode(double dTimeoutSeconds) {
  Clock::time_point deadline = deadlineAfter(dTimeoutSeconds);
  for (;;) {
    drainTerminal();
    struct termios settings;
    if (tcgetattr(nMasterFd_, &settings) == 0 && (settings.c_lflag & ICANON) == 0) return true;
    if (pollExit() || Clock::now() >= deadline) return false;
    pauseBriefly();
  }
}

void PtySession::sendKeys(const std::string& strBytes) {
  if (nMasterFd_ < 0) return;
  // A console emulator keeps the terminal raw all the time; the native
  // program switches to raw mode just for the read of its key.
  if (!targetPlatform().bWindows) waitForRawMode(kDefaultTimeout);
  ssize_t nWritten = write(nMasterFd_, strBytes.data(), strBytes.size());
  (void)nWritten;
}

int PtySession::finish(double dTimeoutSeconds) {
  Clock::time_point deadline = deadlineAfter(dTimeoutSeconds);
  while (!pollExit()) {
    drainTerminal();
    if (Clock::now() >= deadline) {
      nExitCode_ = killAndReap(nPid_);
      bExited_ = true;
      break;
    }
    pauseBriefly();
  }
  drainTerminal();
  return nExitCode_;
}

void PtySession::sendSignal(int nSignal) {
  if (!bExited_) kill(nPid_, nSignal);
}

std::string PtySession::stdoutText() const { return readWholeFile(strOutputDir_ + "/stdout"); }
std::string PtySession::stderrText() const { return readWholeFile(strOutputDir_ + "/stderr"); }

std::string PtySession::terminalText() {
  drainTerminal();
  return strTerminal_;
}

// ---------------------------------------------------------------------------

TempTree::TempTree() : strRoot_(makeTempFolder("tree")) {}

TempTree::~TempTree() { removeTree(strRoot_); }

std::string TempTree::hostPath(const std::string& strRelative) const {
  return strRoot_ + "/" + strRelative;
}

void TempTree::writeFile(const std::string& strRelative, const std::string& strContent) {
  makeParents(strRoot_, strRelative);
  std::ofstream file(hostPath(strRelative), std::ios::binary | std::ios::trunc);
  file << strContent;
}

void TempTree::makeFolder(const std::string& strRelative) {
  makeParents(strRoot_, strRelative + "/");
}

std::string TempTree::readFile(const std::string& strRelative) const {
  return readWholeFile(hostPath(strRelative));
}

bool TempTree::exists(const std::string& strRelative) const {
  struct stat statEntry;
  return lstat(hostPath(strRelative).c_str(), &statEntry) == 0;
}

std::map<std::string, std::string> TempTree::read() const {
  std::map<std::string, std::string> mapTree;
  readInto(strRoot_, "", mapTree);
  return mapTree;
}

}  // namespace e2e
