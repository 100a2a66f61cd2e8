// The thread's last-error code: SetLastError/GetLastError on Windows, a thread-local natively.
#pragma once

#include <cstdint>

namespace hidctl {

void SetLastErrorCode(uint32_t code);
uint32_t GetLastErrorCode();

}  // namespace hidctl
