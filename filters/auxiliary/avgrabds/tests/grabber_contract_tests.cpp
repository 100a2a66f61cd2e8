// avgrabds as the host meets it: registered by its library, created by CLSID, asked for its
// control interface; the interfaces it offers and refuses, reference counts, aggregation, and the
// control methods' answers.
#include <gtest/gtest.h>

#include <dshow.h>

#include <cstring>
#include <string>

#include "CRenderVideoFrame.h"
#include "grabber_filter.h"
#include "grabber_preview.h"
#include "ostrel/com_object.h"
#include "ostrel_aux/aux_filters.h"
#include "ostrel_testing/aggregating_outer.h"
#include "ostrel_testing/com_contract.h"
#include "ostrel_testing/debug_output_capture.h"
#include "ostrel_testing/dll_entries.h"
#include "ostrel_testing/registered_servers.h"
#include "ostrel_testing/registration_keys.h"

using namespace ostrel::aux;
using namespace ostrel::testing;
using ostrel::ComPtr;

namespace {

const std::wstring kClsidKey = L"CLSID\\" + GuidText(CLSID_FFMPEGGrabberFilter);
const std::wstring kInstanceKey = FilterInstanceKey(CLSID_FFMPEGGrabberFilter);

bool HasLine(ostrel_testing::DebugOutputCapture& capture, const std::wstring& line) {
    for (const std::wstring& l : capture.Lines()) {
        if (l == line) return true;
    }
    return false;
}

// The filter as the host creates it: from the registered library, by CLSID.
ComPtr<IBaseFilter> CreateByClsid() {
    ComPtr<IBaseFilter> filter;
    EXPECT_EQ(CoCreateInstance(CLSID_FFMPEGGrabberFilter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               filter.PutVoid()),
              S_OK);
    return filter;
}

class Contract : public ::testing::Test {
protected:
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override { CoUninitialize(); }
};

// The library is registered in the test's own prefix before any test creates the filter.
const auto* const g_registered = RegisterServersBeforeTests({L"avgrabds.dll"});

}  // namespace

TEST_F(Contract, RegistersAndUnregistersTwiceWithTracesAtLevelOne) {
    auto reg = [] { return CallServerEntry(L"avgrabds.dll", "DllRegisterServer"); };
    auto unreg = [] { return CallServerEntry(L"avgrabds.dll", "DllUnregisterServer"); };
    ostrel_testing::DebugOutputCapture capture;
    EXPECT_EQ(unreg(), S_OK);
    EXPECT_EQ(unreg(), S_OK);
    std::wstring text;
    EXPECT_FALSE(ReadClassesRootString(kClsidKey, nullptr, &text));
    EXPECT_EQ(reg(), S_OK);
    EXPECT_EQ(reg(), S_OK);
    EXPECT_TRUE(HasLine(capture, L"DllRegisterServer\n"));
    EXPECT_TRUE(HasLine(capture, L"DllUnregisterServer\n"));

    ASSERT_TRUE(ReadClassesRootString(kClsidKey, nullptr, &text));
    EXPECT_EQ(text, L"FFMPEG Grabber Filter");
    ASSERT_TRUE(ReadClassesRootString(kClsidKey + L"\\InprocServer32", nullptr, &text));
    EXPECT_NE(text.find(L"avgrabds.dll"), std::wstring::npos);
    ASSERT_TRUE(ReadClassesRootString(kClsidKey + L"\\InprocServer32", L"ThreadingModel", &text));
    EXPECT_EQ(text, L"Both");
    ASSERT_TRUE(ReadClassesRootString(kInstanceKey, L"FriendlyName", &text));
    EXPECT_EQ(text, L"FFMPEG Grabber Filter");

    // The mapper learns two input pins: H.264, then MJPEG.
    BYTE data[1024] = {};
    DWORD bytes = sizeof(data);
    ASSERT_EQ(RegGetValueW(HKEY_CLASSES_ROOT, kInstanceKey.c_str(), L"FilterData", RRF_RT_REG_BINARY, nullptr, data,
                           &bytes),
              ERROR_SUCCESS);
    // The filter mapper's layout: a 16-byte header (version, merit, pin count, reserved), then
    // each pin (signature, flags, instances, type count, medium count, category offset) followed
    // by its types (signature, reserved, offsets of the major type and subtype GUIDs).
    auto dword = [&](size_t at) {
        DWORD v = 0;
        if (at + 4 <= bytes) memcpy(&v, data + at, 4);
        return v;
    };
    auto guidAt = [&](DWORD offset) {
        GUID g = GUID_NULL;
        if (offset + sizeof(GUID) <= bytes) memcpy(&g, data + offset, sizeof(GUID));
        return g;
    };
    EXPECT_EQ(dword(4), 0x400000u);
    ASSERT_EQ(dword(8), 2u);
    const GUID expected[] = {kSubtypeH264, MEDIASUBTYPE_MJPG};
    size_t at = 16;
    for (int pin = 0; pin < 2; ++pin) {
        EXPECT_EQ(dword(at + 4) & REG_PINFLAG_B_OUTPUT, 0u) << pin;
        ASSERT_EQ(dword(at + 12), 1u) << pin;
        const DWORD mediums = dword(at + 16);
        at += 24;
        EXPECT_EQ(guidAt(dword(at + 8)), MEDIATYPE_Video) << pin;
        EXPECT_EQ(guidAt(dword(at + 12)), expected[pin]) << pin;
        at += 16 + 4 * mediums;
    }
}

