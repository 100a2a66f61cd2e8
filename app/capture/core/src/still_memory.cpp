/*
 * Hands out zero-filled buffers, each checked on its own against one shared limit.
 */
#include "capture_core/still_memory.h"

#include <atomic>
#include <limits>
#include <new>

namespace capture {

namespace {
std::atomic<size_t> g_limit{std::numeric_limits<size_t>::max()};
}  // namespace

std::vector<uint8_t> MakeStillBuffer(size_t size) {
    // A size equal to the limit still passes.
    if (size > g_limit.load()) throw std::bad_alloc();
    return std::vector<uint8_t>(size, 0);
}

// Returns the previous limit, so that a caller can restore it.
size_t SetStillAllocationLimit(size_t bytes) { return g_limit.exchange(bytes); }

}  // namespace capture
