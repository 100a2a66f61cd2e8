// DShowManager's object and the life cycle of its graph: start, freeze, stop, tear-down and
// release, and the graph's Running Object Table entry.
#include "capture/dshow_manager.h"

#include <evr.h>
#include <d3d9.h>
#include <vmr9.h>

#include <cstdarg>
#include <new>
#include <vector>

#include "bayer_pages.h"
#include "camgrabds/camera_grabber.h"
#include "capture/device_list.h"
#include "capture/engine_globals.h"
#include "capture/graph_runner.h"
#include "capture/still_capture.h"
#include "capture_core/graph_plan.h"
#include "devices/selection.h"
#include "capture_formats.h"
#include "capture_stills.h"
#include "capture_graph.h"
#include "preview_view.h"
#include "engine_internal.h"
#include "ostrel/trace.h"
#include "ostrel_aux/aux_filters.h"
#include "rot.h"
#include "sample_capture_graph_builder.h"
#include "timers.h"

using ostrel::ComPtr;

namespace capture {

namespace {
// Carries the DirectShow preview graph through its life: InitDShow releases the earlier graph and
// builds a new one, StartPreview runs it, FreezeFrame pauses it, StopPreview stops it and
// DeInitDShow releases it. The built, running and paused marks in m_graph, together with
// m_bPreviewRunning, tell these steps what they may do, and HoldsGraph combines them. StopPreview
// stops through StopGraphWithin, which gives up after a time limit; the graph is then abandoned,
// not torn down. The last functions hand window and size work to m_view.
HRESULT RunControl(IMediaControl* control) { return control->Run(); }
}  // namespace

ostrel::Seam<GraphRunner> g_graphRunnerSeam{&RunControl};

namespace {

// One IMediaControl::Stop on a thread of its own, shared by the caller and that thread: whichever
// lets go last frees it, so a caller that stopped waiting leaves the call to finish by itself.
struct StopCall {
    // Counted for the stop thread: StopGraphWithin adds the reference and RunStopCall releases it.
    IMediaControl* control;
    // Read by the caller only once done is signalled; until Stop returns it stays E_PENDING.
    HRESULT result = E_PENDING;
    HANDLE done;
    // One share for the waiting caller and one for the thread, so the count must be two before the
    // thread starts.
    LONG owners = 2;
};

// The decrement returns the new count: the first owner gets 1 and leaves the call alone, the
// second gets 0 and frees it. Neither side may touch the call after this.
void ReleaseStopCall(StopCall* call) {
    if (InterlockedDecrement(&call->owners) != 0) return;
    CloseHandle(call->done);
    delete call;
}

DWORD WINAPI RunStopCall(void* parameter) {
    auto* call = static_cast<StopCall*>(parameter);
    call->result = call->control->Stop();
    // While the caller waits, its reference is the last one: the graph is not released here.
    call->control->Release();
    // Signalled after the result is stored and the graph reference is gone, so a caller that wakes
    // finds both done.
    SetEvent(call->done);
    ReleaseStopCall(call);
    return 0;
}

}  // namespace

// Gives Stop's own result, or ERROR_TIMEOUT as an HRESULT when the limit passes first. If the
// event, the memory or the thread cannot be had, it stops directly on this thread, and then no
// limit applies.
HRESULT StopGraphWithin(IMediaControl* control, DWORD milliseconds) {
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!done) return control->Stop();
    auto* call = new (std::nothrow) StopCall{control, E_PENDING, done, 2};
    if (!call) {
        CloseHandle(done);
        return control->Stop();
    }
    // Taken before the thread exists: a caller that times out may release its own reference while
    // Stop is still running.
    control->AddRef();
    HANDLE thread = CreateThread(nullptr, 0, RunStopCall, call, 0, nullptr);
    // No thread means no second owner, so the call is deleted directly instead of through
    // ReleaseStopCall, which would only count down to 1.
    if (!thread) {
        control->Release();
        CloseHandle(done);
        delete call;
        return control->Stop();
    }
    // Closing the handle does not end the thread; the wait below is on the event.
    CloseHandle(thread);
    HRESULT result = HRESULT_FROM_WIN32(ERROR_TIMEOUT);
    // The renderers' windows belong to this thread: what the stop sends them is answered meanwhile.
    const DWORD end = GetTickCount() + milliseconds;
    // A sent message ends the wait early, so each round works out the time that is left instead of
    // starting the full limit again.
    for (;;) {
        const DWORD now = GetTickCount();
        // The signed difference survives the wrap of GetTickCount. With a limit of 100 ms begun at
        // 0xFFFFFFF0, end wraps to 0x54; at 0xFFFFFFF8 the difference is still 92, and at 0x60 it
        // is -12, which becomes a wait of 0.
        const DWORD left = static_cast<int32_t>(end - now) > 0 ? end - now : 0;
        // QS_SENDMESSAGE wakes this for messages sent from other threads; posted input stays in
        // the queue for the normal message loop.
        const DWORD wait = MsgWaitForMultipleObjects(1, &done, FALSE, left, QS_SENDMESSAGE);
        if (wait == WAIT_OBJECT_0) {
            result = call->result;
            break;
        }
        // WAIT_OBJECT_0 + 1 means a sent message is waiting. Anything else, a timeout or a failed
        // wait, leaves with the timeout result.
        if (wait != WAIT_OBJECT_0 + 1) break;
        MSG message;
        // The peek itself delivers the pending sent messages to their window procedures; message
        // is not looked at. Without it the stop could wait for an answer from this thread while
        // this thread waits for the stop.
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    // The result was copied out before this, since the call may be freed here.
    ReleaseStopCall(call);
    return result;
}

LONGLONG PerformanceCount() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

void Format(wchar_t* out, size_t capacity, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    ostrel::FormatWide(out, capacity, format, args);
    va_end(args);
}

// A divisor of zero is replaced by 1. With 10000 counts per millisecond, a difference of 25000
// counts gives 2.5.
double ElapsedMilliseconds(LONGLONG start, LONGLONG countsPerMillisecond) {
    return static_cast<double>(PerformanceCount() - start) / static_cast<double>(countsPerMillisecond ? countsPerMillisecond : 1);
}

}  // namespace capture

