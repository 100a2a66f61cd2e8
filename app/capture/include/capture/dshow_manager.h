// DShowManager: the capture engine's one object, over the DirectShow capture graph of the
// selected camera, the current capture format, the preview's windows and the still-capture state.
//
// This class is the facade: its operations keep the names other modules and the dialogs call.
// The state lives in parts that each own theirs (app/capture/win): the graph and its filters,
// pins and interfaces (CaptureGraph), the preview windows with their sizing and fitting
// (PreviewView), the stills (CaptureStills) and the capture format (CaptureFormats); each keeps
// its fields' names. What is left here is the selection the shell hands over (camera type,
// device, capture pin), the run flags of the preview and the frame-request thread, and the
// status bar's frame counts. The work itself lives in the files of app/capture/win, one concern
// each, over the decisions of app/capture/core.
//
// Every operation runs on the UI thread. The frame-request thread reads m_bFrameRequestRun,
// the graph's running flag and the frame rate; the grabber callbacks read the format fields;
// these are single 32-bit values shared without a lock.
#pragma once

#include <windows.h>
#include <dshow.h>
#include <evr.h>

#include <memory>

#include "devices/still_folder.h"
#include "ostrel/camera_enum.h"
#include "ostrel/com_ptr.h"
#include "ostrel/shared_types.h"
#include "ostrel_dshow/media_type.h"

class SourceReaderClass;

// Geometry of the shown picture: written by ResizePreview, read by the click mapping. Exists
// between a successful InitDShow and the DeInitDShow that releases the graph.
struct ViewGeometry {
    double dShownWidth = 0;   // part of the picture that is displayed
    double dShownHeight = 0;
    int32_t nClientWidth = 0;  // client area without the status bar
    int32_t nClientHeight = 0;
    int32_t nVideoWidth = 0;   // native video size
    int32_t nVideoHeight = 0;
};

// Still subtype text (at most 5 characters), width and height, for the cameras whose still comes
// from the preview stream. The still-capability list is an array of these.
struct StillSize {
    wchar_t szSubtype[6] = {};
    int32_t nWidth = 0;
    int32_t nHeight = 0;
};

// The exposure read-out of GetCameraControlProperty: seven int32 in this order.
struct CameraControlValue {
    int32_t lMin;
    int32_t lMax;
    int32_t lStep;
    int32_t lValue;
    int32_t lDefault;
    int32_t lReserved;
    int32_t lAuto;
};

// What the still-state part of the status bar shows.
enum class StillState : int32_t {
    Idle = 0,
    Capturing = 1,
    Captured = 2,
};

namespace capture {
enum class Node : uint8_t;
enum class Builder : uint8_t;
struct GraphPlan;
}  // namespace capture
class CaptureFormats;
class CaptureStills;
class PreviewView;
class CaptureGraph;
struct ViewContext;
struct DShowManagerTestAccess;  // test-only view of the private state (tests define it)

// GetSubTypeName: the short name of a subtype (cut to five characters) into a six-character field;
// "Inval" and 0 for a subtype outside the table.
int GetSubTypeName(const GUID& subtype, wchar_t name[6]);

// Starts the frame-storage camera's frame-request thread on the engine (stopping a running one
// first): it waits for the camera's frame-ready reports and asks for a preview frame after each.
void CreateFrameRequestThread();

class DShowManager {
public:
    static DShowManager* GetInstance();

    // --- life cycle -------------------------------------------------------------------------
    int InitDShow(IMoniker* moniker);
    int StartPreview();
    int FreezeFrame();
    int StopPreview();
    void DeInitDShow();
    // The state seen before the stop: State_Stopped, State_Paused or State_Running (0 without a graph).
    int StopAndTearDownGraph();
    void TearDownGraph();
    void FreeBaseFilters();
    void FreeCapFilters();
    void NukeDownstream(IBaseFilter* filter);
    // Lets go of a graph whose stop did not return in time, without calling into it.
    void AbandonGraph();

    int IsPreviewRunning() const { return m_bPreviewRunning; }
    void SetPreviewRunning(int running) { m_bPreviewRunning = running; }
    void ResetPreviewRetryCount() { m_nStartPreviewRetry = 0; }
    void SetSelectedDeviceEnum(int camera);

    // --- capture filter and format selection ------------------------------------------------
    int InitCapFilters();
    int InitCoCreateInstance();
    int MakeBuilder();
    int MakeGraph();
    int ReInitilizeSmartTeeFilter();
    int GetOutputPins(IBaseFilter* filter);
    int FindPin(int index, IBaseFilter* filter, IPin** pin);

    // --- graph building and renderers -------------------------------------------------------
    // 1 on success, 0 on failure; a missing camera-control interface gives that HRESULT after
    // a complete build (callers count any nonzero result as success).
    HRESULT BuildPreviewGraph();
    void RebuildGraphWithCurrentFormat();
    int AddVideoRenderer();
    int AddAlternativeVideoRenderer();
    int AddEVRForRGB();
    int AddEVRForIR();
    int AddSampleGrabberFilter();
    // 0 on success, -1 when the control is missing or the read fails.
    int GetCameraControlProperty(int ignored, CameraControlValue* value);

