#include "filter_test_support.h"

#include <gtest/gtest.h>

#include "ostrel_dshow/media_type.h"

namespace auxtest {

ComPtr<IPin> FirstPin(IBaseFilter* filter, PIN_DIRECTION dir) {
    ComPtr<IEnumPins> pins;
    if (FAILED(filter->EnumPins(pins.Put()))) return {};
    ComPtr<IPin> pin;
    while (pins->Next(1, pin.Put(), nullptr) == S_OK) {
        PIN_DIRECTION d;
        if (SUCCEEDED(pin->QueryDirection(&d)) && d == dir) return pin;
    }
    return {};
}

OwnedType::~OwnedType() { ostrel::dshow::DeleteTaskMemMediaType(mt); }

AM_MEDIA_TYPE* VideoType(const GUID& subtype, LONG width, LONG height, WORD bits) {
    const LONG w = width < 0 ? -width : width;
    const LONG h = height < 0 ? -height : height;
    return ostrel::testing::NewVideoType(subtype, width, height, bits, subtype.Data1,
                                         static_cast<DWORD>(w * h * bits / 8));
}

OneFilterGraph::OneFilterGraph(IBaseFilter* f, const AM_MEDIA_TYPE& inputType,
                               std::vector<ostrel::testing::PushFrame> frames)
    : filter(f) {
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, graph.PutVoid());
    ostrel::testing::CreatePushSource(inputType, std::move(frames), source.Put(), &sourceObject);
    ostrel::testing::CreateCapturingSink(nullptr, sink.Put(), &sinkObject);
    graph->AddFilter(source.Get(), L"source");
    graph->AddFilter(filter.Get(), L"filter");
    graph->AddFilter(sink.Get(), L"sink");
}

OneFilterGraph::~OneFilterGraph() {
    ComPtr<IMediaControl> control;
    if (graph && SUCCEEDED(graph.As(&control))) control->Stop();
}

HRESULT OneFilterGraph::ConnectInput() {
    return graph->ConnectDirect(sourceObject->OutputPin(), FirstPin(filter.Get(), PINDIR_INPUT).Get(), nullptr);
}

HRESULT OneFilterGraph::ConnectOutput() {
    return graph->ConnectDirect(FirstPin(filter.Get(), PINDIR_OUTPUT).Get(), sinkObject->InputPin(), nullptr);
}

bool OneFilterGraph::Run(DWORD timeoutMs) {
    ComPtr<IMediaControl> control;
    if (FAILED(graph.As(&control)) || FAILED(control->Run())) return false;
    bool done = sinkObject->WaitForEndOfStream(timeoutMs);
    control->Stop();
    return done;
}

}  // namespace auxtest
