// A way for the program to stop a long compile from outside the library.
//
// Compiling a long pattern can take many seconds: the fragment operations
// walk their whole operand, which makes a long sequence quadratic, and the
// subset construction may meet many thousands of state sets. A program that
// must answer an interrupt within a moment installs a check here; the
// parser's sequence and alternation loops, the subset construction and the
// table layout ask it once per step, and when it says yes the compile fails
// like any other, with the message "compile interrupted" at position 0. The
// library knows nothing of how the program learns of an interrupt, and the
// check is a plain process-wide function because the library has one
// thread and no other channel to the program's signals.
#ifndef MORVANE_PATTERN_COMPILE_INTERRUPT_H_
#define MORVANE_PATTERN_COMPILE_INTERRUPT_H_

// True when the compile in progress is to stop.
using CompileInterruptCheck = bool (*)();

// Installs the check; nullptr (the start) means compiles are never stopped.
void setCompileInterruptCheck(CompileInterruptCheck pfnCheck);

// Throws MORA_Exception("compile interrupted") when the check says so.
void pollCompileInterrupt();

// While one exists, compiles are not stopped. A pattern that builds its
// tables again for a scan (tables on demand) rebuilds what a finished
// compile built once; the scan must give its answer, and the program
// notices the interrupt between two names.
class CompileInterruptShield {
 public:
  CompileInterruptShield();
  ~CompileInterruptShield();
  CompileInterruptShield(const CompileInterruptShield&) = delete;
  CompileInterruptShield& operator=(const CompileInterruptShield&) = delete;

 private:
  CompileInterruptCheck pfnSaved_;
};

#endif  // MORVANE_PATTERN_COMPILE_INTERRUPT_H_