    // Builders (their chains are data run by one executor).
    int BuildGraphForTransformFilter(IBaseFilter* filter, const wchar_t* name);
    int BuildGraphForCustomTransformFilter(const wchar_t* name);
    int BuildGraphForSorethCamera(IBaseFilter* decoder, const wchar_t* name, int useSmartTee);
    int BuildGraphForSodaliteUSB(IPin* pin);
    int BuildGraphForNephriteY16();
    int BuildGraphForQuartzite();
    int BuildGraphForMagnetite();
    int BuildGraphForRhodonite();
    int BuildGraphForRAW10Devices();
    int BuildGraphForGarnet();
    int BuildGraphForWulfenite();
    int BuildGraphForWulfenite_RAW10();
    int BuildGraphForRutileUSB();
    int BuildGraphForNV12_I420();

    // --- window sizing and click mapping ----------------------------------------------------
    HRESULT SetupVideoWindow();
    void ResizeVideoWindow();
    void ResizePreview();
    void ReSizeWindowToCurRes();
    void ResizeChildWindowToCurRes();
    int IsClickInsideVideo(int ignoredX = 0, int ignoredY = 0);
    void ScaleClickToImage(int ignoredX = 0, int ignoredY = 0);
    void SetVideoWindowHandle(HWND window);
    void SetIRWindow(HWND window);
    void SetStatusBar(HWND statusBar);
    void SetIRStatusBar(HWND statusBar);

    // --- formats ----------------------------------------------------------------------------
    void UpdateVideoFormat();
    void GetSubTypeString(wchar_t out[10]);
    void SetMFSubtype(const GUID& subtype);
    void GetSelectedResFrameRate(const VIDEOINFOHEADER& header);
    int GetStillProperties(StillSize* records);
    int SetStillFormat(int width, int height, const wchar_t* subtype);
    void GetCurrentStillFormat(wchar_t name[6], int* width, int* height);
    void SelectStillFormat(int width, int height, const wchar_t* subtype);
    void SetResolution(int width, int height, const GUID& subtype);
    void SetStillResolution(int width, int height);
    void GetCurrentResolution(int* width, int* height) const;
    void GetStillResolution(int* width, int* height) const;
    void ResetCurrentFormat();
    // The requested capture frame rate (frames per second) for the next InitDShow.
    void SetFrameRate(uint32_t framesPerSecond);
    uint32_t GetFrameRate() const;
    VideoFormatEnum GetVideoFormat() const;
    int GetMFTechnique() const;
    void SetMFTechnique(int technique);
    void SetVideoRecordingEnabledState(int enabled);
    int IsVideoRecordingEnabled() const;
    // The format kind of a subtype the capture pin's page chose (others leave it).
    void SetCurrentMediatype(const GUID& subtype);

    // --- still-resolution graphs (cameras whose stills come from the capture pin) -----------
    // The capture pin's capability of that size and subtype (at that rate when nonzero), or with
    // no size its current format again; 1, or 0 when the capability cannot be applied.
    int SelectCaptureFormat(int width, int height, int framesPerSecond, const GUID& subtype);
    // Rutile and Rhyolite: with a still pending the still graph, else the preview graph; started.
    int SetGraphforRutile(int width, int height, int framesPerSecond, const GUID& subtype);
    int BuildGraphForRutileStill(int width, int height, int ignored, const GUID& subtype);
    // The HDMI bridge: the format now, the graph when timer 202 fires (500 ms later).
    int SetGraphforSX3(int width, int height, int framesPerSecond, const GUID& subtype);
    int BuildGraphandStartForSX3AfterTimeInterval();

    // --- stills, status bar, frame-request thread -------------------------------------------
    HRESULT GetVideoControlForStillCapture();
    // Triggers the still pin (the HRESULT of SetMode; 0 when nothing was triggered).
    HRESULT StillTrigger();
    // Asks the preview grabber for its next frame; 1/0.
    int GrabFrame();
    int GetStillState() const;
    void SetStillState(int state);
    int GetStillDuration() const;
    void SetStillDuration(int milliseconds);
    int IsStillPinAvailable() const;
    // The subtype a switched still asks the capture pin for, kept with the still's media type.
    void SetStillSubtype(const GUID& subtype);
    // Sets the still-folder setting and hands it to the still grabber.
    void SetStillPath(const wchar_t* folder);
    void SetStillFormatFileExtension(const wchar_t* text);
    void SetFrameRateTimer();
    int GetAverageFrameRate();
    int GetAverageFrameRateIR();
    void destroyFrameRequestThread();
    // The frame-request thread is started by CreateFrameRequestThread (below).
    bool FrameRequestThreadRunning() const { return m_hFrameRequestThread != nullptr; }
    int EnumerateImageDevice(int ignored1 = 0, int ignored2 = 0);

    // --- Bayer settings ---------------------------------------------------------------------
    void ApplyBayerPropPageValues();
    void RegisterBayerPropPageNotify(int ignored = 0);
    void FreeColorCorrectionBuffers();
    // Property frames (modal, through the user-interface seam) and the rebuild after a change.
    void ShowCapPinPropPage();
    void ShowBayerFilterPropPage();
    void ShowVidoRenderPage();
    int SetBuildGraphPreview(int stopFirst);

