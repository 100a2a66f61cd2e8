// The grabber filter: self-registration and creation by CLSID, the interfaces it offers and
// refuses and its reference counts, the types it takes (SetAcceptedMediaType), every sample
// handed to the callback on the streaming thread and passed on unchanged, the connected type it
// reports, and the capture engine's two graphs on the virtual camera.
#include <gtest/gtest.h>

#include <dshow.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "camgrabds/camera_grabber.h"
#include "grabber_filter.h"
#include "ostrel_dshow/com_ptr.h"
#include "ostrel_dshow/media_type.h"
#include "ostrel_sdk/missing_declarations.h"
#include "ostrel_testing/com_contract.h"
#include "ostrel_testing/dll_entries.h"
#include "ostrel_testing/dshow_helpers.h"
#include "ostrel_testing/vcam_pattern.h"
#include "ostrel_testing/virtual_camera.h"

using namespace ostrel::testing;
using ostrel::dshow::ComPtr;
using ostrel::dshow::MediaType;

namespace {

// What the callback saw. The callback is a plain cdecl function, so its record is global.
struct CallbackLog {
    // Guards samples and threads, which the streaming thread appends to while the test thread
    // polls. The mutex is not recursive, so a test that already holds it must not call Clear,
    // Count or WaitFor.
    std::mutex mutex;
    std::vector<std::vector<BYTE>> samples;
    std::vector<DWORD> threads;
    // What RecordingCallback returns. It is atomic because the test thread sets it and the
    // streaming thread reads it. Clear leaves it alone, so SetUp resets it separately.
    std::atomic<int> result{0};

