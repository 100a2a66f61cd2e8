// The thread's last-error code, for portable cores that report through it: SetLastError and
// GetLastError on Windows, a thread-local of the same meaning in native builds, so the cores
// behave alike in their native tests.
#pragma once

#include <cstdint>

namespace ostrel {

void SetLastErrorCode(uint32_t code);
uint32_t GetLastErrorCode();

}  // namespace ostrel
