// In-process filters for graph tests (never shipped): a push source that delivers a given list
// of frames and then end-of-stream, and a capturing sink that records every sample it receives.
// Both bring guarded allocators (guarded_buffer.h), so the filter between them faults on any read
// past an input buffer or write past an output buffer.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "ostrel_dshow/base_filter.h"
#include "ostrel_dshow/media_type.h"
#include "ostrel_testing/guarded_buffer.h"

namespace ostrel::testing {

struct PushFrame {
    std::vector<uint8_t> data;
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    bool hasTime = true;
    bool sync = true;
};

struct CapturedSample {
    std::vector<uint8_t> data;  // the first actual-length bytes
    LONG actualLength = 0;
    LONG bufferSize = 0;
    bool hasTime = false;
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    bool sync = false;
};

class CPushSource;
class CCapturingSink;

// An IMemAllocator of the layer's kind whose every buffer has one edge (side) against a no-access
// page. One reference.
HRESULT CreateGuardedAllocator(IMemAllocator** allocator, GuardSide side = ProcessGuardSide());
// The allocator decision of a test source's output pin: always a guarded allocator of its own,
// sized by the pin's DecideBufferSize and handed to the downstream pin.
HRESULT DecideGuardedAllocator(dshow::CBaseOutputPin& pin, IMemInputPin* peer, IMemAllocator** allocator);

// A push source offering one media type. Frames go out on its own thread from Pause on.
// Returns the filter with one reference; *object (optional) is the C++ object.
HRESULT CreatePushSource(const AM_MEDIA_TYPE& type, std::vector<PushFrame> frames, IBaseFilter** filter,
                         CPushSource** object = nullptr);

class CPushSource {
public:
    virtual ~CPushSource() = default;
    // How many frames went out (Deliver answered) and the first failure of Deliver, if any.
    virtual size_t Delivered() const = 0;
    virtual HRESULT LastDeliverResult() const = 0;
    virtual IPin* OutputPin() = 0;
};

// A sink; accept decides the types its input takes (null: any video type). It may also offer
// types of its own for the upstream pin to try.
HRESULT CreateCapturingSink(std::function<bool(const AM_MEDIA_TYPE&)> accept, IBaseFilter** filter,
                            CCapturingSink** object, std::vector<dshow::MediaType> offered = {});

class CCapturingSink {
public:
    virtual ~CCapturingSink() = default;
    virtual std::vector<CapturedSample> Samples() const = 0;
    virtual size_t SampleCount() const = 0;
    virtual bool WaitForEndOfStream(DWORD timeoutMs) = 0;
    virtual bool WaitForSamples(size_t count, DWORD timeoutMs) = 0;
    virtual IPin* InputPin() = 0;
};

}  // namespace ostrel::testing
