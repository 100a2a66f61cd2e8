/*
 * Rebuilds the library's single preview renderer for a window: the old type and device go first,
 * then a device is created, a media type is filled in step by step, and the renderer receives it
 * last. The first failing step is traced and its code returned, with nothing rolled back, so a
 * late failure leaves the new device without a video type.
 */
#include "grabber_preview.h"

#include <mfapi.h>
#include <mfidl.h>

#include <mutex>

#include "CRenderVideoFrame.h"
#include "avgrabds/frame_rules.h"
#include "ostrel/com_ptr.h"
#include "ostrel/trace.h"

namespace ostrel::aux {

namespace {
std::mutex g_previewLock;  // two filters may set up the one renderer at once
}

CRenderVideoFrame& GrabberPreviewRenderer() {
    // Built on the first call and shared by every later caller. The lock above is not taken here,
    // so a reference used outside the set-up is unguarded.
    static CRenderVideoFrame renderer;
    return renderer;
}

HRESULT InitializeGrabberPreview(HWND window, int width, int height) {
    if (!window) {
        TraceMessage(1, L"InitializePreviewForavgrabds::Invalid window handle\r\n");
        return E_INVALIDARG;
    }
    // Held until return, so a second set-up cannot release the device while this one is still
    // configuring it.
    std::lock_guard<std::mutex> lock(g_previewLock);
    CRenderVideoFrame& renderer = GrabberPreviewRenderer();
    renderer.ClearVideoType();
    renderer.ReleaseDevice();
    HRESULT hr = renderer.CreateDevice(window);
    if (FAILED(hr)) {
        TraceMessage(1, L"InitializePreviewForavgrabds::CreateDevice failed\r\n");
        return hr;
    }
    ComPtr<IMFMediaType> type;
    hr = MFCreateMediaType(type.Put());
    if (FAILED(hr)) {
        TraceMessage(1, L"InitializePreviewForavgrabds::MFCreateMediaType failed\r\n");
        return hr;
    }
    // The grabber hands out YUY2 whatever the camera sends.
    hr = type->SetGUID(MF_MT_SUBTYPE, MFVideoFormat_YUY2);
    if (FAILED(hr)) {
        TraceMessage(1, L"InitializePreviewForavgrabds::SetGUID SUBTYPE failed\r\n");
        return hr;
    }
    hr = MFSetAttributeSize(type.Get(), MF_MT_FRAME_SIZE, static_cast<UINT32>(width), static_cast<UINT32>(height));
    if (FAILED(hr)) {
        TraceMessage(1, L"InitializePreviewForavgrabds::MFSetAttributeSize FRAME_SIZE failed\r\n");
        return hr;
    }
    // A 0 x 0 size has no greatest common divisor to reduce the ratio by.
    avgrabds::Ratio ratio = {};
    // 640 x 480 gives 4:3 and 1920 x 1080 gives 16:9. MFSetAttributeSize serves for the ratio too,
    // since both attributes pack two 32-bit values into one 64-bit value.
    hr = avgrabds::PreviewAspectRatio(width, height, &ratio)
             ? MFSetAttributeSize(type.Get(), MF_MT_PIXEL_ASPECT_RATIO, ratio.numerator, ratio.denominator)
             : E_INVALIDARG;
    if (FAILED(hr)) {
        TraceMessage(1, L"InitializePreviewForavgrabds::MFSetAttributeSize ASPECT_RATIO failed\r\n");
        return hr;
    }
    hr = renderer.SetVideoType(type.Get());
    if (FAILED(hr)) {
        TraceMessage(1, L"ConfigurePreviewForavgrabds::SetVideoType failed\r\n");
        return hr;
    }
    return S_OK;
}

}  // namespace ostrel::aux
