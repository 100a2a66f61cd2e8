/*
 * Keeps the offsets of a sample window: null data attaches with capacity 0, and Advance guards
 * only against 32-bit wrap-around, since Remaining reads 0 past the end.
 */
#include "h264/mf_buffer.h"

#include "ostrel/trace.h"

CMFBuffer::~CMFBuffer() { TraceMessage(1, L"~CMFBuffer..\r\n"); }

void CMFBuffer::Attach(const uint8_t* data, uint32_t capacity) {
    m_data = data;
    m_capacity = data != nullptr ? capacity : 0;
    m_reserved = 0;
    m_readOffset = 0;
    m_endOffset = m_capacity;
}

void CMFBuffer::Empty() {
    m_readOffset = 0;
    m_endOffset = 0;
    m_reserved = 0;
}

H264Result CMFBuffer::Advance(uint32_t n) {
    if (n > UINT32_MAX - m_readOffset) return kH264Unexpected;
    m_readOffset += n;
    return kH264Ok;
}