    void Clear() {
        std::lock_guard<std::mutex> lock(mutex);
        samples.clear();
        threads.clear();
    }
    size_t Count() {
        std::lock_guard<std::mutex> lock(mutex);
        return samples.size();
    }
    // Polls about every 5 ms until at least count samples are logged, so more may be there on
    // return. The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to
    // 0x00000010 it gives 32 ms.
    bool WaitFor(size_t count, DWORD timeoutMs) {
        const DWORD start = GetTickCount();
        while (Count() < count) {
            if (GetTickCount() - start > timeoutMs) return false;
            Sleep(5);
        }
        return true;
    }
} g_log;

// Copies the bytes out because the sample is only borrowed for the length of the call. It takes
// the actual data length, not the buffer's capacity, so the sizes the tests compare are those of
// the picture itself.
int RecordingCallback(IMediaSample* sample) {
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    const LONG length = sample->GetActualDataLength();
    // Both vectors grow under one lock, so samples[i] and threads[i] come from the same call.
    std::lock_guard<std::mutex> lock(g_log.mutex);
    g_log.samples.emplace_back(data, data + length);
    g_log.threads.push_back(GetCurrentThreadId());
    return g_log.result.load();
}

// At 16 bits per pixel a frame takes width * height * 2 bytes, which the tests must pass to Frames
// as well: 32 x 8 gives 512.
OwnedMediaType Yuy2Type(LONG width, LONG height) { return VideoType(MEDIASUBTYPE_YUY2, width, height, 16); }

// Byte i of frame f is (i * 7 + f) mod 256, so neighbouring frames differ in every byte and a
// lost, repeated or swapped frame shows up in a comparison. Byte 40 of frame 2, for example, is
// 282 mod 256 = 26.
std::vector<PushFrame> Frames(size_t count, size_t bytes) {
    std::vector<PushFrame> frames(count);
    for (size_t f = 0; f < count; ++f) {
        frames[f].data.resize(bytes);
        for (size_t i = 0; i < bytes; ++i) frames[f].data[i] = static_cast<uint8_t>(i * 7 + f);
        // Times are in 100 ns units and run back to back at about 30 frames a second: frame 1
        // lasts from 333333 to 666666.
        frames[f].start = static_cast<REFERENCE_TIME>(f) * 333333;
        frames[f].stop = frames[f].start + 333333;
    }
    return frames;
}

// Needs COM initialised on the thread and the class registered. The HRESULT is dropped, so callers
// learn of a failure by testing the returned pointer.
ComPtr<IBaseFilter> CreateGrabber() {
    ComPtr<IBaseFilter> grabber;
    CoCreateInstance(CLSID_CameraGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, grabber.PutVoid());
    return grabber;
}

ComPtr<ICameraGrabber> GrabberInterface(IBaseFilter* filter) {
    ComPtr<ICameraGrabber> grabber;
    filter->QueryInterface(IID_ICameraGrabber, grabber.PutVoid());
    return grabber;
}

class Grabber : public ::testing::Test {
protected:
    // Runs once for the suite. COM comes first, and the DLL has to be registered before SetUp,
    // which creates the filter by its CLSID.
    static void SetUpTestSuite() {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        ASSERT_EQ(CallServerEntry(L"camgrabds.dll", "DllRegisterServer"), S_OK);
    }
    static void TearDownTestSuite() {
        CallServerEntry(L"camgrabds.dll", "DllUnregisterServer");
        CoUninitialize();
    }
    // The log outlives each test, so it is emptied here together with the answer the callback
    // gives. Every test then gets its own graph holding a fresh, unconnected grabber with no type
    // restriction and no callback.
    void SetUp() override {
        g_log.Clear();
        g_log.result = 0;
        ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, m_graph.PutVoid()),
                  S_OK);
        m_filter = CreateGrabber();
        ASSERT_TRUE(m_filter);
        m_grabber = GrabberInterface(m_filter.Get());
        ASSERT_TRUE(m_grabber);
        ASSERT_EQ(m_graph->AddFilter(m_filter.Get(), L"SampleGrab"), S_OK);
    }

    // push source (type, frames) -> grabber -> capturing sink; connects both sides.
    HRESULT BuildPushGraph(const AM_MEDIA_TYPE& type, std::vector<PushFrame> frames) {
        // Each step runs only if the earlier ones succeeded, and the first failure is returned.
        // Both filters must be in the graph before their pins can be connected.
        HRESULT hr = CreatePushSource(type, std::move(frames), m_source.Put());
        if (SUCCEEDED(hr)) hr = CreateCapturingSink(nullptr, m_sink.Put(), &m_sinkObject);
        if (SUCCEEDED(hr)) hr = m_graph->AddFilter(m_source.Get(), L"Source");
        if (SUCCEEDED(hr)) hr = m_graph->AddFilter(m_sink.Get(), L"Sink");
        if (FAILED(hr)) return hr;
        // The input side goes first because the output offers the type of the input's connection.
        // ConnectDirect puts no other filters in between, so the sink sees exactly what the
        // grabber delivers.
        hr = m_graph->ConnectDirect(FirstPin(m_source.Get(), PINDIR_OUTPUT).Get(), Input().Get(), nullptr);
        if (FAILED(hr)) return hr;
        return m_graph->ConnectDirect(Output().Get(), m_sinkObject->InputPin(), nullptr);
    }
    ComPtr<IPin> Input() { return FirstPin(m_filter.Get(), PINDIR_INPUT); }
    ComPtr<IPin> Output() { return FirstPin(m_filter.Get(), PINDIR_OUTPUT); }

    ComPtr<IGraphBuilder> m_graph;
    ComPtr<IBaseFilter> m_filter;
    ComPtr<ICameraGrabber> m_grabber;
    ComPtr<IBaseFilter> m_source, m_sink;
    // A raw pointer to the sink's own class, for reading what it captured. The tests never release
    // it; the reference is held by the IBaseFilter pointer filled in the same call, which must
    // therefore outlive its use.
    CCapturingSink* m_sinkObject = nullptr;
};

}  // namespace

