// The three property frames the engine opens (capture pin, Bayer filter, main renderer) through
// the user-interface seam, and the graph rebuild that follows a format change. Each frame's page
// list stays in the open-page state while the modal frame is shown, so a graph release meanwhile
// frees it.
#include <windows.h>
#include <dshow.h>
#include <ocidl.h>

#include <cwchar>

#include "bayer_pages.h"
#include "capture/dshow_manager.h"
#include "capture/ui_seam.h"
#include "devices/camera_types.h"
#include "capture_formats.h"
#include "capture_graph.h"
#include "capture_stills.h"
#include "engine_internal.h"
#include "preview_view.h"
#include "ostrel/camera_enum.h"
#include "ostrel/camera_ids.h"
#include "sample_capture_graph_builder.h"

using ostrel::ComPtr;
using ostrel::dshow::MediaType;
using namespace capture;

namespace {

// Shows the pages of `specify` for one object; the page list is held in the open-page state
// while the frame is up and freed afterwards.
void ShowFrame(HWND owner, UINT x, UINT y, const wchar_t* caption, IUnknown* object, ComPtr<ISpecifyPropertyPages> specify,
               const wchar_t* pagesLog) {
    PropertyPageState& state = OpenPropertyPage();
    // The specify reference and the page list go into the shared state, not into locals, so both
    // are reachable from outside this call while the frame runs its own message loop.
    state.specify = specify;
    // GetPages allocates the array in state.pages. On failure there is no list to free, so the
    // reference is dropped and open is never set.
    if (FAILED(state.specify->GetPages(&state.pages))) {
        state.specify = nullptr;
        return;
    }
    if (pagesLog) LOG(pagesLog, static_cast<int>(state.pages.cElems));
    state.open = true;
    IUnknown* objects[] = {object};
    CurrentUserInterface().ShowPropertyFrame(owner, x, y, caption, 1, objects, state.pages.cElems, state.pages.pElems, 0);
    ClosePropertyPageState();
}

// The device path names the maker's Bayer camera of the given type.
bool PathIsCamera(const wchar_t* devicePath, int camera) {
    wchar_t path[260] = {};
    // At most 259 characters are copied into the zero-filled buffer, so the last element stays
    // null and a longer path is cut instead of left unterminated.
    wcsncpy(path, devicePath, 259);
    wchar_t vid[5] = {}, pid[5] = {};
    GetVidPidFromDevicePath(path, vid, pid);
    // The camera type indexes the product table directly, so callers must pass a type that has an
    // entry there. Hex digits in a device path may be in either case, hence the comparison without
    // case.
    return _wcsicmp(vid, ostrel::kMakerVendorId) == 0 && _wcsicmp(pid, ostrel::kCameraPidTable[camera]) == 0;
}

}  // namespace

void DShowManager::ShowCapPinPropPage() {
    GuardedVoid(L"Exception ShowCapPinPropPage...\r\n", [&] {
        if (!m_graph->Builder()) return;
        // The preview stops before the graph is taken down, and the pin's page is shown only after
        // both. No later step here rebuilds the graph, so every return from this point leaves the
        // preview stopped until something like SetBuildGraphPreview runs.
        StopPreview();
        TearDownGraph();
        ComPtr<IPin> pin;
        // An index above the number of output pins skips the search without a log line. Either way
        // the pin stays null and the test below ends the method.
        if (m_nCapturePinIndex <= GetOutputPins(m_graph->CaptureFilter().Get()) &&
            !FindPin(m_nCapturePinIndex, m_graph->CaptureFilter().Get(), pin.Put())) {
            LOG(L"FindPin failed for Camera Capture Pin  \n");
        }
        if (!pin) return;
        ComPtr<IAMStreamConfig> config;
        ComPtr<ISpecifyPropertyPages> specify;
        if (FAILED(pin.As(&config)) || FAILED(pin.As(&specify))) return;
        ShowFrame(m_view->Window(), 30, 30, nullptr, config.Get(), specify, L"Getpages = %d \r\n");
        MediaType current;
        // The frame reports no choice, so the pin is asked which format it has now. A format block
        // that is not a VIDEOINFOHEADER changes nothing in the engine.
        if (CurrentFormatOf(config.Get(), &current)) {
            if (const VIDEOINFOHEADER* vih = current.VideoInfo()) {
                LOG(L"pmt->formattype FORMAT_VideoInfo\r\n");
                SetCurrentMediatype(current.subtype);
                m_formats->SetChangedByPage(1);
                LOG(L"pmt->formattype == FORMAT_VideoInfo\r\n");
                LOG(L"vih->bmiHeader.biWidth=%d height=%d\r\n", vih->bmiHeader.biWidth, vih->bmiHeader.biHeight);
                SetResolution(vih->bmiHeader.biWidth, vih->bmiHeader.biHeight, current.subtype);
                UpdateVideoFormat();
                if (m_eSelectedCamera == CameraRhyolite) {
                    wchar_t text[10] = {};
                    GetSubTypeString(text);
                    // wcsncpy writes no terminator when the source has five or more characters, so
                    // element 5 is set by hand. A four-letter name such as YUY2 is padded with a
                    // null by the copy itself.
                    wcsncpy(m_stills->Record().szSubtype, text, 5);
                    m_stills->Record().szSubtype[5] = L'\0';
                    SelectStillFormat(vih->bmiHeader.biWidth, vih->bmiHeader.biHeight, m_stills->Record().szSubtype);
                }
                GetSelectedResFrameRate(*vih);
            }
        }
    });
}

void DShowManager::ShowBayerFilterPropPage() {
    GuardedVoid(L"Exception ShowBayerFilterPropPage...\r\n", [&] {
        // The check uses the device path, not the selected camera type; any device other than
        // these two types gets no frame.
        if (!PathIsCamera(m_szDevicePath, CameraAzuriteCH) && !PathIsCamera(m_szDevicePath, CameraNephrite)) return;
        ComPtr<ISpecifyPropertyPages> specify;
        if (!m_graph->TransformFilter() || FAILED(m_graph->TransformFilter().As(&specify))) return;
        ShowFrame(m_view->Window(), 30, 30, nullptr, m_graph->TransformFilter().Get(), specify, nullptr);
    });
}

void DShowManager::ShowVidoRenderPage() {
    GuardedVoid(L"Exception ShowVidoRenderPage\r\n", [&] {
        ComPtr<ISpecifyPropertyPages> specify;
        if (!m_graph->Renderer() || FAILED(m_graph->Renderer().As(&specify))) return;
        ShowFrame(m_view->Window(), 0, 0, L"Video Source", m_graph->Renderer().Get(), specify, nullptr);
    });
}

// Builds and starts the preview, returning 1 only when both succeed. Passing 0 suits a caller
// whose graph is already down, as it is after ShowCapPinPropPage; otherwise the old graph is
// stopped and taken down first.
int DShowManager::SetBuildGraphPreview(int stopFirst) {
    if (stopFirst) {
        StopPreview();
        TearDownGraph();
    }
    if (!BuildPreviewGraph()) {
        LOG(L"SetBuildGraphPreview:: BuildPreviewGraph failed...\r\n");
        return 0;
    }
    // A failed start returns with the newly built graph still in place and the running flag
    // untouched.
    if (!StartPreview()) {
        LOG(L"SetBuildGraphPreview:: StartPreview failed...\r\n");
        return 0;
    }
    m_bPreviewRunning = 1;
    ReSizeWindowToCurRes();
    ResizePreview();
    // The timer comes after the build and start because SetFrameRateTimer reads the drawn-frame
    // count of the current renderers as its baseline.
    SetFrameRateTimer();
    return 1;
}
