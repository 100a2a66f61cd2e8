// DShowManager: the capture engine's one object. It owns the DirectShow capture graph of the
// selected camera (capture graph builder, filter graph, capture filter with its capture and still
// pins, renderers, tees, grabbers, the system's own transform filters and the decoders), the
// current capture format, the preview's window handles and the still-capture state.
//
// This class is the facade: its operations keep the names other modules and the dialogs call,
// and its fields keep the names the rest of the engine reads. The work itself lives in the files
// of app/capture/win, one concern each (capture filter, graph building, builders, renderers,
// sizing, formats, status bar, Bayer settings), over the decisions of app/capture/core.
//
// Every operation runs on the UI thread. The frame-request thread reads m_bFrameRequestRun,
// m_bGraphRunning and m_nFrameRate; the grabber callbacks read the format fields; these are
// single 32-bit values shared without a lock.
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
class ISampleCaptureGraphBuilder;
struct ICameraGrabber;
struct FFMPEGGrabberControl;
struct IRModeControlWulfenite;
struct RGBModeControlWulfenite;
struct IVMRFilterConfig;
struct IVMRFilterConfig9;
struct IVMRAspectRatioControl;
struct IVMRAspectRatioControl9;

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
    void SetVideoWindowHandle(HWND window) { m_hwndVideo = window; }
    void SetIRWindow(HWND window) { m_hwndIRData = window; }
    void SetStatusBar(HWND statusBar) { m_hwndStatusBar = statusBar; }
    void SetIRStatusBar(HWND statusBar) { m_hwndIRStatusBar = statusBar; }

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
    void SetFrameRate(uint32_t framesPerSecond) { m_nFrameRate = framesPerSecond; }
    uint32_t GetFrameRate() const { return m_nFrameRate; }
    VideoFormatEnum GetVideoFormat() const { return m_eVideoFormat; }
    int GetMFTechnique() const { return m_eMFTechnique; }
    void SetMFTechnique(int technique) { m_eMFTechnique = technique; }
    void SetVideoRecordingEnabledState(int enabled) { m_bVideoRecordingEnabled = enabled; }
    int IsVideoRecordingEnabled() const { return m_bVideoRecordingEnabled; }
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
    int GetStillState() const { return static_cast<int>(m_nStillState); }
    void SetStillState(int state) { m_nStillState = static_cast<StillState>(state); }
    int GetStillDuration() const { return m_nStillDurationMs; }
    void SetStillDuration(int milliseconds);
    int IsStillPinAvailable() const { return m_bStillPinAvailable; }
    // The subtype a switched still asks the capture pin for, kept with the still's media type.
    void SetStillSubtype(const GUID& subtype) { m_mtStill.subtype = subtype; }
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
    void SetH264Subtype(int on) { m_bH264Subtype = on; }
    void SetFrozen(int frozen) { m_bFrozen = frozen; }
    void SetHighResolution(int on) { m_bHighResolution = on; }
    void SetCapturePinPageUsed(int used) { m_bCapturePinPageUsed = used; }
    int GetSelectedCamera() const { return m_eSelectedCamera; }
    const wchar_t* GetDevicePath() const { return m_szDevicePath; }
    const GUID& GetCaptureSubtype() const { return m_guidSubtype; }
    const GUID& GetMFSubtype() const { return m_guidMFSubtype; }
    HWND GetVideoWindow() const { return m_hwndVideo; }
    HWND GetStatusBar() const { return m_hwndStatusBar; }

    // The frame-rate timer's tick (timer 1027 of the preview window).
    void UpdateStatusBarInfo();

    DShowManager(const DShowManager&) = delete;
    DShowManager& operator=(const DShowManager&) = delete;