using namespace capture;

namespace {

// The engine's copy of the camera type (the builders' m_eSelectedCamera, the still record's)
// follows the selection's one notification.
DShowManager* g_pListeningEngine = nullptr;

// The notification takes a plain function, so the engine is reached through the global pointer;
// while that is null the news is dropped.
void HearSelection(const ostrel::devices::Selection& now) {
    if (g_pListeningEngine) g_pListeningEngine->SetSelectedDeviceEnum(now.camera);
}

}  // namespace

DShowManager* DShowManager::GetInstance() {
    LOG(L"\r\n DShowManager::GetInstance \r\n");
    // The one instance hears the selection from the moment it exists (the constructor is private,
    // so no other instance can take the notification over).
    static DShowManager* instance = [] {
        DShowManager* made = new DShowManager();
        // Set before listening begins, so a notification that comes during the registration
        // already finds the engine.
        g_pListeningEngine = made;
        ostrel::devices::ListenToSelection(&HearSelection);
        return made;
    }();
    return instance;
}

DShowManager::DShowManager()
    : m_formats(std::make_unique<CaptureFormats>()),
      m_stills(std::make_unique<CaptureStills>()),
      m_view(std::make_unique<PreviewView>()),
      m_graph(std::make_unique<CaptureGraph>()) {
    LARGE_INTEGER frequency;
    // Whole counts per millisecond: 10000000 counts a second give 10000. Below 1000 a second the
    // division would give 0, so the member keeps its initial value.
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart >= 1000) m_llCounterPerMs = frequency.QuadPart / 1000;
    AllocateColourCorrection();
    LOG(L"\r\n DevicesClass::GetInstance \r\n");
}

