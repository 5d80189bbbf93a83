// The compile interrupt check; see compile_interrupt.h.
#include "pattern/compile_interrupt.h"

#include "pattern/mora_exception.h"

namespace {

CompileInterruptCheck pfnInterruptCheck = nullptr;

const char kNoText[] = "";

}  // namespace

void setCompileInterruptCheck(CompileInterruptCheck pfnCheck) { pfnInterruptCheck = pfnCheck; }

void pollCompileInterrupt() {
  if (pfnInterruptCheck != nullptr && pfnInterruptCheck()) {
    throw MORA_Exception(kNoText, kNoText, "compile interrupted");
  }
}

CompileInterruptShield::CompileInterruptShield() : pfnSaved_(pfnInterruptCheck) {
  pfnInterruptCheck = nullptr;
}

CompileInterruptShield::~CompileInterruptShield() { pfnInterruptCheck = pfnSaved_; }
