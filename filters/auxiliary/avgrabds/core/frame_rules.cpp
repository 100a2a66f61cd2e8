/*
 * Stateless integer and byte checks, callable from several threads without a lock. Sizes count by
 * magnitude, so a negative height gives the same result as a positive one, and the aspect ratio
 * passes on the failure of the divisor function it is built on.
 */
#include "avgrabds/frame_rules.h"

#include <cstdlib>
#include <limits>

namespace avgrabds {

size_t YuyvFrameBytes(int32_t width, int32_t height) {
    const uint64_t w = static_cast<uint64_t>(std::llabs(width));
    const uint64_t h = static_cast<uint64_t>(std::llabs(height));
    const uint64_t bytes = w * h * 2;  // at most 2^63: no overflow
    if (bytes > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return 0;
    return static_cast<size_t>(bytes);
}

bool IsIntraAccessUnitDelimiter(const uint8_t* data, size_t length) {
    if (data == nullptr || length < 6) return false;
    return data[3] == 0x01 && data[4] == 0x09 && data[5] == 0x10;
}

bool GreatestCommonDivisor(int64_t a, int64_t b, uint64_t* gcd) {
    // Magnitudes as unsigned: |INT64_MIN| has no signed form.
    uint64_t x = a < 0 ? 0 - static_cast<uint64_t>(a) : static_cast<uint64_t>(a);
    uint64_t y = b < 0 ? 0 - static_cast<uint64_t>(b) : static_cast<uint64_t>(b);
    if (x == 0 && y == 0) return false;
    // Euclid's steps: (640, 480) becomes (480, 160), then (160, 0), which leaves 160. If x starts
    // as the smaller, the first step only swaps the two.
    while (y != 0) {
        const uint64_t r = x % y;
        x = y;
        y = r;
    }
    *gcd = x;
    return true;
}

bool PreviewAspectRatio(int32_t width, int32_t height, Ratio* ratio) {
    uint64_t g = 0;
    if (!GreatestCommonDivisor(width, height, &g)) return false;
    const uint64_t w = static_cast<uint64_t>(std::llabs(width));
    const uint64_t h = static_cast<uint64_t>(std::llabs(height));
    // g is at least 1 here.
    ratio->numerator = static_cast<uint32_t>(w / g);
    ratio->denominator = static_cast<uint32_t>(h / g);
    return true;
}

}  // namespace avgrabds