DShowManager::~DShowManager() = default;

// DeInitDShow does nothing when this is false. Held filters are passed beside the graph state, so
// the decision does not rest on the built and running marks alone.
bool DShowManager::HoldsGraph() const {
    const GraphState state =
        GraphStateOf(m_graph->Built() != 0, m_graph->Running() != 0, m_bPreviewRunning != 0, m_graph->Paused());
    return DeInitReleasesGraph(state, m_graph->HoldsFilters());
}

// Keeps the engine's camera type and the still callback's in step; a change to one alone would let
// them disagree.
void DShowManager::SetSelectedDeviceEnum(int camera) {
    GuardedVoid(L"DShow::SetSelectedDeviceEnum exception \r\n", [&] {
        m_eSelectedCamera = camera;
        g_StillCapCB.SetCameraType(camera);
    });
}

// Returns 1 with a built graph that does not run yet; StartPreview is the next step. The old graph
// is released before the new capture filters are made, because it may still hold the camera they
// need.
int DShowManager::InitDShow(IMoniker* moniker) {
    return Guarded(L"Exception InitDShow....\r\n", 0, [&]() -> int {
        LOG(L"InitDShow....\r\n");
        m_pMoniker = moniker;
        DeInitDShow();
        if (!m_formats->RecordingEnabled()) ApplyBayerPropPageValues();
        if (!InitCapFilters()) {
            LOG(L"InitCapFilters Failed....\r\n");
            return 0;
        }
        if (!BuildPreviewGraph()) {
            LOG(L"BuildPreviewGraph Failed....\r\n");
            // The capture filters were already made by InitCapFilters, so a failed build must give
            // them back along with whatever the build added.
            FreeCapFilters();
            FreeBaseFilters();
            m_bPreviewRunning = 0;
            return 0;
        }
        m_view->CreateGeometry();
        return 1;
    });
}

namespace {

void LogStopFailure(const wchar_t* line, HRESULT hr) {
    if (FAILED(hr)) LOG(line, hr, GetLastError());
}

}  // namespace

// Returns 1 once the graph runs and 0 when nothing is built or the run fails. A built mark without
// a graph object also gives 1, but leaves the running marks as they were.
int DShowManager::StartPreview() {
    return Guarded(L"Exception StartPreview....\r\n", 0, [&]() -> int {
        LOG(L"StartPreview ++\r\n");
        const LONGLONG start = PerformanceCount();
        if (!m_graph->Built()) return 0;
        if (!m_graph->Fg()) {
            LOG0(L"startPreview Time: %lf milli sec\n", ElapsedMilliseconds(start, m_llCounterPerMs));
            return 1;
        }
        HRESULT hr = E_NOINTERFACE;
        ComPtr<IMediaControl> control;
        if (SUCCEEDED(m_graph->Fg().As(&control))) {
            LOG(L"IID_IMediaControl SUcceed ++\r\n");
            // The graph is brought to the stopped state first, so the run starts from there; a
            // failure is only logged.
            LogStopFailure(L"StartPreview:pMC->Stop failed 0x%x %d\r\n", control->Stop());
            m_view->ShowVideoWindow();
            hr = RunGraph(control.Get());
            if (SUCCEEDED(hr)) {
                LOG(L"StartPreview Succeed ++\r\n");
                SetFrameRateTimer();
                control = nullptr;
                m_graph->SetRunning(1);
                m_bPreviewRunning = 1;
                m_graph->SetPaused(false);
                LOG0(L"startPreview Time: %lf milli sec\n", ElapsedMilliseconds(start, m_llCounterPerMs));
                return 1;
            }
            LOG(L"StartPreview: hr = %x, Error = %d\r\n", hr, GetLastError());
            LogStopFailure(L"StartPreview:pMC->Stop failed 0x%x %d\r\n", control->Stop());
            // The old graph must not outlive its rebuild: the camera is opened again by it.
            control = nullptr;
            if (ShouldRebuildAfterRunFailure(static_cast<uint32_t>(hr), m_nStartPreviewRetry)) {
                // The count is a member and outlives the call. A successful rebuild sets it back
                // to 0; when the attempts run out it stays at the limit, so the loop has no turns
                // left for a later start until it is reset.
                while (m_nStartPreviewRetry < kStartPreviewRetries) {
                    LOG(L"StartPreview While loop is initialized : %d \r\n", m_nStartPreviewRetry);
                    DeInitDShow();
                    DeviceList& devices = CurrentDeviceList();
                    // The device is selected again by its path so that the rebuild gets a current
                    // moniker. A failed selection and a failed InitDShow both use up one attempt.
                    if (devices.SelectVideoDeviceByPath(m_szDevicePath)) {
                        LOG(L"GetCurVideoMoniker....\r\n");
                        if (InitDShow(devices.CurrentVideoMoniker())) {
                            ReSizeWindowToCurRes();
                            ResizePreview();
                            LOG(L"StartPreview While loop is ended\r\n");
                            m_nStartPreviewRetry = 0;
                            break;
                        }
                    }
                    ++m_nStartPreviewRetry;
                }
            }
        }
        // A rebuilt graph is not run here: the caller counts the start as failed, and the next
        // start finds no built graph.
        LOG(L"Error %x: Cannot run preview graph", hr);
        TearDownGraph();
        return 0;
    });
}

