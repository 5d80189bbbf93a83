// What tests may do to the platform layer that the program never does.
#ifndef MORVANE_TOOL_PLATFORM_TESTING_H_
#define MORVANE_TOOL_PLATFORM_TESTING_H_

namespace platform {

// Lowers the interrupt flag again, so that each test starts without one.
void clearInterruptRequest();

}  // namespace platform

#endif  // MORVANE_TOOL_PLATFORM_TESTING_H_
