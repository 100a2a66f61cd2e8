// Around the running preview: the once-a-second status bar (format, resolution, measured frame
// rate, still state), the still-finish handler, the still folder and file-type text, and the video
// control of the still pin.
#include <windows.h>
#include <commctrl.h>
#include <dshow.h>
#include <amvideo.h>

#include <cwchar>

#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "capture/still_capture.h"
#include "capture_core/status_text.h"
#include "capture_formats.h"
#include "capture_graph.h"
#include "capture_stills.h"
#include "engine_internal.h"
#include "preview_view.h"
#include "mfgrab.h"
#include "ostrel/camera_enum.h"
#include "timers.h"

using ostrel::ComPtr;
using namespace capture;

namespace {

// The instance whose status bar the frame-rate timer updates (null before the first start).
DShowManager* g_pTimerInstance = nullptr;
// Counts timer ticks for the still text. NextStillTick computes each new value, and this variable
// only carries it from one tick to the next.
int g_nStillStatusTicks = 0;

constexpr WPARAM kRestorePreview = 127;            // ID_RESTORE_PREVIEW (Rutile camera)
constexpr WPARAM kRestorePreviewAfterStill = 133;  // ID_RESTORE_PREVIEW_AFTER_STILL

// Splits a status bar into equal parts; count must be 1 to 3, the size of edges. Each entry is a
// part's right edge, and -1 runs the last part to the bar's end. A width of 900 in three parts
// gives 300, 600 and -1.
void SetParts(HWND statusBar, HWND window, int count) {
    if (!statusBar) return;
    RECT rc = {};
    // The bar's own width is the fallback when there is no window to measure.
    GetClientRect(window ? window : statusBar, &rc);
    const int width = rc.right - rc.left;
    int edges[3] = {};
    for (int i = 0; i < count; ++i) edges[i] = i == count - 1 ? -1 : width * (i + 1) / count;
    SendMessageW(statusBar, SB_SETPARTS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(edges));
}

void SetText(HWND statusBar, int part, const wchar_t* text) {
    if (statusBar) SendMessageW(statusBar, SB_SETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
}

// A timer callback receives no object pointer, so the instance comes from g_pTimerInstance, which
// SetFrameRateTimer sets.
void CALLBACK FrameRateTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    GuardedVoid(L"Exception FrameRateTimerProc....\r\n", [] {
        if (g_pTimerInstance) g_pTimerInstance->UpdateStatusBarInfo();
    });
}

}  // namespace

// Reads the renderer's running total of drawn frames. No renderer, no IQualProp or a failed read
// also gives 0, so 0 does not prove that nothing was drawn.
int DShowManager::FramesDrawn(IBaseFilter* renderer) {
    return Guarded(L"Exception GetAverageFrameRate....\r\n", 0, [&]() -> int {
        if (!renderer) return 0;
        ComPtr<IQualProp> quality;
        int frames = 0;
        if (FAILED(renderer->QueryInterface(IID_IQualProp, quality.PutVoid())) || FAILED(quality->get_FramesDrawn(&frames))) {
            return 0;
        }
        return frames;
    });
}

// Returns a running total and not a rate; UpdateStatusBarInfo gets the rate by subtracting the
// previous total.
int DShowManager::GetAverageFrameRate() { return FramesDrawn(m_graph->Renderer().Get()); }
int DShowManager::GetAverageFrameRateIR() { return FramesDrawn(m_graph->Renderer2().Get()); }

void DShowManager::SetFrameRateTimer() {
    GuardedVoid(L"Exception SetFrameRateTimer....\r\n", [&] {
        LOG(L"StartFrameRateTimer\r\n");
        // The totals are taken before the timer starts, so the first tick counts only frames drawn
        // since then and not everything since the renderer began.
        m_nFramesDrawn = GetAverageFrameRate();
        m_nFramesDrawn2 = GetAverageFrameRateIR();
        g_pTimerInstance = this;
        KillTimer(m_view->Window(), kFrameRateTimerId);
        if (SetTimer(m_view->Window(), kFrameRateTimerId, kFrameRateTimerMs, FrameRateTimerProc)) {
            m_nPrevFramesDrawn = m_nFramesDrawn;
            m_nPrevFramesDrawn2 = m_nFramesDrawn2;
            LOG(L"SetTimer success\r\n");
        } else {
            LOG(L"SetTimer fails %d\r\n", GetLastError());
        }
    });
}

