#include "h264/bit_reader.h"

void H264BitReader::Init(const uint8_t* begin, const uint8_t* end) {
    m_cache = 0;
    m_cacheBits = 0;
    m_next = begin;
    m_end = end < begin ? begin : end;
    m_zeros = 0;
}

// Loads whole bytes below the cached bits until more than 40 are cached or the unit ends. A zero
// byte waits for the bytes after it, which tell whether it is data, one of the two zeros before
// an emulation-prevention byte (00 00 03: the zeros are data, the 03 is dropped), or the start
// of the next unit (00 00 00, 00 00 01, 00 00 02), where this unit ends. Zeros still waiting
// when the bytes run out are trailing zeros, not data.
void H264BitReader::Refill() {
    while (m_cacheBits <= 40 && m_next < m_end) {
        const uint8_t byte = *m_next++;
        if (byte == 0) {
            if (m_zeros < 2) {
                ++m_zeros;
                continue;
            }
        } else if (m_zeros == 2 && byte == 3) {
            m_cacheBits += 16;  // the zeros below the cached bits are already in place
            m_zeros = 0;
            continue;
        } else if (m_zeros < 2 || byte > 3) {
            m_cacheBits += 8 * m_zeros;
            m_zeros = 0;
            m_cache |= static_cast<uint64_t>(byte) << (56 - m_cacheBits);
            m_cacheBits += 8;
            continue;
        }
        // A start code or three zeros: the unit ended before the waiting zeros.
        m_zeros = 0;
        m_end = m_next;
        return;
    }
}

uint32_t H264BitReader::ReadBits(unsigned n) {
    if (n > 32) throw H264BitstreamError(kH264ReadTooWide);
    if (n == 0) return 0;
    if (m_cacheBits < n) {
        Refill();
        if (m_cacheBits < n) throw H264BitstreamError(kH264ReadPastEnd);
    }
    const uint32_t value = static_cast<uint32_t>(m_cache >> (64 - n));
    m_cache <<= n;
    m_cacheBits -= n;
    return value;
}

uint32_t H264BitReader::ReadUE() {
    unsigned zeros = 0;
    for (;;) {
        if (m_cacheBits < 32) Refill();
        if (m_cache != 0) break;
        if (m_cacheBits == 0) throw H264BitstreamError(kH264ReadPastEnd);
        // A run of zero bits longer than the cache; only its length matters, and only up to 32.
        zeros = zeros + m_cacheBits > 64 ? 64 : zeros + m_cacheBits;
        m_cacheBits = 0;
    }
    const unsigned z = static_cast<unsigned>(__builtin_clzll(m_cache));  // below m_cacheBits
    m_cache <<= z;
    m_cacheBits -= z;
    zeros += z;
    if (zeros > 31) throw H264BitstreamError(kH264ReadTooWide);
    return ReadBits(zeros + 1) - 1;
}

int32_t H264BitReader::ReadSE() {
    const uint32_t k = ReadUE();  // at most 2^32 - 2
    return (k & 1) ? static_cast<int32_t>((k + 1) / 2) : -static_cast<int32_t>(k / 2);
}

bool H264BitReader::MoreRbspData() const {
    // The trailing bits start at the last 1 bit of the unit: anything before it is data.
    // Position 0 is the next unread bit; find the position of the last 1 bit left, reading the
    // bytes not yet loaded by the rules of Refill.
    long long lastOne = m_cache != 0 ? 63 - __builtin_ctzll(m_cache) : -1;
    long long position = m_cacheBits;
    unsigned zeros = m_zeros;
    for (const uint8_t* p = m_next; p < m_end; ++p) {
        const uint8_t byte = *p;
        if (byte == 0) {
            if (zeros < 2) {
                ++zeros;
                continue;
            }
            break;
        }
        if (zeros == 2 && byte <= 3) {
            if (byte != 3) break;
            position += 16;
            zeros = 0;
            continue;
        }
        position += 8 * zeros;
        zeros = 0;
        lastOne = position + 7 - __builtin_ctz(byte);
        position += 8;
    }
    return lastOne > 0;
}
