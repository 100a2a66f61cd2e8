// A window over the decoder's copy of the current sample: the bytes (not owned), their
// capacity, and the read and end offsets the parser moves through them.
#pragma once

#include "h264/results.h"

#include <cstdint>

class CMFBuffer {
public:
    CMFBuffer() = default;
    CMFBuffer(const uint8_t* data, uint32_t capacity) { Attach(data, capacity); }
    ~CMFBuffer();
    CMFBuffer(const CMFBuffer&) = delete;
    CMFBuffer& operator=(const CMFBuffer&) = delete;

    // Lays the window over `data`: read offset 0, end offset = capacity.
    void Attach(const uint8_t* data, uint32_t capacity);
    // Empties the window: read offset, end offset and the reserved word become 0.
    void Empty();

    const uint8_t* Data() const { return m_data; }
    uint32_t Capacity() const { return m_capacity; }
    uint32_t ReadOffset() const { return m_readOffset; }
    uint32_t EndOffset() const { return m_endOffset; }
    // Bytes between the read offset and the end (0 when the end lies below the read offset).
    uint32_t Remaining() const { return m_endOffset > m_readOffset ? m_endOffset - m_readOffset : 0; }
    // The byte at the read offset; only meaningful while Remaining() is not 0.
    const uint8_t* Current() const { return m_data + m_readOffset; }

    // Moves the read offset on by n; kH264Unexpected when that would pass 2^32 - 1.
    H264Result Advance(uint32_t n);
    // Moves the read offset back by n (not below 0); the decoder uses it to return to a
    // slice's start code.
    void MoveBack(uint32_t n) { m_readOffset = n < m_readOffset ? m_readOffset - n : 0; }

private:
    const uint8_t* m_data = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_reserved = 0;
    uint32_t m_readOffset = 0;
    uint32_t m_endOffset = 0;
};
