// Finding NAL units in an Annex B byte stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace h264 {

// Length of the start code at p: the zero bytes there (at least two) and the 01 after them;
// 0 when p does not start with one.
inline size_t StartCodeLength(const uint8_t* p, const uint8_t* end) {
    const uint8_t* q = p;
    while (q < end && *q == 0) ++q;
    if (q - p < 2 || q == end || *q != 1) return 0;
    return static_cast<size_t>(q - p) + 1;
}

// The header byte of the first unit whose start code begins at or after `from`, and in
// *prefix the length of that start code (4 with its leading zero byte, else 3); null if none.
inline const uint8_t* NextUnitHeader(const uint8_t* from, const uint8_t* end, size_t* prefix) {
    const uint8_t* p = from + 2;
    while (p < end) {
        const void* hit = std::memchr(p, 1, static_cast<size_t>(end - p));
        if (hit == nullptr) return nullptr;
        const uint8_t* one = static_cast<const uint8_t*>(hit);
        if (one[-1] == 0 && one[-2] == 0) {
            *prefix = one - from >= 3 && one[-3] == 0 ? 4 : 3;
            return one + 1;
        }
        p = one + 1;
    }
    return nullptr;
}

// End of the NAL unit whose payload starts at `payload`: where the next 00 00 01 begins, or the
// end of the data, with the zero bytes before that point left out (a unit never ends in 00).
inline const uint8_t* NalUnitEnd(const uint8_t* payload, const uint8_t* end) {
    const uint8_t* nalEnd = end;
    const uint8_t* p = payload;
    while (p < end) {
        const void* hit = std::memchr(p, 1, static_cast<size_t>(end - p));
        if (hit == nullptr) break;
        const uint8_t* one = static_cast<const uint8_t*>(hit);
        if (one - payload >= 2 && one[-1] == 0 && one[-2] == 0) {
            nalEnd = one - 2;
            break;
        }
        p = one + 1;
    }
    while (nalEnd > payload && nalEnd[-1] == 0) --nalEnd;
    return nalEnd;
}

}  // namespace h264