// Rewrites the status texts on each timer tick, and also moves the still state forward and may
// restart the preview. The source reader path takes ready-made figures and returns early; the
// graph path measures the rate itself.
void DShowManager::UpdateStatusBarInfo() {
    GuardedVoid(L"Exception UpdateStatusBarInfo....\r\n", [&] {
        wchar_t main0[76] = {};
        if (m_bSourceReaderPreview) {
            SetParts(m_view->StatusBar(), m_view->Window(), 3);
            SetParts(m_view->IRStatusBar(), m_view->IRWindow(), 2);
            CameraProperty current = {};
            double rate = 0;
            WMFGetCurrentCameraProperties(&current);
            WMFGetCurrentFrameRate(&rate);
            wchar_t format[9] = {};
            // Widens at most eight characters, leaving the ninth element as the terminator. The
            // cast keeps a byte above 127 from turning negative on the way to wchar_t.
            for (int i = 0; i < 8 && current.szFormat[i]; ++i) format[i] = static_cast<unsigned char>(current.szFormat[i]);
            Format(main0, 76, L"Format : %s Resolution : %dx%d", format, current.uWidth, current.uHeight);
            wchar_t main1[64] = {};
            Format(main1, 64, L"FrameRate: %3.1f fps", rate);
            SetText(m_view->StatusBar(), 0, main0);
            SetText(m_view->StatusBar(), 1, main1);
            return;
        }
        SetParts(m_view->StatusBar(), m_view->Window(), 3);
        wchar_t subtype[10] = {};
        GetSubTypeString(subtype);
        m_nMeasuredFrameRate = 0;
        wchar_t main1[64] = {};
        wchar_t main2[64] = {};
        // While recording in a format other than H264 this block is skipped: nothing is measured,
        // the still state stays put, and parts 0 and 2 are written empty below.
        if (!m_formats->RecordingEnabled() || m_formats->H264Subtype()) {
            SetParts(m_view->IRStatusBar(), m_view->IRWindow(), 2);
            const int frames = GetAverageFrameRate();
            // The difference equals frames per second only because ticks come about a second
            // apart: 1230 drawn now and 1200 at the last tick gives 30.
            m_nMeasuredFrameRate = frames - m_nPrevFramesDrawn;
            m_nFramesDrawn = m_nPrevFramesDrawn = frames;
            const int framesIR = GetAverageFrameRateIR();
            const int rateIR = framesIR - m_nPrevFramesDrawn2;
            m_nFramesDrawn2 = m_nPrevFramesDrawn2 = framesIR;
            Format(main0, 76, L"Format : %s Resolution : %dx%d", subtype, m_formats->Width(), m_formats->Height());
            wchar_t ir0[64] = {};
            Format(ir0, 64, L"Resolution  :  %dx%d ", m_formats->Width(), m_formats->Height());

            // The still state, the tick count and the camera type decide the text to show, the
            // next state, and whether the rate is visible or the preview restarts.
            const StillTick tick =
                NextStillTick(static_cast<int32_t>(m_stills->State()), g_nStillStatusTicks, m_eSelectedCamera);
            g_nStillStatusTicks = tick.ticks;
            switch (tick.still) {
                case StillText::Capturing: wcscpy(main2, L"Capturing image..."); break;
                case StillText::Failed: wcscpy(main2, L"Still Capture Failed..."); break;
                case StillText::Captured:
                    // The duration is kept in milliseconds, so 2500 is shown as 2.5 s.
                    Format(main2, 64, L"Still Captured in %3.1f s", m_stills->DurationMs() / 1000.0);
                    break;
                case StillText::Empty: break;
            }
            if (tick.showFrameRate) Format(main1, 64, L"FrameRate: %3.1f fps", static_cast<double>(m_nMeasuredFrameRate));
            // The new state is stored before any restart, so the restart already runs with it.
            m_stills->SetState(static_cast<StillState>(tick.state));
            // The preview starts again only if StopPreview reports success.
            if (tick.restartPreview && StopPreview()) StartPreview();

            wchar_t ir1[64] = {};
            Format(ir1, 64, L"FrameRate: %3.1f fps", static_cast<double>(rateIR));
            SetText(m_view->IRStatusBar(), 0, ir0);
            SetText(m_view->IRStatusBar(), 1, ir1);
        }
        SetText(m_view->StatusBar(), 0, main0);
        // Part 1 keeps its last text during recording, even when the H264 case has measured a
        // rate.
        if (!m_formats->RecordingEnabled()) SetText(m_view->StatusBar(), 1, main1);
        SetText(m_view->StatusBar(), 2, main2);
    });
}

