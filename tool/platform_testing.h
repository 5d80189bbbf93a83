// What tests may do to the platform layer that the program never does.
#ifndef MORVANE_TOOL_PLATFORM_TESTING_H_
#define MORVANE_TOOL_PLATFORM_TESTING_H_

namespace platform {

// Lowers the interrupt flag again, so that each test starts without one.
void clearInterruptRequest();

// Forgets every entry keepInPlace protects, so that a file a test kept in
// place does not stay protected after it is gone (its inode may be reused).
void forgetKeptInPlace();

}  // namespace platform

#endif  // MORVANE_TOOL_PLATFORM_TESTING_H_
