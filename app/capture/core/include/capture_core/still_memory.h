// The still writers' buffers. A still allocates its conversion buffers for that sample only;
// running out of memory throws std::bad_alloc, which fails the still as a whole (the writers never
// go on with a buffer they did not get). Tests lower the limit to see that road.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace capture {

// A zero-filled buffer of `size` bytes; throws std::bad_alloc when it cannot be had.
std::vector<uint8_t> MakeStillBuffer(size_t size);
// The largest buffer MakeStillBuffer hands out (no limit by default); returns the previous limit.
size_t SetStillAllocationLimit(size_t bytes);

}  // namespace capture