// Works on a running graph only and returns 0 otherwise. The frame-rate timer goes first, since a
// paused graph delivers no stream to measure.
int DShowManager::FreezeFrame() {
    return Guarded(L"Exception FreezeFrame....\r\n", 0, [&]() -> int {
        if (!m_graph->Running()) return 0;
        KillTimer(m_view->Window(), kFrameRateTimerId);
        ComPtr<IMediaControl> control;
        if (!m_graph->Fg() || FAILED(m_graph->Fg().As(&control))) {
            LOG(L"FreezeFrame Failed ++\r\n");
            return 0;
        }
        LOG(L"FreezeFrame Succeed ++\r\n");
        LogStopFailure(L"FreezeFrame:pMC->Pause failed 0x%x %d\r\n", control->Pause());
        // A frozen graph counts as paused, not running. StopPreview therefore returns early for
        // it, and DeInitDShow and StopAndTearDownGraph stop it themselves.
        m_graph->SetRunning(0);
        m_bPreviewRunning = 0;
        m_graph->SetPaused(true);
        return 1;
    });
}

// Returns 1 after a completed stop, and 0 when nothing ran, the stop failed or the time limit
// passed. After a timeout the graph's references are already gone.
int DShowManager::StopPreview() {
    return Guarded(L"Exception StopPreview....\r\n", 0, [&]() -> int {
        LOG(L"StopPreview ++\r\n");
        const LONGLONG start = PerformanceCount();
        if (!m_graph->Running()) return 0;
        KillTimer(m_view->Window(), kFrameRateTimerId);
        KillTimer(m_view->Window(), kFrameStorageStartTimerId);
        if (m_graph->Fg()) {
            ComPtr<IMediaControl> control;
            HRESULT hr = m_graph->Fg().As(&control);
            if (SUCCEEDED(hr)) {
                hr = StopGraphWithin(control.Get(), kGraphStopMilliseconds);
                if (hr == HRESULT_FROM_WIN32(ERROR_TIMEOUT)) {
                    // A filter that never lets its streaming thread go: the graph is left to itself.
                    LOG0(L"StopPreview: the graph did not stop within %u ms and is left behind\r\n",
                         kGraphStopMilliseconds);
                    control = nullptr;
                    AbandonGraph();
                    return 0;
                }
                if (FAILED(hr)) {
                    LOG(L"StopPreview:pMC->Stop failed 0x%x %d\r\n", hr, GetLastError());
                } else {
                    LOG(L"StopPreview Succeed ++\r\n");
                }
            }
            // Reached after a failed interface query as well as a failed stop; the running mark
            // stays set in both cases.
            if (FAILED(hr)) {
                LOG(L"QueryInterface::IID_IMediaControl Failed\r\n");
                return 0;
            }
        }
        // m_bPreviewRunning is not cleared here: DeInitDShow does that itself, and so does the
        // door's SuspendPreview.
        m_graph->SetRunning(0);
        // The frame-storage camera keeps its last picture on screen.
        if (m_eSelectedCamera != CameraMagnetite) m_view->HideVideoWindow();
        OutputDebugStringW(L"StopPreview --\r\n");
        LOG0(L"stopPreview Time: %lf milli sec\n", ElapsedMilliseconds(start, m_llCounterPerMs));
        return 1;
    });
}

