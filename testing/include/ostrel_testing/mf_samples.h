// Media Foundation types, buffers and samples for the tests that feed frames to a transform or
// the renderer (link mfplat; the buffers are guarded ones).
#pragma once

#include <windows.h>
#include <mfapi.h>
#include <mfidl.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "ostrel/com_ptr.h"
#include "ostrel_testing/guarded_mf_buffer.h"

namespace ostrel::testing {

// A video type: major type, subtype and frame size.
inline ComPtr<IMFMediaType> MfVideoType(const GUID& subtype, UINT32 width, UINT32 height) {
    ComPtr<IMFMediaType> type;
    if (FAILED(MFCreateMediaType(type.Put()))) return {};
    type->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
    type->SetGUID(MF_MT_SUBTYPE, subtype);
    MFSetAttributeSize(type.Get(), MF_MT_FRAME_SIZE, width, height);
    return type;
}

// A memory buffer of capacity bytes holding data at its start and fill after it; its current
// length is data's. Its bytes sit against a guard page (guarded_mf_buffer.h), so a transform or
// renderer that reads or writes past the capacity faults.
inline ComPtr<IMFMediaBuffer> MfMemoryBuffer(const std::vector<uint8_t>& data, DWORD capacity, BYTE fill) {
    ComPtr<IMFMediaBuffer> buffer = GuardedMfBuffer(capacity);
    if (!buffer) return {};
    BYTE* bytes = nullptr;
    if (FAILED(buffer->Lock(&bytes, nullptr, nullptr))) return {};
    std::fill(bytes, bytes + capacity, fill);
    std::copy(data.begin(), data.begin() + std::min<size_t>(data.size(), capacity), bytes);
    buffer->Unlock();
    buffer->SetCurrentLength(static_cast<DWORD>(std::min<size_t>(data.size(), capacity)));
    return buffer;
}

// A memory buffer of capacity bytes, every one fill, its current length the whole capacity.
inline ComPtr<IMFMediaBuffer> MfMemoryBuffer(DWORD capacity, BYTE fill) {
    return MfMemoryBuffer(std::vector<uint8_t>(capacity, fill), capacity, fill);
}

// A sample of the buffers, in order.
inline ComPtr<IMFSample> MfSampleOf(std::initializer_list<IMFMediaBuffer*> buffers) {
    ComPtr<IMFSample> sample;
    if (FAILED(MFCreateSample(sample.Put()))) return {};
    for (IMFMediaBuffer* buffer : buffers) sample->AddBuffer(buffer);
    return sample;
}

// The bytes of the sample's first buffer, up to its current length.
inline std::vector<uint8_t> MfFirstBufferBytes(IMFSample* sample) {
    ComPtr<IMFMediaBuffer> buffer;
    if (!sample || FAILED(sample->GetBufferByIndex(0, buffer.Put()))) return {};
    BYTE* bytes = nullptr;
    DWORD length = 0;
    if (FAILED(buffer->Lock(&bytes, nullptr, &length))) return {};
    std::vector<uint8_t> out(bytes, bytes + length);
    buffer->Unlock();
    return out;
}

}  // namespace ostrel::testing