TEST(GrabberRegistration, RegistersTwiceUnregistersAndIsCreatedByClsid) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // This reference keeps the DLL loaded until FreeLibrary below, so the two entry pointers stay
    // callable throughout the test.
    HMODULE module = LoadLibraryW(L"camgrabds.dll");
    ASSERT_NE(module, nullptr);
    auto reg = DllEntry<ServerEntryFn>(L"camgrabds.dll", "DllRegisterServer");
    auto unreg = DllEntry<ServerEntryFn>(L"camgrabds.dll", "DllUnregisterServer");
    ASSERT_TRUE(reg && unreg);
    // Each entry is called twice because registering over an existing registration, or removing
    // one that is already gone, must succeed as well.
    EXPECT_EQ(reg(), S_OK);
    EXPECT_EQ(reg(), S_OK);
    // The temporary pointer releases the filter at the end of this statement. An object still
    // alive here would make the DllCanUnloadNow check below fail.
    EXPECT_TRUE(CreateGrabber());
    EXPECT_EQ(unreg(), S_OK);
    EXPECT_EQ(unreg(), S_OK);
    ComPtr<IBaseFilter> none;
    EXPECT_EQ(CoCreateInstance(CLSID_CameraGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, none.PutVoid()),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CallServerEntry(L"camgrabds.dll", "DllCanUnloadNow"), S_OK);
    FreeLibrary(module);
    CoUninitialize();
}

// The filter class itself (linked in): interfaces offered and refused, one identity, reference
// counts back to where they started and the module's object count back to zero.
TEST(GrabberContract, InterfacesAndReferenceCounts) {
    // The count is compared with this starting value after the inner scope has closed, since the
    // smart pointers in that scope must release the filter first.
    const LONG objectsBefore = ostrel::ModuleCount::Objects();
    {
        HRESULT hr = S_OK;
        ostrel::dshow::CUnknown* object = ostrel::camgrab::CCameraGrabber::CreateInstance(nullptr, &hr);
        ASSERT_NE(object, nullptr);
        ComPtr<IBaseFilter> filter;
        // This reference has to be taken before the creator's is given up; in the other order the
        // count would reach zero and the object would be destroyed.
        ASSERT_EQ(object->NonDelegatingQueryInterface(IID_IBaseFilter, filter.PutVoid()), S_OK);
        object->NonDelegatingRelease();  // the creator's reference
        EXPECT_TRUE(OffersInterfaces(
            filter.Get(), {IID_IUnknown, IID_IBaseFilter, IID_IMediaFilter, IID_IPersist, IID_ICameraGrabber},
            {IID_IPin, IID_IMemInputPin, IID_IAMStreamConfig, IID_IKsPropertySet, IID_IVideoWindow, IID_IMediaSeeking}));
        EXPECT_EQ(filter->QueryInterface(IID_IBaseFilter, nullptr), E_POINTER);

        {
            // Declared before the enumerator, so it is destroyed after it, when the enumerator's
            // own references are gone.
            RefCountKept kept(filter.Get());
            ComPtr<IEnumPins> pins;
            ASSERT_EQ(filter->EnumPins(pins.Put()), S_OK);
            IPin* two[3] = {};
            ULONG fetched = 0;
            // Asking for three pins when there are two must give S_FALSE with fetched at 2, which
            // also shows that there is no third pin.
            EXPECT_EQ(pins->Next(3, two, &fetched), S_FALSE);
            ASSERT_EQ(fetched, 2u);
            PIN_DIRECTION first, second;
            two[0]->QueryDirection(&first);
            two[1]->QueryDirection(&second);
            EXPECT_EQ(first, PINDIR_INPUT);
            EXPECT_EQ(second, PINDIR_OUTPUT);
            // Next handed out a reference with each raw pointer, so both are released by hand
            // before the scope ends.
            two[0]->Release();
            two[1]->Release();
        }

        ComPtr<ICameraGrabber> grabber;
        ASSERT_EQ(filter.As(&grabber), S_OK);
        AM_MEDIA_TYPE mt = {};
        EXPECT_EQ(grabber->GetConnectedMediaType(&mt), VFW_E_NOT_CONNECTED);
        // The null check comes before the connection check, so an unconnected filter answers
        // E_POINTER here and not VFW_E_NOT_CONNECTED.
        EXPECT_EQ(grabber->GetConnectedMediaType(nullptr), E_POINTER);
        EXPECT_EQ(grabber->SetCallback(RecordingCallback, 1), S_OK);
        EXPECT_EQ(grabber->SetCallback(nullptr, 1), S_OK);
    }
    EXPECT_EQ(ostrel::ModuleCount::Objects(), objectsBefore);
}