void DShowManager::DeInitDShow() {
    GuardedVoid(L"Exception DeInitshow....\r\n", [&] {
        // A graph that was built and never run, or paused by a freeze, holds the camera as a
        // running one does: it is released too.
        if (!HoldsGraph()) return;
        LOG(L"DeInitDShow++ \r\n");
        ClosePropertyPageState();
        StopPreview();
        // StopPreview has returned without effect for a frozen graph, so the stop is made here
        // before the filters are disconnected.
        if (m_graph->Paused() && m_graph->Fg()) {
            ComPtr<IMediaControl> control;
            if (SUCCEEDED(m_graph->Fg().As(&control))) control->Stop();
        }
        m_graph->SetPaused(false);
        // The tear-down released the renderers, the video window and their controls.
        TearDownGraph();
        // Comes after the tear-down, which starts at the capture filter to find what is connected
        // behind it.
        FreeCapFilters();
        m_graph->ReleaseGraphFilters();
        m_stills->ForgetGraph();
        m_nMeasuredFrameRate = 0;
        m_bPreviewRunning = 0;
        m_graph->SetRunning(0);
        m_formats->ForgetGraph();
        m_view->ForgetGeometry();
        DeleteBayerPropertyPages();
        // A still asked for from the released graph must not be left pending for the next one.
        g_bStillRequested = 0;
        LOG(L"DeInitDShow-- \r\n");
    });
}

// Returns the state found before the stop: 0 stopped, 1 paused, 2 running. No graph and a failed
// query also give 0, so 0 does not tell whether a tear-down took place.
int DShowManager::StopAndTearDownGraph() {
    return GuardedDetail(L"Exception StopAndTearDownGraph...\r\n", 0, [&]() -> int {
        if (!m_graph->Fg()) {
            LOG0(L"StopAndTearDownGraph m_graph->Fg() is NULL \r\n");
            return 0;
        }
        ComPtr<IMediaControl> control;
        if (FAILED(m_graph->Fg().As(&control))) return 0;
        OAFilterState state = State_Stopped;
        // Waits up to 5000 ms for a state change still in progress.
        control->GetState(5000, &state);
        if (state == State_Paused || state == State_Running) {
            StopPreview();
            // A paused graph (a freeze) is stopped here: its filters cannot be disconnected otherwise.
            control->Stop();
            m_graph->SetPaused(false);
        }
        TearDownGraph();
        return static_cast<int>(state);
    });
}

