#include <gtest/gtest.h>

#include "test_support.h"

#include "ostrel_dshow/media_type.h"

namespace bayertest {

using ostrel::testing::CapturedSample;
using ostrel::testing::PushFrame;

HMODULE Library(const wchar_t* dll) { return LoadLibraryW(dll); }

ComPtr<IBayerProcess> BayerOf(IUnknown* filter) {
    ComPtr<IBayerProcess> bayer;
    if (filter) filter->QueryInterface(ostrel::bayer::IID_IBayerProcess, bayer.PutVoid());
    return bayer;
}

AM_MEDIA_TYPE* VideoType(const GUID& subtype, LONG width, LONG height, WORD bits) {
    const LONG h = height < 0 ? -height : height;
    return ostrel::testing::NewVideoType(subtype, width, height, bits, subtype.Data1,
                                         static_cast<DWORD>(static_cast<int64_t>(width) * h * bits / 8));
}

OwnedType::~OwnedType() { ostrel::dshow::DeleteTaskMemMediaType(mt); }

ComPtr<IPin> FirstPin(IBaseFilter* filter, PIN_DIRECTION dir) {
    ComPtr<IEnumPins> pins;
    filter->EnumPins(pins.Put());
    ComPtr<IPin> pin;
    while (pins && pins->Next(1, pin.Put(), nullptr) == S_OK) {
        PIN_DIRECTION d;
        pin->QueryDirection(&d);
        if (d == dir) return pin;
    }
    return {};
}

std::vector<CapturedSample> RunFrames(IBaseFilter* filter, const AM_MEDIA_TYPE& type, std::vector<PushFrame> frames,
                                      bool* connected, ALLOCATOR_PROPERTIES* negotiated) {
    ComPtr<IGraphBuilder> graph;
    ComPtr<IBaseFilter> source, sink;
    ostrel::testing::CPushSource* sourceObject = nullptr;
    ostrel::testing::CCapturingSink* sinkObject = nullptr;
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, graph.PutVoid());
    ostrel::testing::CreatePushSource(type, std::move(frames), source.Put(), &sourceObject);
    ostrel::testing::CreateCapturingSink(nullptr, sink.Put(), &sinkObject);
    graph->AddFilter(source.Get(), L"source");
    graph->AddFilter(filter, L"filter");
    graph->AddFilter(sink.Get(), L"sink");
    const bool ok = graph->ConnectDirect(sourceObject->OutputPin(), FirstPin(filter, PINDIR_INPUT).Get(), nullptr) == S_OK &&
                    graph->ConnectDirect(FirstPin(filter, PINDIR_OUTPUT).Get(), sinkObject->InputPin(), nullptr) == S_OK;
    if (connected) *connected = ok;
    if (!ok) return {};
    if (negotiated) {
        ComPtr<IMemInputPin> memInput;
        ComPtr<IMemAllocator> allocator;
        ComPtr<IPin> sinkPin(sinkObject->InputPin());
        if (SUCCEEDED(sinkPin.As(&memInput)) && SUCCEEDED(memInput->GetAllocator(allocator.Put()))) {
            allocator->GetProperties(negotiated);
        }
    }
    ComPtr<IMediaControl> control;
    if (FAILED(graph.As(&control)) || FAILED(control->Run())) return {};
    EXPECT_TRUE(sinkObject->WaitForEndOfStream(20000));
    control->Stop();
    return sinkObject->Samples();
}

namespace {

// The four libraries are registered in this test's own prefix before the first test.
class RegisteredLibraries : public ::testing::Environment {
public:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        for (const wchar_t* dll : {L"mosaic8ds.dll", L"mosaic10ds.dll", L"mosaic8mf.dll", L"mosaic10mf.dll"}) {
            HMODULE module = Library(dll);
            ASSERT_NE(module, nullptr);
            auto reg = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
                reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
            ASSERT_NE(reg, nullptr);
            ASSERT_EQ(reg(), S_OK);
        }
        CoUninitialize();
    }
};

const auto* const g_registered = ::testing::AddGlobalTestEnvironment(new RegisteredLibraries);

}  // namespace

}  // namespace bayertest
