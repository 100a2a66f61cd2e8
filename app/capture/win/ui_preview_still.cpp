// The preview module's DirectShow stills: the still pin of the running preview, and for the
// cameras without one (Rutile, the HDMI bridge, Rhyolite) the switch of the capture pin to the
// still format and, after the still, back to the preview format.
#include <windows.h>
#include <commctrl.h>

#include <cwchar>

#include "capture/device_list.h"
#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "capture/os_info.h"
#include "capture/still_capture.h"
#include "capture/ui_preview.h"
#include "capture_core/still_request.h"
#include "engine_internal.h"
#include "ostrel/camera_enum.h"
#include "timers.h"
#include "ui_preview_internal.h"

using namespace capture;

namespace {

constexpr UINT kStillResolutionTimeoutMs = 3000;
constexpr DWORD kLargeStillSettleMs = 2000;

DShowManager* Engine() { return DShowManager::GetInstance(); }

// Tests the selected device path model by model, and the first match wins. None tells
// ChooseStillRoute that the camera is not one of those that switch formats.
SwitchedStillCamera SwitchedCameraOfPreviewPath() {
    if (UIPreview::IsRutileSelected()) return SwitchedStillCamera::Rutile;
    if (IsMorvaneHDMISelected()) return SwitchedStillCamera::HdmiBridge;
    if (Is_Rhyolite_USBDevice()) return SwitchedStillCamera::Rhyolite;
    return SwitchedStillCamera::None;
}

// Triggers first, then asks whether the size just used needs the large-still workaround. The rule
// can end in nothing, in a new high-resolution flag, or in that flag plus a rebuilt preview.
void TriggerStillPin(DShowManager& engine) {
    engine.StillTrigger();
    int width = 0, height = 0;
    engine.GetCurrentResolution(&width, &height);
    const LargeStillRule rule =
        LargeStillWorkaround(PreviewIsDovran() || PreviewIsHematite(), IsWindows7OS(), width, height, engine.GetVideoFormat());
    if (!rule.applies) return;
    engine.SetHighResolution(rule.highResolution ? 1 : 0);
    if (!rule.rebuildPreview) return;
    // The still pin's large frame has to leave the decoder before the graph is rebuilt.
    Sleep(kLargeStillSettleMs);
    if (engine.SetBuildGraphPreview(1)) {
        LOG(L"ID_CAPTURE_GETSTILL ::SetBuildGraphPreview succes\r\n");
    } else {
        LOG(L"ID_CAPTURE_GETSTILL :: SetBuildGraphPreview succes\r\n");
    }
}

void SwitchToStillResolution(DShowManager& engine, SwitchedStillCamera camera) {
    LOG(L" Get still called...\r\n");
    wchar_t stillText[6] = {};
    int stillWidth = 0, stillHeight = 0;
    engine.GetCurrentStillFormat(stillText, &stillWidth, &stillHeight);
    LOG(L"Switching resolution %d,,%d\r\n", stillWidth, stillHeight);
    // The running preview's frame rate goes into the choice, so this is worked out before the
    // graph is torn down.
    const SwitchedStillFormat format = SwitchedStillFormatOf(stillText, camera, engine.GetFrameRate());
    const GUID subtype = ToWindows(format.subtype);

    LOG(L"Switching resolution\r\n");
    // Raised before the graph is touched, so a GetStill arriving during the switch sees a still in
    // progress.
    PreviewStillBusy() = 1;
    engine.SetStillSubtype(subtype);
    const DWORD tick = GetTickCount();
    LOG(L"GetDeviceIndex\r\n");
    const int deviceIndex = CurrentDeviceList().GetDeviceIndex();
    const int stillType = SwitchedStillType(camera, format.subtype);
    // A negative type means there is nothing to announce to the still callback. Otherwise it gets
    // type, size and tick before the new graph exists, so it is ready for the first frame.
    if (stillType >= 0) {
        g_StillCapCB.BeginStill(stillType, tick, static_cast<UINT>(stillWidth), static_cast<UINT>(stillHeight),
                                deviceIndex);
    }

    engine.StopAndTearDownGraph();
    BeginStillRequest();
    g_dwStillRequestTick = static_cast<long>(tick);
    // Set between the teardown of the preview graph and the building of the still graph, so that a
    // last preview frame is not taken for the still.
    InterlockedExchange(&g_bStillRequested, 1);
    engine.SetStillState(static_cast<int>(StillState::Capturing));

    const int fps = static_cast<int>(format.framesPerSecond);
    const bool hdmiBridge = camera == SwitchedStillCamera::HdmiBridge;
    const int built = hdmiBridge ? engine.SetGraphforSX3(stillWidth, stillHeight, fps, subtype)
                                 : engine.SetGraphforRutile(stillWidth, stillHeight, fps, subtype);
    if (!built) LOG(L"Still Switching resolution failed\r\n");
    // A 3-second limit on the wait for the still, armed even when the build failed. The HDMI
    // bridge gets no such timer.
    if (!hdmiBridge) SetTimer(PreviewMainWindow(), kStillResolutionTimerId, kStillResolutionTimeoutMs, nullptr);
}

}  // namespace

// Gathers the state once and lets ChooseStillRoute decide. The camera found here is also the one
// handed to the switch, so the choice and the switch agree on it.
void GetStill() {
    GuardedVoid(L"Exception GetStill....\r\n", [] {
        DShowManager& engine = *Engine();
        StillRouteInput input;
        input.previewRunning = engine.IsPreviewRunning() != 0;
        input.camera = SwitchedCameraOfPreviewPath();
        input.recording = engine.IsVideoRecordingEnabled() != 0;
        input.stillBusy = PreviewStillBusy() != 0;
        switch (ChooseStillRoute(input)) {
            case StillRoute::StillPin: TriggerStillPin(engine); break;
            case StillRoute::SwitchResolution: SwitchToStillResolution(engine, input.camera); break;
            case StillRoute::Skipped: LOG(L"Still capture skipped\r\n"); break;
        }
    });
}

namespace UIPreview {

// The way back from SwitchToStillResolution. A `success` of 0 means the still never came, and the
// request is then withdrawn so that a preview frame does not answer it.
void SwitchToPreviewResolution(int success) {
    GuardedVoid(L"Exception SwitchToPreviewResolution....\r\n", [&] {
        LOG(L"ID_CAPTURE_GETSTILL :: Switching to preview resolution\r\n");
        DShowManager& engine = *Engine();
        // Size, format text and frame rate are all read before the teardown below, since the new
        // graph is built from them.
        int width = 0, height = 0;
        engine.GetCurrentResolution(&width, &height);
        wchar_t formatText[10] = {};
        engine.GetSubTypeString(formatText);
        const int fps = static_cast<int>(engine.GetFrameRate());
        const GUID subtype = ToWindows(PreviewSubtypeOfText(formatText));

        engine.StopAndTearDownGraph();
        if (!success) {
            InterlockedExchange(&g_bStillRequested, 0);
            LOG0(L"SwitchToPreviewResolution: the still did not arrive in time\r\n");
            if (HWND bar = PreviewStatusBar()) SendMessageW(bar, SB_SETTEXTW, 2, reinterpret_cast<LPARAM>(L"Still Captured"));
        }
        if (engine.GetSelectedCamera() == CameraRutile) {
            engine.SetGraphforRutile(width, height, fps, subtype);
        } else {
            engine.SetGraphforSX3(width, height, fps, subtype);
        }
        // Lowered last: until the preview graph has been rebuilt, a new still would meet a
        // half-built one.
        PreviewStillBusy() = 0;
    });
}

}  // namespace UIPreview