TEST_F(Contract, InterfacesOfferedAndRefused) {
    ComPtr<IBaseFilter> filter = CreateByClsid();
    ASSERT_TRUE(filter);
    // Every offered interface leads back to the one identity.
    EXPECT_TRUE(OffersInterfaces(
        filter.Get(), {IID_IUnknown, IID_IBaseFilter, IID_IMediaFilter, IID_IPersist, IID_FFMPEGGrabberControl},
        {IID_CustomIRModeControl, IID_IPin, IID_IMemInputPin, IID_IClassFactory, IID_IPersistStream}));
    EXPECT_EQ(filter->QueryInterface(IID_FFMPEGGrabberControl, nullptr), E_POINTER);
}

TEST_F(Contract, ReferenceCountsAreBalanced) {
    IBaseFilter* filter = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_FFMPEGGrabberFilter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               reinterpret_cast<void**>(&filter)),
              S_OK);
    EXPECT_EQ(RefCount(filter), 1u);
    FFMPEGGrabberControl* control = nullptr;
    ASSERT_EQ(filter->QueryInterface(IID_FFMPEGGrabberControl, reinterpret_cast<void**>(&control)), S_OK);
    EXPECT_EQ(RefCount(filter), 2u);
    EXPECT_EQ(RefCount(control), 2u);
    // The methods take no reference of their own.
    control->CreateRenderingThread();
    control->StopRenderingThread();
    EXPECT_EQ(control->Release(), 1u);
    auto canUnload = [] { return CallServerEntry(L"avgrabds.dll", "DllCanUnloadNow"); };
    EXPECT_EQ(canUnload(), S_FALSE);
    EXPECT_EQ(filter->Release(), 0u);
    EXPECT_EQ(canUnload(), S_OK);
}

TEST_F(Contract, ControlInterfaceOfAnAggregatedFilterBelongsToTheOuterObject) {
    ComPtr<AggregatingOuter> outer = ostrel::MakeComObject<AggregatingOuter>();
    ASSERT_EQ(CoCreateInstance(CLSID_FFMPEGGrabberFilter, outer.Get(), CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&outer->inner)),
              S_OK);
    FFMPEGGrabberControl* control = nullptr;
    ASSERT_EQ(outer->inner->QueryInterface(IID_FFMPEGGrabberControl, reinterpret_cast<void**>(&control)), S_OK);
    EXPECT_EQ(outer->RefCount(), 2);
    IUnknown* identity = nullptr;
    ASSERT_EQ(control->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity, static_cast<IUnknown*>(outer.Get()));
    identity->Release();
    control->Release();
    EXPECT_EQ(outer->RefCount(), 1);
    EXPECT_EQ(outer->inner->Release(), 0u);
}

namespace {
void IgnoreSample(const char*, int) {}
}  // namespace

