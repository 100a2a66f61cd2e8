/*
 * Gives the filter tests their registry lookups, media types, an aggregating outer object and a
 * small graph that feeds one filter. OneFilterGraph adds source, filter and sink when constructed,
 * but leaves connecting to the caller, so a test can check each pin's negotiation by itself. The
 * expected order is ConnectInput, ConnectOutput, Run, and then reading the sink.
 */
#include "filter_test_support.h"

#include <gtest/gtest.h>

#include "ostrel_dshow/media_type.h"

namespace auxtest {

std::wstring GuidText(const GUID& g) {
    wchar_t text[40] = {};
    // A GUID in braces takes 38 characters plus the terminating null, so 40 is enough.
    StringFromGUID2(g, text, 40);
    return text;
}

bool ReadString(const std::wstring& key, const wchar_t* value, std::wstring* out) {
    wchar_t buffer[MAX_PATH] = {};
    // The registry call counts bytes, not characters. A value too long for the buffer makes it
    // fail, which the caller sees as false.
    DWORD bytes = sizeof(buffer);
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), value, RRF_RT_REG_SZ, nullptr, buffer, &bytes) != ERROR_SUCCESS) {
        return false;
    }
    *out = buffer;
    return true;
}

bool KeyExists(const std::wstring& key) {
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    RegCloseKey(h);
    return true;
}

std::wstring InstanceKey(const GUID& clsid) {
    return L"CLSID\\" + GuidText(CLSID_LegacyAmFilterCategory) + L"\\Instance\\" + GuidText(clsid);
}

STDMETHODIMP COuter::QueryInterface(REFIID riid, void** ppv) {
    // COM identity requires an aggregate to answer IUnknown with the outer object, so this one
    // request must not reach the inner filter.
    if (riid == IID_IUnknown) {
        *ppv = this;
        AddRef();
        return S_OK;
    }
    return inner ? inner->QueryInterface(riid, ppv) : E_NOINTERFACE;
}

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
    // A FOURCC subtype carries its code in Data1, which therefore doubles as the compression. The
    // size uses absolute dimensions: 6 x -5 at 16 bits gives 60 bytes.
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
    // The graph must stop streaming before the ComPtr members release the filters, which happens
    // after this body.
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
    // The outcome is kept so that the graph is stopped after a time-out as well.
    bool done = sinkObject->WaitForEndOfStream(timeoutMs);
    control->Stop();
    return done;
}

}  // namespace auxtest
