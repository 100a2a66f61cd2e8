// The platform service the portable cores need besides the thread's last-error code (which is
// common's, ostrel/last_error.h): the performance-counter frequency. Windows builds use the
// system's; native builds a nanosecond clock, so the cores behave the same in tests.
#pragma once

namespace ostrel::bayer {

// Performance-counter ticks per millisecond.
double PerformanceTicksPerMs();

}  // namespace ostrel::bayer