// Every sample reaches the callback once, on the streaming thread, and goes downstream
// unchanged, whatever the callback answers.
TEST_F(Grabber, EverySampleToTheCallbackAndOnUnchanged) {
    OwnedMediaType type = Yuy2Type(32, 8);
    const std::vector<PushFrame> frames = Frames(12, 32 * 8 * 2);
    ASSERT_EQ(BuildPushGraph(*type, frames), S_OK);
    ASSERT_EQ(m_grabber->SetCallback(RecordingCallback, 1), S_OK);
    g_log.result = E_FAIL;  // the answer does not hold the sample back
    ComPtr<IMediaControl> control;
    ASSERT_EQ(m_graph.As(&control), S_OK);
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    // Waiting for the end of the stream before Stop lets all 12 frames through. Stopping earlier
    // could cut the run short and fail the counts below.
    ASSERT_TRUE(m_sinkObject->WaitForEndOfStream(10000));
    control->Stop();

    const auto received = m_sinkObject->Samples();
    ASSERT_EQ(received.size(), frames.size());
    // Equal counts at the callback and the sink, together with the comparison index by index, rule
    // out samples that are skipped, doubled or out of order.
    ASSERT_EQ(g_log.Count(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(g_log.samples[i], frames[i].data) << i;
        EXPECT_EQ(received[i].data, frames[i].data) << i;
        EXPECT_EQ(received[i].start, frames[i].start) << i;
        EXPECT_NE(g_log.threads[i], GetCurrentThreadId()) << "the callback runs on the streaming thread";
    }

    AM_MEDIA_TYPE connected = {};
    ASSERT_EQ(m_grabber->GetConnectedMediaType(&connected), S_OK);
    EXPECT_TRUE(MediaType(connected) == *type);
    // The caller owns the format block that GetConnectedMediaType allocated, so it is freed once
    // the comparison is done.
    ostrel::dshow::FreeMediaTypeContents(connected);
    // The output carries the very same type.
    AM_MEDIA_TYPE downstream = {};
    ASSERT_EQ(Output()->ConnectionMediaType(&downstream), S_OK);
    EXPECT_TRUE(MediaType(downstream) == *type);
    ostrel::dshow::FreeMediaTypeContents(downstream);
}

// Sets a callback and then removes it, so the empty log shows that null really unregisters it.
// Receive then goes straight to Deliver, and the sink still gets all 3 frames.
TEST_F(Grabber, NoCallbackStillPassesSamples) {
    OwnedMediaType type = Yuy2Type(16, 4);
    ASSERT_EQ(BuildPushGraph(*type, Frames(3, 16 * 4 * 2)), S_OK);
    ASSERT_EQ(m_grabber->SetCallback(RecordingCallback, 1), S_OK);
    ASSERT_EQ(m_grabber->SetCallback(nullptr, 1), S_OK);
    ComPtr<IMediaControl> control;
    ASSERT_EQ(m_graph.As(&control), S_OK);
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    ASSERT_TRUE(m_sinkObject->WaitForEndOfStream(10000));
    control->Stop();
    EXPECT_EQ(m_sinkObject->SampleCount(), 3u);
    EXPECT_EQ(g_log.Count(), 0u);
}

TEST_F(Grabber, AcceptedTypesFollowSetAcceptedMediaType) {
    OwnedMediaType yuy2 = Yuy2Type(16, 4);
    MediaType audio;
    audio.majortype = MEDIATYPE_Audio;
    audio.subtype = MEDIASUBTYPE_PCM;
    MediaType onlyUyvy;
    onlyUyvy.majortype = MEDIATYPE_Video;
    onlyUyvy.subtype = MEDIASUBTYPE_UYVY;
    MediaType anyVideoInfo;
    anyVideoInfo.majortype = MEDIATYPE_Video;
    anyVideoInfo.formattype = FORMAT_VideoInfo;
    MediaType otherFormat;
    otherFormat.majortype = MEDIATYPE_Video;
    otherFormat.formattype = FORMAT_VideoInfo2;
    struct Case {
        const char* name;
        const AM_MEDIA_TYPE* restriction;
        const AM_MEDIA_TYPE* offered;
        bool accepted;
    } cases[] = {
        {"any video by default", nullptr, yuy2.Get(), true},
        {"no audio by default", nullptr, &audio, false},
        {"another subtype", &onlyUyvy, yuy2.Get(), false},
        {"subtype left open", &anyVideoInfo, yuy2.Get(), true},
        {"another format type", &otherFormat, yuy2.Get(), false},
        {"audio when asked for", &audio, &audio, true},
    };
    // Each pass replaces the previous restriction completely, and null lifts it, so the cases do
    // not depend on their order. "subtype left open" passes because CheckInputType skips a
    // GUID_NULL subtype and compares only the major and format types.
    for (const Case& c : cases) {
        ASSERT_EQ(m_grabber->SetAcceptedMediaType(c.restriction), S_OK);
        // The pin reports a refusal as S_FALSE, although CheckInputType itself returns
        // VFW_E_TYPE_NOT_ACCEPTED.
        EXPECT_EQ(Input()->QueryAccept(c.offered), c.accepted ? S_OK : S_FALSE) << c.name;
    }
    // A restriction refuses the connection itself, and lifting it allows it again.
    ASSERT_EQ(m_grabber->SetAcceptedMediaType(&onlyUyvy), S_OK);
    ComPtr<IBaseFilter> source;
    // The source gets no frames because this graph is only connected and never run.
    ASSERT_EQ(CreatePushSource(*yuy2, {}, source.Put()), S_OK);
    ASSERT_EQ(m_graph->AddFilter(source.Get(), L"Source"), S_OK);
    ComPtr<IPin> sourcePin = FirstPin(source.Get(), PINDIR_OUTPUT);
    EXPECT_TRUE(FAILED(m_graph->ConnectDirect(sourcePin.Get(), Input().Get(), nullptr)));
    ASSERT_EQ(m_grabber->SetAcceptedMediaType(nullptr), S_OK);
    EXPECT_EQ(m_graph->ConnectDirect(sourcePin.Get(), Input().Get(), nullptr), S_OK);
}

TEST_F(Grabber, OutputConnectsOnlyAfterTheInputAndOnlyWithItsType) {
    OwnedMediaType yuy2 = Yuy2Type(16, 4);
    ComPtr<IBaseFilter> source, yuy2Sink, uyvySink;
    CCapturingSink* refusing = nullptr;
    ASSERT_EQ(CreatePushSource(*yuy2, {}, source.Put()), S_OK);
    ASSERT_EQ(CreateCapturingSink(nullptr, yuy2Sink.Put(), &m_sinkObject), S_OK);
    // This sink takes only UYVY, while the grabber, once connected to the source, can offer only
    // YUY2.
    ASSERT_EQ(CreateCapturingSink([](const AM_MEDIA_TYPE& mt) { return mt.subtype == MEDIASUBTYPE_UYVY; },
                                  uyvySink.Put(), &refusing),
              S_OK);
    for (auto* f : {source.Get(), yuy2Sink.Get(), uyvySink.Get()}) ASSERT_EQ(m_graph->AddFilter(f, nullptr), S_OK);
    // The input is still unconnected here, so there is no type for the output to pass on.
    EXPECT_TRUE(FAILED(m_graph->ConnectDirect(Output().Get(), m_sinkObject->InputPin(), nullptr)));
    ASSERT_EQ(m_graph->ConnectDirect(FirstPin(source.Get(), PINDIR_OUTPUT).Get(), Input().Get(), nullptr), S_OK);
    // The refused attempt must also leave the output free, since the next line connects the same
    // pin to the other sink.
    EXPECT_TRUE(FAILED(m_graph->ConnectDirect(Output().Get(), refusing->InputPin(), nullptr)));
    EXPECT_EQ(m_graph->ConnectDirect(Output().Get(), m_sinkObject->InputPin(), nullptr), S_OK);
    // A different type proposed for the output is refused: samples go on unchanged.
    OwnedMediaType bigger = Yuy2Type(32, 4);
    // The subtype is the same and only the size differs, 32 x 4 against 16 x 4, so the refusal has
    // to come from CheckTransform comparing whole types.
    EXPECT_EQ(Output()->QueryAccept(bigger.Get()), S_FALSE);
}

// The capture engine's graphs on the virtual camera: capture pin -> grabber -> Null Renderer
// through the capture graph builder, and still pin -> grabber -> Null Renderer.
class GrabberOnVirtualCamera : public Grabber {
protected:
    // Hides the base fixture's static function of the same name, so that one is called explicitly.
    // It goes first because it initialises COM and registers the grabber.
    static void SetUpTestSuite() {
        Grabber::SetUpTestSuite();
        s_camera.friendlyName = L"Ostrel Virtual Camera Grabber";
        s_camera.formats = {{"YUY2", 64, 48, 60}};
        ASSERT_EQ(RegisterVirtualCamera(s_camera), S_OK);
    }
    // Undoes the set-up in reverse, removing the camera while COM is still initialised.
    static void TearDownTestSuite() {
        UnregisterVirtualCamera(s_camera);
        Grabber::TearDownTestSuite();
    }
    // Walks the video input devices and binds the first whose friendly name equals the registered
    // camera's, so other cameras on the machine are passed over. The result is empty when none
    // matches or a step fails.
    ComPtr<IBaseFilter> BindCamera() {
        ComPtr<ICreateDevEnum> devices;
        ComPtr<IEnumMoniker> monikers;
        // CreateClassEnumerator answers S_FALSE, a success code, with no enumerator when the
        // category is empty. It is therefore compared with S_OK and not tested with FAILED.
        if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                    devices.PutVoid())) ||
            devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, monikers.Put(), 0) != S_OK) {
            return {};
        }
        ComPtr<IMoniker> moniker;
        while (monikers->Next(1, moniker.Put(), nullptr) == S_OK) {
            ComPtr<IPropertyBag> bag;
            if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.PutVoid()))) continue;
            VARIANT name;
            VariantInit(&name);
            name.vt = VT_BSTR;
            const bool match = SUCCEEDED(bag->Read(L"FriendlyName", &name, nullptr)) && name.vt == VT_BSTR &&
                               s_camera.friendlyName == name.bstrVal;
            // Frees the string that Read allocated. The comparison above has to be finished by
            // now, and clearing before the continue covers the devices that do not match too.
            VariantClear(&name);
            if (!match) continue;
            ComPtr<IBaseFilter> camera;
            moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, camera.PutVoid());
            return camera;
        }
        return {};
    }
    // The camera and a Null Renderer, both in the graph beside the grabber.
    void AddCameraAndNullRenderer(ComPtr<IBaseFilter>* camera, ComPtr<IBaseFilter>* nullRenderer) {
        *camera = BindCamera();
        // A fatal assertion only leaves this helper, not the test that called it, so callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE to stop there as well.
        ASSERT_TRUE(*camera);
        ASSERT_EQ(CoCreateInstance(ostrel_sdk::CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                   nullRenderer->PutVoid()),
                  S_OK);
        ASSERT_EQ(m_graph->AddFilter(camera->Get(), L"Video Capture"), S_OK);
        ASSERT_EQ(m_graph->AddFilter(nullRenderer->Get(), L"Null Renderer"), S_OK);
    }
    static VirtualCameraSpec s_camera;
};
VirtualCameraSpec GrabberOnVirtualCamera::s_camera;

