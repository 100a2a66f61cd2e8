/*
 * Gives the timing counter's ticks per millisecond, asked of the system on Windows and constant
 * elsewhere; 0.0 means the query failed.
 */
#include "bayer_core/platform_seams.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace ostrel::bayer {

#ifdef _WIN32

double PerformanceTicksPerMs() {
    LARGE_INTEGER frequency;
    if (!QueryPerformanceFrequency(&frequency)) return 0.0;
    return static_cast<double>(frequency.QuadPart) / 1000.0;
}

#else

double PerformanceTicksPerMs() { return 1.0e6; }  // steady_clock counts nanoseconds

#endif

}  // namespace ostrel::bayer
