// Starting a still: the still pin's trigger and the preview grabber's next-frame grab. Both fill
// the still record with the type of the connected subtype, mark the still as capturing and leave
// the rest to the grabber callbacks.
#include <windows.h>
#include <commctrl.h>
#include <dshow.h>

#include "camgrabds/camera_grabber.h"
#include "capture/device_list.h"
#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "capture/still_capture.h"
#include "capture/ui_seam.h"
#include "capture_core/formats.h"
#include "capture_formats.h"
#include "capture_graph.h"
#include "capture_stills.h"
#include "engine_internal.h"
#include "preview_view.h"
#include "ostrel/camera_enum.h"

using namespace capture;

namespace {

// The grabber's connected type into `into`; false when it has none.
bool ConnectedType(ICameraGrabber* grabber, ostrel::dshow::MediaType* into, HRESULT* result) {
    // GetConnectedMediaType allocates the format block for the caller, so the contents are freed
    // here once Set has taken them over into the wrapper.
    AM_MEDIA_TYPE mt = {};
    *result = grabber->GetConnectedMediaType(&mt);
    // On failure the caller's type keeps its earlier value and the reason is left in result.
    if (FAILED(*result)) return false;
    into->Set(mt);
    ostrel::dshow::FreeMediaTypeContents(mt);
    return true;
}

}  // namespace

// Fires the still pin; the picture arrives later in GrabberCallback. A return of 0 does not prove
// a trigger, as it also follows the message box and a missing video control or grabber.
HRESULT DShowManager::StillTrigger() {
    return Guarded(L"Exception StillTrigger\r\n", static_cast<HRESULT>(E_FAIL), [&]() -> HRESULT {
        LOG(L"GetDeviceIndex\r\n");
        const int deviceIndex = CurrentDeviceList().GetDeviceIndex();
        if (!m_stills->PinAvailable() && m_eSelectedCamera != CameraRhyolite) {
            CurrentUserInterface().ShowMessageBox(nullptr, L"Still Pin is not available", L"Pyxa", MB_OK);
            return 0;
        }
        if (!m_graph->VideoControl() || !m_graph->StillGrabber()) return 0;
        HRESULT hr = S_OK;
        // Without a connected type, or with a subtype that gives a negative still type, the record
        // keeps its previous values and the trigger is still sent.
        if (ConnectedType(m_graph->StillGrabber().Get(), &m_stills->StillType(), &hr)) {
            const int stillType = StillTypeForTrigger(ToPortable(m_stills->StillType().subtype));
            if (stillType >= 0) {
                g_StillCapCB.BeginStill(stillType, GetTickCount(), static_cast<UINT>(m_stills->Width()),
                                        static_cast<UINT>(m_stills->Height()), deviceIndex);
            }
        }
        // Set before the trigger, because the sample may arrive on another thread before SetMode
        // returns.
        m_stills->SetState(StillState::Capturing);
        hr = m_graph->VideoControl()->SetMode(m_graph->CameraStillPin().Get(), VideoControlFlag_Trigger);
        if (FAILED(hr)) LOG(L"Error StillTrigger....\r\n");
        return hr;
    });
}

// Only arms the request: BufferCB, or GrabberCallback for a camera without a preview grabber,
// writes the file when the next usable sample comes.
int DShowManager::GrabFrame() {
    return Guarded(L"Exception GrabFrame\r\n", 0, [&]() -> int {
        LOG(L"GetDeviceIndex\r\n");
        const int deviceIndex = CurrentDeviceList().GetDeviceIndex();
        if (m_graph->SGVideo()) {
            if (m_view->StatusBar()) SendMessageW(m_view->StatusBar(), SB_SETTEXTW, 2, reinterpret_cast<LPARAM>(L""));
            HRESULT hr = S_OK;
            // Unlike in StillTrigger, a missing connection ends the call here, before the request
            // flag is set, so nothing stays pending.
            if (!ConnectedType(m_graph->SGVideo().Get(), &m_stills->PreviewType(), &hr)) {
                LOG(L"GrabFrame :: m_graph->SGVideo()->GetConnectedMediaType is failed hr = %d GetLastError() = %d "
                    L"\r\n",
                    hr, GetLastError());
                return 0;
            }
            const int stillType = StillTypeForGrab(ToPortable(m_stills->PreviewType().subtype));
            if (stillType >= 0) {
                g_StillCapCB.BeginStill(stillType, GetTickCount(), static_cast<UINT>(m_formats->Width()),
                                        static_cast<UINT>(m_formats->Height()), deviceIndex);
            }
        } else if (m_eSelectedCamera == CameraRutile) {
            // No record is begun on this path; EndGrabberCallback takes the elapsed time from this
            // tick, so 1000 here and 1450 at the end give 450 ms.
            g_dwStillRequestTick = static_cast<long>(GetTickCount());
        } else {
            LOG(L"GrabFrame :: m_graph->SGVideo() is NULL\r\n");
            return 0;
        }
        // Needed for the Rutile path, which skips BeginStill. It must precede the flag: once that
        // is 1, a callback may take a sample and report a failure.
        BeginStillRequest();
        InterlockedExchange(&g_bStillRequested, 1);
        m_stills->SetState(StillState::Capturing);
        return 1;
    });
}
