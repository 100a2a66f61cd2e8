// The few platform services the portable cores need: the thread's last-error code and the
// performance-counter frequency. Windows builds use the system's; native builds keep a
// thread-local error code and a nanosecond clock, so the cores behave the same in tests.
#pragma once

#include <cstdint>

namespace ostrel::bayer {

void SetThreadLastError(uint32_t code);
uint32_t ThreadLastError();

// Performance-counter ticks per millisecond.
double PerformanceTicksPerMs();

}  // namespace ostrel::bayer
