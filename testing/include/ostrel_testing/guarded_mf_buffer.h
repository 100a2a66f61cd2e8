// A Media Foundation memory buffer whose bytes sit against a no-access page (guarded_buffer.h):
// what a transform or renderer reads or writes past the buffer's capacity faults.
#pragma once

#include <windows.h>
#include <mfobjects.h>

#include "ostrel/com_ptr.h"
#include "ostrel_testing/guarded_buffer.h"

namespace ostrel::testing {

// capacity bytes, zero-filled, current length 0; null when the pages cannot be had.
ComPtr<IMFMediaBuffer> GuardedMfBuffer(DWORD capacity, GuardSide side = ProcessGuardSide());

}  // namespace ostrel::testing
