#include "h264/bit_reader.h"

void H264BitReader::Init(const uint8_t* begin, const uint8_t* end) {
    m_cache = 0;
    m_cacheBits = 0;
    m_next = begin;
    m_end = end < begin ? begin : end;
    m_zeros = 0;
}

// Loads whole bytes below the cached bits until 57 or more are cached or the unit ends.
void H264BitReader::Refill() {
    while (m_cacheBits <= 56 && m_next < m_end) {
        const uint8_t byte = *m_next++;
        if (byte == 3 && m_zeros >= 2) {  // emulation prevention: not part of the RBSP
            m_zeros = 0;
            continue;
        }
        m_zeros = byte == 0 ? m_zeros + 1 : 0;
        m_cache |= static_cast<uint64_t>(byte) << (56 - m_cacheBits);
        m_cacheBits += 8;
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
    // Position 0 is the next unread bit; find the position of the last 1 bit left.
    long long lastOne = -1;
    if (m_cache != 0) lastOne = 63 - __builtin_ctzll(m_cache);
    long long position = m_cacheBits;
    unsigned zeros = m_zeros;
    for (const uint8_t* p = m_next; p < m_end; ++p) {
        const uint8_t byte = *p;
        if (byte == 3 && zeros >= 2) {
            zeros = 0;
            continue;
        }
        zeros = byte == 0 ? zeros + 1 : 0;
        if (byte != 0) lastOne = position + 7 - __builtin_ctz(byte);
        position += 8;
    }
    return lastOne > 0;
}