// The capture filter is used here but not released, as FreeCapFilters is left to the callers.
// Disconnecting comes first because it needs the filters that FreeBaseFilters then lets go.
void DShowManager::TearDownGraph() {
    GuardedVoid(L"Exception TearDownGraph...\r\n", [&] {
        LOG(L"TearDownGraph ++\r\n");
        if (m_graph->CaptureFilter()) NukeDownstream(m_graph->CaptureFilter().Get());
        if (m_graph->Builder()) m_graph->Builder()->ReleaseFilters();
        // The rendering thread is ended before the base filters are released below.
        if (m_graph->FFMPEGControl()) m_graph->FFMPEGControl()->StopRenderingThread();
        FreeBaseFilters();
        m_graph->SetBuilt(0);
        // A cookie of zero means the graph has no table entry to remove.
        if (RotCookie()) {
            LOG(L"Removing Graph from ROT\n");
            RemoveGraphFromRot();
        }
        LOG(L"TearDownGraph --\r\n");
    });
}

// Takes the place of TearDownGraph when StopPreview times out, and leaves out its disconnecting
// steps. The marks are cleared as after a release, so the next start finds no built graph.
void DShowManager::AbandonGraph() {
    GuardedVoid(L"Exception AbandonGraph...\r\n", [&] {
        // Every call into a graph whose stop never returned waits for that stop: only the
        // references go, the graph keeps what its stuck threads hold.
        KillTimer(m_view->Window(), kFrameRateTimerId);
        FreeBaseFilters();
        FreeCapFilters();
        m_graph->SetBuilt(0);
        m_graph->SetRunning(0);
        m_bPreviewRunning = 0;
        m_graph->SetPaused(false);
        InvalidateRect(m_view->Window(), nullptr, TRUE);
    });
}

void DShowManager::NukeDownstream(IBaseFilter* filter) { m_graph->NukeDownstream(filter); }

// Lets go of the renderer and the view's controls on it before the other base filters. Capture
// filters have their own release.
void DShowManager::FreeBaseFilters() {
    LOG(L"FreeBaseFilters++ \r\n");
    m_graph->Renderer() = nullptr;
    m_view->ReleaseRendererControls();
    m_graph->ReleaseBaseFilters();
}

void DShowManager::FreeCapFilters() { m_graph->FreeCapFilters(); }

// --- the preview view's operations ----------------------------------------------------------

ViewContext DShowManager::ViewNow() const {
    // Filled anew for each call, so the view works with the present format and flags and keeps no
    // copy that could age.
    ViewContext context;
    context.camera = m_eSelectedCamera;
    context.width = m_formats->Width();
    context.height = m_formats->Height();
    context.previewRunning = m_bPreviewRunning != 0;
    context.frozen = m_bFrozen != 0;
    return context;
}

HRESULT DShowManager::SetupVideoWindow() { return m_view->SetupVideoWindow(m_bPreviewRunning != 0); }
void DShowManager::ResizeVideoWindow() { m_view->ResizeVideoWindow(m_bPreviewRunning != 0); }
void DShowManager::ResizePreview() { m_view->ResizePreview(ViewNow()); }
void DShowManager::ReSizeWindowToCurRes() { m_view->ReSizeWindowToCurRes(ViewNow()); }
void DShowManager::ResizeChildWindowToCurRes() { m_view->ResizeChildWindowToCurRes(ViewNow()); }
// The coordinates are ignored: the view's call takes no position. The same holds for
// ScaleClickToImage.
int DShowManager::IsClickInsideVideo(int, int) { return m_view->IsClickInsideVideo(); }
void DShowManager::ScaleClickToImage(int, int) { m_view->ScaleClickToImage(ViewNow()); }
void DShowManager::SetVideoWindowHandle(HWND window) { m_view->SetWindow(window); }
void DShowManager::SetIRWindow(HWND window) { m_view->SetIRWindow(window); }
void DShowManager::SetStatusBar(HWND statusBar) { m_view->SetStatusBar(statusBar); }
void DShowManager::SetIRStatusBar(HWND statusBar) { m_view->SetIRStatusBar(statusBar); }
HWND DShowManager::GetVideoWindow() const { return m_view->Window(); }
HWND DShowManager::GetStatusBar() const { return m_view->StatusBar(); }
