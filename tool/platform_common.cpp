// The platform operations that both platforms answer alike.
//
// The wall clock is the C run-time's time of day in seconds on Windows and
// on POSIX systems, so one definition serves both platform layers.
#include <ctime>

#include "tool/platform.h"

namespace platform {

long long wallClockSeconds() { return static_cast<long long>(std::time(nullptr)); }

}  // namespace platform