void DShowManager::SetStillDuration(int milliseconds) {
    // The duration goes to the instance the timer serves, whichever object the call is made on,
    // and is dropped before the first SetFrameRateTimer.
    if (g_pTimerInstance) g_pTimerInstance->m_stills->SetDurationMs(milliseconds);
}

void DShowManager::SetStillPath(const wchar_t* folder) {
    GuardedVoid(L"Exception SetStillPath....\r\n", [&] {
        ostrel::devices::SetStillFolder(folder);
        LOG(L"The path in dshow is %s\r\n", m_szStillPath);
        // The callback gets m_szStillPath as it stands after SetStillFolder, not the folder
        // argument itself.
        g_StillCapCB.SetStillPath(m_szStillPath);
    });
}

void DShowManager::SetStillFormatFileExtension(const wchar_t* text) {
    GuardedVoid(L"DShow:: SetStillFormatFileExtension Exception\r\n", [&] { g_StillCapCB.SetFileTypeText(text); });
}

HRESULT DShowManager::GetVideoControlForStillCapture() {
    return Guarded(L"Exception GetVideoControlForStillCapture...\r\n", static_cast<HRESULT>(E_FAIL), [&]() -> HRESULT {
        if (!m_graph->CaptureFilter()) return E_FAIL;
        HRESULT hr = m_graph->CaptureFilter().As(&m_graph->VideoControl());
        if (FAILED(hr)) LOG(L"Error IID_IAMVideoControl....\r\n");
        return hr;
    });
}

// Finishes a still: records its time, marks it captured and asks the window to restore the
// preview. A null pointer means no time is known, so the duration becomes 0 and the state is left
// alone.
void TriggeredOnStillCapture(uint32_t* elapsedMilliseconds) {
    GuardedVoid(L"TriggeredOnStillCapture exception\r\n", [&] {
        LOG(L"TriggeredOnStillCapture \r\n");
        DShowManager* instance = g_pTimerInstance;
        if (instance && instance->GetSelectedCamera() == CameraRutile) {
            LOG(L"Still captured in 3seconds\r\n");
            KillTimer(instance->GetVideoWindow(), kStillResolutionTimerId);
        }
        if (elapsedMilliseconds) {
            LOG(L"%d", *elapsedMilliseconds);
            if (instance) {
                // The duration is stored before the state turns to Captured, so a status tick that
                // sees the new state finds the matching time.
                instance->SetStillDuration(static_cast<int>(*elapsedMilliseconds));
                LOG(L"printing time taken 1\r\n");
                instance->SetStillState(static_cast<int>(StillState::Captured));
            }
        } else if (instance) {
            instance->SetStillDuration(0);
        }
        // The exchange reads and clears the request in one step, so of several calls for one
        // request only the first posts the command. It is evaluated first, so the request is
        // cleared even when there is no instance.
        if (InterlockedExchange(&g_bStillRequested, 0) && instance) {
            const bool rutile = instance->GetSelectedCamera() == CameraRutile;
            // Posting returns at once and leaves the restore to the window's own thread, so this
            // handler does not wait for the preview to be rebuilt.
            PostMessageW(instance->GetVideoWindow(), WM_COMMAND, rutile ? kRestorePreview : kRestorePreviewAfterStill, 0);
        }
    });
}