TEST_F(Contract, ControlMethodAnswers) {
    ComPtr<IBaseFilter> filter = CreateByClsid();
    ASSERT_TRUE(filter);
    ComPtr<FFMPEGGrabberControl> control;
    ASSERT_EQ(filter->QueryInterface(IID_FFMPEGGrabberControl, control.PutVoid()), S_OK);
    ostrel_testing::DebugOutputCapture capture;
    EXPECT_EQ(control->SetCallBack(nullptr), E_FAIL);
    EXPECT_TRUE(HasLine(capture, L"CFFMPEGGrabberFilter::SetCallBack Failed..\n"));
    EXPECT_EQ(control->SetCallBack(IgnoreSample), S_OK);

    // Nothing ever signals the frame-copy event: the call gives up after 50 ms.
    int length = 7;
    BYTE byte = 0x5A;
    const DWORD start = GetTickCount();
    EXPECT_EQ(control->GetCurrentBuffer(&length, &byte), E_FAIL);
    const DWORD waited = GetTickCount() - start;
    EXPECT_GE(waited, 40u);
    EXPECT_LT(waited, 2000u);
    EXPECT_EQ(length, 7);
    EXPECT_EQ(byte, 0x5A);

    // Stopping without threads, twice, and starting twice in a row are all harmless.
    control->StopRenderingThread();
    control->StopRenderingThread();
    control->CreateRenderingThread();
    control->CreateRenderingThread();
    control->StopRenderingThread();
    control->StopRenderingThread();

    EXPECT_EQ(control->InitializePreviewForavgrabds(nullptr, MEDIASUBTYPE_YUY2, 640, 480), E_INVALIDARG);
    EXPECT_TRUE(HasLine(capture, L"InitializePreviewForavgrabds::Invalid window handle\r\n"));
}

namespace {
// The direct object, as the library's class table creates it (the renderer is the library's).
ComPtr<FFMPEGGrabberControl> DirectControl() {
    HRESULT hr = S_OK;
    auto* object = static_cast<CFFMPEGGrabberFilter*>(CFFMPEGGrabberFilter::CreateInstance(nullptr, &hr));
    ComPtr<FFMPEGGrabberControl> control;
    if (object) {
        object->NonDelegatingQueryInterface(IID_FFMPEGGrabberControl, control.PutVoid());
        object->NonDelegatingRelease();  // the creator's reference
    }
    return control;
}
}  // namespace

TEST_F(Contract, PreviewRendererGetsAYuy2TypeOfTheSizeWithItsAspectRatio) {
    HWND window = CreateWindowExW(0, L"STATIC", L"preview", WS_OVERLAPPEDWINDOW, 0, 0, 660, 520, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ComPtr<FFMPEGGrabberControl> control = DirectControl();
    ASSERT_TRUE(control);
    const CRenderVideoFrame& renderer = GrabberPreviewRenderer();
    // Whatever subtype the caller names, the grabber hands out YUY2.
    ASSERT_EQ(control->InitializePreviewForavgrabds(window, MEDIASUBTYPE_MJPG, 640, 480), S_OK);
    EXPECT_TRUE(renderer.HasVideoType());
    EXPECT_EQ(renderer.Format(), MEDIASUBTYPE_YUY2.Data1);
    EXPECT_EQ(renderer.Width(), 640u);
    EXPECT_EQ(renderer.Height(), 480u);
    EXPECT_EQ(renderer.PixelAspectRatio().Numerator, 4u);
    EXPECT_EQ(renderer.PixelAspectRatio().Denominator, 3u);
    EXPECT_EQ(renderer.Window(), window);

    // Again with another size: the renderer of the earlier call is replaced.
    ASSERT_EQ(control->InitializePreviewForavgrabds(window, kSubtypeH264, 1920, 1080), S_OK);
    EXPECT_EQ(renderer.Width(), 1920u);
    EXPECT_EQ(renderer.PixelAspectRatio().Numerator, 16u);
    EXPECT_EQ(renderer.PixelAspectRatio().Denominator, 9u);

    // 0 x 0 has no greatest common divisor: refused, where dividing by it would fault.
    ostrel_testing::DebugOutputCapture capture;
    EXPECT_EQ(control->InitializePreviewForavgrabds(window, MEDIASUBTYPE_YUY2, 0, 0), E_INVALIDARG);
    EXPECT_TRUE(HasLine(capture, L"InitializePreviewForavgrabds::MFSetAttributeSize ASPECT_RATIO failed\r\n"));
    EXPECT_FALSE(renderer.HasVideoType());
    control.Reset();
    DestroyWindow(window);
}
