// Most-significant-bit-first reader over the RBSP of one NAL unit.
//
// The reader is given the unit's payload as it sits in the sample, from `begin` to at most
// `end`, and skips the emulation-prevention byte of every 00 00 03 as it loads bytes: the sample
// itself is never changed, because the accelerator needs those bytes kept in the bitstream. The
// unit ends at `end` or where the next start code begins, whichever comes first (trailing zero
// bytes excluded), so `end` may be the end of the sample. The reader never touches a byte at or
// past `end`; a read beyond the unit throws H264BitstreamError.
#pragma once

#include "h264/results.h"

#include <cstddef>
#include <cstdint>

class H264BitstreamError {
public:
    explicit H264BitstreamError(H264BitstreamCode code) : m_code(code) {}
    H264BitstreamCode code() const { return m_code; }
    H264Result result() const { return static_cast<H264Result>(m_code); }

private:
    H264BitstreamCode m_code;
};

class H264BitReader {
public:
    void Init(const uint8_t* begin, const uint8_t* end);

    // The next n bits (0 to 32) as an unsigned value.
    uint32_t ReadBits(unsigned n);
    bool ReadFlag() { return ReadBits(1) != 0; }
    // ue(v). Codes with more than 31 leading zeros throw kH264ReadTooWide.
    uint32_t ReadUE();
    // se(v) from k = ue(v): (k + 1) / 2 for odd k, -(k / 2) for even k.
    int32_t ReadSE();

    // more_rbsp_data(): whether anything but the RBSP trailing bits (the last 1 bit of the
    // unit and the zeros after it) is left.
    bool MoreRbspData() const;

private:
    void Refill();

    uint64_t m_cache = 0;       // unread bits, left-aligned; the bits below them are zero
    unsigned m_cacheBits = 0;
    const uint8_t* m_next = nullptr;  // next byte of the unit to load
    const uint8_t* m_end = nullptr;  // end of the unit once its end is known
    unsigned m_zeros = 0;       // zero bytes read but not yet cached (at most two)
};