    // --- values the shell and the preview module keep here ----------------------------------
    void SetSourceReader(SourceReaderClass* reader) { m_pSourceReader = reader; }
    SourceReaderClass* GetSourceReader() const { return m_pSourceReader; }
    void SetHIDControlled(int bound) { m_bHIDControlled = bound; }
    void SetCapturePinIndex(int index) { m_nCapturePinIndex = index; }
    void SetIRRGBMode(BYTE mode) { m_byIRRGBMode = mode; }
    void SetSourceReaderPreview(int on) { m_bSourceReaderPreview = on; }
    int IsSourceReaderPreview() const { return m_bSourceReaderPreview; }
    void SetH264Subtype(int on);
    void SetFrozen(int frozen) { m_bFrozen = frozen; }
    void SetHighResolution(int on) { m_bHighResolution = on; }
    void SetCapturePinPageUsed(int used);
    int GetSelectedCamera() const { return m_eSelectedCamera; }
    const wchar_t* GetDevicePath() const { return m_szDevicePath; }
    const GUID& GetCaptureSubtype() const;
    const GUID& GetMFSubtype() const;
    HWND GetVideoWindow() const;
    HWND GetStatusBar() const;

    // The frame-rate timer's tick (timer 1027 of the preview window).
    void UpdateStatusBarInfo();

    ~DShowManager();
    DShowManager(const DShowManager&) = delete;
    DShowManager& operator=(const DShowManager&) = delete;

private:
    friend struct DShowManagerTestAccess;
    friend class GraphPlanRunner;  // executes the builders' chains on the graph part
    friend void CreateFrameRequestThread();
    static DWORD WINAPI FrameRequestThread(void* instance);
    DShowManager();

    // State that decides what DeInitDShow must release (a built or paused graph too).
    bool HoldsGraph() const;
    // Steps of InitCapFilters: the capture pin's capability and the still pin.
    void SelectCaptureCapability(int capabilityCount);
    void SetUpStillPin();
    // The dispatch's plan for the current camera, format and flags.
    capture::GraphPlan PlanGraph() const;
    // Runs a builder's chain with the roles it is given (and the caller's own filter or pin).
    int RunBuilderCall(capture::Builder builder, capture::Node filter, const wchar_t* name, int flag, capture::Node pin,
                       IBaseFilter* ownFilter = nullptr, IPin* ownPin = nullptr);
    // A builder without arguments, inside its catch-all when it has an exception line.
    int RunOwnBuilder(capture::Builder builder, const wchar_t* exceptionLine);
    // The body of the plan: its pre-step, builder call and the failure rules.
    int RunPlannedBody(const capture::GraphPlan& plan);
    int AddRenderer(const capture::GraphPlan& plan);
    // Registers the graph in the Running Object Table (a failure is only logged).
    void RegisterInRot();
    // The still-resolution graphs' first steps: the still grabber (its still format named after
    // the subtype, the still callback) and the null renderer added; the failing step is named.
    HRESULT AddStillGrabberAndNullRenderer(int width, int height, const GUID& stillSubtype, const wchar_t** failedStep);
    // A rebuilt preview graph is marked running and fitted to the window.
    void ShowRebuiltPreview();
    // What the view reads of the engine's state.
    ViewContext ViewNow() const;
    // The IQualProp frame count of a renderer, 0 without one.
    int FramesDrawn(IBaseFilter* renderer);

    // The parts that own the engine's state; the operations above forward to them.
    std::unique_ptr<CaptureFormats> m_formats;
    std::unique_ptr<CaptureStills> m_stills;
    std::unique_ptr<PreviewView> m_view;
    std::unique_ptr<CaptureGraph> m_graph;

    volatile LONG m_bFrameRequestRun = 0;
    int m_bHIDControlled = 0;
    int m_bFrozen = 0;
    int m_nMeasuredFrameRate = 0;
    int m_bSourceReaderPreview = 0;
    int m_eSelectedCamera = CameraNone;
    wchar_t m_szCaptureFriendlyName[260] = {};
    SourceReaderClass* m_pSourceReader = nullptr;
    int m_nCapturePinIndex = 0;
    BYTE m_byIRRGBMode = 0;
    int m_nFramesDrawn = 0;
    int m_nPrevFramesDrawn = 0;
    int m_nFramesDrawn2 = 0;
    int m_nPrevFramesDrawn2 = 0;
    HANDLE m_hFrameRequestThread = nullptr;
    int m_bPreviewRunning = 0;
    IMoniker* m_pMoniker = nullptr;  // not owned
    wchar_t m_szDevicePath[260] = {};
    int m_bHighResolution = 0;
    int m_nStartPreviewRetry = 0;
    uint32_t m_nImagingInterfaceIndex = 0;
    const wchar_t* const m_szStillPath = ostrel::devices::StillFolder();  // the one still-folder setting
    LONGLONG m_llCounterPerMs = 1;  // performance-counter ticks per millisecond, for the timing lines
};
