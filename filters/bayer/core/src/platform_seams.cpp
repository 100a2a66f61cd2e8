#include "bayer_core/platform_seams.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace ostrel::bayer {

#ifdef _WIN32

void SetThreadLastError(uint32_t code) { SetLastError(code); }
uint32_t ThreadLastError() { return GetLastError(); }

double PerformanceTicksPerMs() {
    LARGE_INTEGER frequency;
    if (!QueryPerformanceFrequency(&frequency)) return 0.0;
    return static_cast<double>(frequency.QuadPart) / 1000.0;
}

#else

namespace {
thread_local uint32_t t_lastError = 0;
}

void SetThreadLastError(uint32_t code) { t_lastError = code; }
uint32_t ThreadLastError() { return t_lastError; }
double PerformanceTicksPerMs() { return 1.0e6; }  // steady_clock counts nanoseconds

#endif

}  // namespace ostrel::bayer