TEST_F(GrabberOnVirtualCamera, CapturePinThroughTheGrabberToTheNullRenderer) {
    ComPtr<IBaseFilter> camera, nullRenderer;
    ASSERT_NO_FATAL_FAILURE(AddCameraAndNullRenderer(&camera, &nullRenderer));
    ComPtr<ICaptureGraphBuilder2> builder;
    ASSERT_EQ(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                               builder.PutVoid()),
              S_OK);
    // The builder has to be given this graph before RenderStream; otherwise it would make one of
    // its own, without the camera, grabber and renderer added here.
    ASSERT_EQ(builder->SetFiltergraph(m_graph.Get()), S_OK);
    ASSERT_EQ(m_grabber->SetCallback(RecordingCallback, 1), S_OK);
    ASSERT_EQ(builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, camera.Get(), m_filter.Get(),
                                    nullRenderer.Get()),
              S_OK);

    AM_MEDIA_TYPE connected = {};
    ASSERT_EQ(m_grabber->GetConnectedMediaType(&connected), S_OK);
    EXPECT_EQ(connected.subtype, MEDIASUBTYPE_YUY2);
    // Points into the format block of connected, so it must not be used after that block is freed
    // below.
    const VIDEOINFOHEADER* vih = ostrel::dshow::VideoInfoOf(&connected);
    ASSERT_NE(vih, nullptr);
    EXPECT_EQ(vih->bmiHeader.biWidth, 64);
    EXPECT_EQ(vih->bmiHeader.biHeight, 48);
    ostrel::dshow::FreeMediaTypeContents(connected);

    ComPtr<IMediaControl> control;
    ASSERT_EQ(m_graph.As(&control), S_OK);
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    // A live camera does not come to an end by itself, so the test waits for a number of samples,
    // here 5 within 5 seconds, and then stops the graph.
    EXPECT_TRUE(g_log.WaitFor(5, 5000));
    control->Stop();
    // Taken only after WaitFor and Stop. WaitFor locks the same mutex, and a callback blocked on
    // it could keep the graph from stopping.
    std::lock_guard<std::mutex> lock(g_log.mutex);
    ASSERT_GE(g_log.samples.size(), 5u);
    for (size_t i = 0; i < g_log.samples.size(); ++i) {
        const std::vector<BYTE>& s = g_log.samples[i];
        ASSERT_EQ(s.size(), 64u * 48u * 2u);
        // Each sample is one frame of the camera's moving picture, passed on unchanged.
        bool isFrame = false;
        std::vector<BYTE> frame(s.size());
        // Which frame of the pattern a sample holds is not known in advance, so each block
        // position is drawn in turn and compared until one matches byte for byte.
        for (int64_t n = 0; n < ostrel::testing::kPatternBlockPositions && !isFrame; ++n) {
            ostrel::testing::FillPatternFrame("YUY2", 64, 48, n, frame.data(), frame.size());
            isFrame = frame == s;
        }
        EXPECT_TRUE(isFrame) << i;
        EXPECT_NE(g_log.threads[i], GetCurrentThreadId());
    }
}

