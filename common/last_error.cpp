/*
 * Keeps a last-error code per thread: the system's own on Windows, elsewhere a thread_local
 * variable that starts at 0.
 */
#include "ostrel/last_error.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace ostrel {

#ifdef _WIN32
void SetLastErrorCode(uint32_t code) { ::SetLastError(code); }
uint32_t GetLastErrorCode() { return ::GetLastError(); }
#else
namespace {
thread_local uint32_t t_lastError = 0;
}
void SetLastErrorCode(uint32_t code) { t_lastError = code; }
uint32_t GetLastErrorCode() { return t_lastError; }
#endif

}  // namespace ostrel
