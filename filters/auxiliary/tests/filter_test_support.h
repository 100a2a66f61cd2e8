// Helpers of the auxiliary filter tests: pins by direction, one-frame graph runs.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <vector>

#include "ostrel_dshow/com_ptr.h"
#include "ostrel_testing/dshow_doubles.h"

namespace auxtest {

using ostrel::dshow::ComPtr;

ComPtr<IPin> FirstPin(IBaseFilter* filter, PIN_DIRECTION dir);

// Owns a task-memory media type.
struct OwnedType {
    AM_MEDIA_TYPE* mt;
    explicit OwnedType(AM_MEDIA_TYPE* t) : mt(t) {}
    ~OwnedType();
    OwnedType(const OwnedType&) = delete;
    OwnedType& operator=(const OwnedType&) = delete;
};

AM_MEDIA_TYPE* VideoType(const GUID& subtype, LONG width, LONG height, WORD bits);

// push source (type, frames) -> filter -> capturing sink in Wine's filter graph manager.
class OneFilterGraph {
public:
    OneFilterGraph(IBaseFilter* filter, const AM_MEDIA_TYPE& inputType, std::vector<ostrel::testing::PushFrame> frames);
    ~OneFilterGraph();
    HRESULT ConnectInput();
    HRESULT ConnectOutput();
    // Runs until end of stream; false on time-out.
    bool Run(DWORD timeoutMs = 20000);
    ComPtr<IGraphBuilder> graph;
    ComPtr<IBaseFilter> source, filter, sink;
    ostrel::testing::CPushSource* sourceObject = nullptr;
    ostrel::testing::CCapturingSink* sinkObject = nullptr;
};

}  // namespace auxtest
