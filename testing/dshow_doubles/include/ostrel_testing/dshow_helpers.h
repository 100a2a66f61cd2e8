// Helpers of the DirectShow tests: a task-memory media type and its owner, video types, pins by
// direction, timed frames, and one filter run between the push source and the capturing sink.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <cstdint>
#include <vector>

#include "ostrel/com_ptr.h"
#include "ostrel_testing/dshow_doubles.h"

namespace ostrel::testing {

// Owns a task-memory AM_MEDIA_TYPE (as IEnumMediaTypes and IAMStreamConfig hand them out).
class OwnedMediaType {
public:
    OwnedMediaType() = default;
    explicit OwnedMediaType(AM_MEDIA_TYPE* mt) : m_mt(mt) {}
    ~OwnedMediaType() { Reset(); }
    OwnedMediaType(const OwnedMediaType&) = delete;
    OwnedMediaType& operator=(const OwnedMediaType&) = delete;
    OwnedMediaType(OwnedMediaType&& other) noexcept : m_mt(other.m_mt) { other.m_mt = nullptr; }
    OwnedMediaType& operator=(OwnedMediaType&& other) noexcept;

    AM_MEDIA_TYPE* Get() const { return m_mt; }
    AM_MEDIA_TYPE& operator*() const { return *m_mt; }
    AM_MEDIA_TYPE* operator->() const { return m_mt; }
    explicit operator bool() const { return m_mt != nullptr; }
    // For a call that hands out a type: frees the one held first.
    AM_MEDIA_TYPE** Put() {
        Reset();
        return &m_mt;
    }
    void Reset();

private:
    AM_MEDIA_TYPE* m_mt = nullptr;
};

// A video type with a VIDEOINFOHEADER (bit count, compression, image size filled in).
OwnedMediaType NewVideoType(const GUID& subtype, LONG width, LONG height, WORD bitCount, DWORD compression,
                            DWORD imageSize);
// The same with the subtype's FOURCC as compression and the whole frame as image size.
OwnedMediaType VideoType(const GUID& subtype, LONG width, LONG height, WORD bitCount);

// The first pin of the direction; the first one that is not connected yet.
ComPtr<IPin> FirstPin(IBaseFilter* filter, PIN_DIRECTION direction);
ComPtr<IPin> FirstUnconnectedPin(IBaseFilter* filter, PIN_DIRECTION direction);
// The pin of a capture filter whose category (PIN_CATEGORY_CAPTURE, PIN_CATEGORY_STILL, ...) its
// property set names; null when none.
ComPtr<IPin> PinByCategory(IBaseFilter* filter, const GUID& category);

// A frame starting at start and lasting duration (a 30 fps frame unless told).
PushFrame TimedFrame(std::vector<uint8_t> data, REFERENCE_TIME start, REFERENCE_TIME duration = 333333);

// push source (type, frames) -> filter -> capturing sink in Wine's filter graph manager; the
// graph is stopped when this goes.
class OneFilterGraph {
public:
    OneFilterGraph(IBaseFilter* filter, const AM_MEDIA_TYPE& inputType, std::vector<PushFrame> frames);
    ~OneFilterGraph();
    OneFilterGraph(const OneFilterGraph&) = delete;
    OneFilterGraph& operator=(const OneFilterGraph&) = delete;

    HRESULT ConnectInput();
    HRESULT ConnectOutput();
    // The properties of the allocator the filter's output and the sink agreed on (zeros before).
    ALLOCATOR_PROPERTIES SinkAllocator() const;
    // Runs until end of stream; false when the graph did not run or time ran out.
    bool Run(DWORD timeoutMs = 20000);

    ComPtr<IGraphBuilder> graph;
    ComPtr<IBaseFilter> source, filter, sink;
    CPushSource* sourceObject = nullptr;
    CCapturingSink* sinkObject = nullptr;
};

}  // namespace ostrel::testing