private:
    friend struct DShowManagerTestAccess;
    friend class GraphPlanRunner;  // executes the builders' chains on these fields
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
    // The IQualProp frame count of a renderer, 0 without one.
    int FramesDrawn(IBaseFilter* renderer);

    RECT m_SorethDestRect = {};
    volatile LONG m_bFrameRequestRun = 0;
    volatile LONG m_bGraphRunning = 0;
    int m_bHIDControlled = 0;
    int m_bFrozen = 0;
    int m_nMeasuredFrameRate = 0;
    int m_bSourceReaderPreview = 0;
    int m_eSelectedCamera = CameraNone;
    uint32_t m_nFrameRate = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    GUID m_guidSubtype = GUID_NULL;
    GUID m_guidMFSubtype = GUID_NULL;
    int m_bCapturePinPageUsed = 0;
    int m_bFormatChangedByPage = 0;
    HWND m_hwndVideo = nullptr;
    HWND m_hwndIRData = nullptr;
    int m_bH264Subtype = 0;
    ostrel::dshow::MediaType m_mtStill;
    ostrel::dshow::MediaType m_mtPreview;
    wchar_t m_szCaptureFriendlyName[260] = {};
    SourceReaderClass* m_pSourceReader = nullptr;
    int m_nCapturePinIndex = 0;
    BYTE m_byIRRGBMode = 0;
    StillState m_nStillState = StillState::Idle;
    int m_nFramesDrawn = 0;
    int m_nPrevFramesDrawn = 0;
    int m_nFramesDrawn2 = 0;
    int m_nPrevFramesDrawn2 = 0;
    int m_nStillDurationMs = 0;
    HANDLE m_hFrameRequestThread = nullptr;
    int32_t m_nStillWidth = 0;
    int32_t m_nStillHeight = 0;
    HWND m_hwndStatusBar = nullptr;
    HWND m_hwndIRStatusBar = nullptr;
    int m_bPreviewRunning = 0;
    IMoniker* m_pMoniker = nullptr;  // not owned
    ostrel::ComPtr<IVMRFilterConfig9> m_pVMRConfig9;
    ostrel::ComPtr<IVMRFilterConfig> m_pVMRConfig;
    ostrel::ComPtr<IBasicVideo> m_pBasicVideo;
    ostrel::ComPtr<IVideoWindow> m_pVideoWindow;
    std::unique_ptr<ISampleCaptureGraphBuilder> m_pBuilder;
    ostrel::ComPtr<IAMStreamConfig> m_pStreamConfig;
    ostrel::ComPtr<IAMStreamConfig> m_pStillStreamConfig;
    ostrel::ComPtr<IBaseFilter> m_pCaptureFilter;
    ostrel::ComPtr<IBaseFilter> m_pRenderer;
    ostrel::ComPtr<IBaseFilter> m_pRenderer2;
    ostrel::ComPtr<IBaseFilter> m_pDeinterlacer;
    ostrel::ComPtr<IBaseFilter> m_pDeinterlacerRGB;
    ostrel::ComPtr<IBaseFilter> m_pIRFilterGarnet;
    ostrel::ComPtr<IBaseFilter> m_pRGBFilterGarnet;
    ostrel::ComPtr<IBaseFilter> m_pWulfeniteIRFilter;
    ostrel::ComPtr<IBaseFilter> m_pWulfeniteRGBFilter;
    ostrel::ComPtr<IRModeControlWulfenite> m_pIRModeControl;
    ostrel::ComPtr<RGBModeControlWulfenite> m_pRGBModeControl;
    ostrel::ComPtr<IGraphBuilder> m_pFg;
    ostrel::ComPtr<IPin> m_pStreamConfigPin;
    ostrel::ComPtr<IPin> m_pCameraCapturePin;
    ostrel::ComPtr<IPin> m_pGrabberOutputPin;
    ostrel::ComPtr<IPin> m_pCameraStillPin;
    ostrel::ComPtr<IPin> m_pSmartTeePin;
    ostrel::ComPtr<IPin> m_pTransformFilterOutputPin;
    ostrel::ComPtr<IPin> m_pDeinterlaceOutPutPin;
    ostrel::ComPtr<IPin> m_pIRFilterOutputPin;
    ostrel::ComPtr<IPin> m_pTeeOutputPin;
    ostrel::ComPtr<IPin> m_pTeeOutputPin2;
    ostrel::ComPtr<IPin> m_pDeinterlaceOutPutPinRGB;
    ostrel::ComPtr<IPin> m_pRGBFilterOutputPin;
    ostrel::ComPtr<IAMVideoControl> m_pVideoControl;
    ostrel::ComPtr<IBaseFilter> m_pStillGrabberFilter;
    ostrel::ComPtr<IBaseFilter> m_pPrevGrabberFilter;
    ostrel::ComPtr<IBaseFilter> m_pNullRenderer;
    ostrel::ComPtr<IBaseFilter> m_pSmartTee;
    ostrel::ComPtr<IBaseFilter> m_pTransformFilter;
    ostrel::ComPtr<IBaseFilter> m_pAVIDecompressor;
    ostrel::ComPtr<IBaseFilter> m_pMJPEGDecompressor;
    ostrel::ComPtr<IBaseFilter> m_pFFDShowDecoder;
    ostrel::ComPtr<IBaseFilter> m_pIRSeparationFilter;
    ostrel::ComPtr<IBaseFilter> m_pTeeFilter;
    ostrel::ComPtr<IBaseFilter> m_pFFMPEGGrabberFilter;
    ostrel::ComPtr<FFMPEGGrabberControl> m_pFFMPEGGrabberControl;
    ostrel::ComPtr<ICameraGrabber> m_pStillGrabber;
    ostrel::ComPtr<ICameraGrabber> m_pSGVideo;
    ostrel::ComPtr<IAMCameraControl> m_pCameraControl;
    ostrel::ComPtr<IAMVideoProcAmp> m_pVideoProcAmp;
    int m_bStillPinAvailable = 0;
    wchar_t m_szDevicePath[260] = {};
    int32_t m_lVideoWidth = 0;
    int32_t m_lVideoHeight = 0;
    int m_bGraphBuilt = 0;
    bool m_bGraphPaused = false;  // FreezeFrame paused the graph
    int m_bHighResolution = 0;
    int m_nStartPreviewRetry = 0;
    ostrel::ComPtr<IMFVideoDisplayControl> m_pDisplay;
    ostrel::ComPtr<IMFVideoDisplayControl> m_pDisplay2;
    MFVideoNormalizedRect m_nrcSource = {};
    MFVideoNormalizedRect m_nrcSource2 = {};
    uint32_t m_nImagingInterfaceIndex = 0;
    ostrel::ComPtr<IVMRAspectRatioControl> m_pAspectRatioControl;
    ostrel::ComPtr<IVMRAspectRatioControl9> m_pAspectRatioControl9;
    std::unique_ptr<ViewGeometry> m_pViewGeometry;
    std::unique_ptr<StillSize> m_pStillSize;
    const wchar_t* const m_szStillPath = ostrel::devices::StillFolder();  // the one still-folder setting
    VideoFormatEnum m_eVideoFormat = VideoFormat_MJPG;
    int m_eMFTechnique = 0;
    int m_bVideoRecordingEnabled = 0;
    struct {
        GUID subtype;
        int32_t width, height, frameRate;
    } m_SX3StillFormat = {GUID_NULL, 0, 0, 0};
    LONGLONG m_llCounterPerMs = 1;  // performance-counter ticks per millisecond, for the timing lines
};