TEST_F(GrabberOnVirtualCamera, StillPinThroughTheGrabberToTheNullRenderer) {
    ComPtr<IBaseFilter> camera, nullRenderer;
    ASSERT_NO_FATAL_FAILURE(AddCameraAndNullRenderer(&camera, &nullRenderer));
    ComPtr<IPin> still = PinByCategory(camera.Get(), PIN_CATEGORY_STILL);
    ASSERT_TRUE(still);
    ASSERT_EQ(m_graph->ConnectDirect(still.Get(), Input().Get(), nullptr), S_OK);
    ASSERT_EQ(m_graph->ConnectDirect(Output().Get(), FirstPin(nullRenderer.Get(), PINDIR_INPUT).Get(), nullptr), S_OK);
    ASSERT_EQ(m_grabber->SetCallback(RecordingCallback, 1), S_OK);

    ComPtr<IMediaControl> control;
    ASSERT_EQ(m_graph.As(&control), S_OK);
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    ComPtr<IAMVideoControl> video;
    ASSERT_EQ(camera->QueryInterface(IID_IAMVideoControl, video.PutVoid()), S_OK);
    // The trigger is sent once the graph is running, and the wait for one logged sample follows
    // it.
    ASSERT_EQ(video->SetMode(still.Get(), VideoControlFlag_Trigger), S_OK);
    EXPECT_TRUE(g_log.WaitFor(1, 3000));
    control->Stop();
    std::lock_guard<std::mutex> lock(g_log.mutex);
    // The wait above is only an EXPECT, so the test goes on after a timeout. This check stops it
    // before samples[0] would be read from an empty vector.
    ASSERT_FALSE(g_log.samples.empty());
    EXPECT_EQ(g_log.samples[0].size(), 64u * 48u * 2u);
}
