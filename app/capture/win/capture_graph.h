// The engine's graph part: the capture graph builder, the filter graph, the capture filter with
// its stream configurations and pins, the renderers, tees, grabbers, the system's transform
// filters and decoders, the camera's control interfaces, and the graph's built, running and
// paused flags. It creates the graph core, finds the capture pins, takes filters out of the graph
// and releases what it holds; the builders' chains reach its filters and pins by role.
// The frame-request thread reads the running flag (a single 32-bit value, no lock).
#pragma once

#include <windows.h>
#include <dshow.h>

#include <memory>

#include "capture_core/graph_plan.h"
#include "ostrel/com_ptr.h"

class ISampleCaptureGraphBuilder;
struct ICameraGrabber;
struct FFMPEGGrabberControl;
struct IRModeControlWulfenite;
struct RGBModeControlWulfenite;
struct IVMRFilterConfig;
struct IVMRFilterConfig9;

class CaptureGraph {
public:
    CaptureGraph();
    ~CaptureGraph();
    CaptureGraph(const CaptureGraph&) = delete;
    CaptureGraph& operator=(const CaptureGraph&) = delete;

    // The graph core: the capture graph builder and the filter graph; 1/0.
    int MakeBuilder();
    int MakeGraph();
    // The number of unconnected capture pins of a filter, and the index-th of them; 1/0.
    int GetOutputPins(IBaseFilter* filter);
    int FindPin(int index, IBaseFilter* filter, IPin** pin);
    // A fresh Smart Tee added to the graph; 1/0.
    int ReInitilizeSmartTeeFilter();
    // Removes every filter downstream of the given one.
    void NukeDownstream(IBaseFilter* filter);

    // The renderers' controls belong to the view: the main renderer goes first, then (after the
    // view let go of its controls) ReleaseBaseFilters drops the second renderer, the Smart Tee
    // and the pins.
    void ReleaseBaseFilters();
    // The capture filter, its stream configuration, the graph and the builder.
    void FreeCapFilters();
    // Every filter and interface the graph's release lets go of beyond the tear-down's.
    void ReleaseGraphFilters();
    // Whether it holds anything that keeps the camera open.
    bool HoldsFilters() const;

    // The filter and the pin of a role (null for a role that names none of its fields).
    ostrel::ComPtr<IBaseFilter>* FilterSlot(capture::Node node);
    ostrel::ComPtr<IPin>* PinSlot(capture::Node node);

    int Built() const { return m_bGraphBuilt; }
    void SetBuilt(int built) { m_bGraphBuilt = built; }
    int Running() const { return m_bGraphRunning; }
    void SetRunning(int running) { m_bGraphRunning = running; }
    bool Paused() const { return m_bGraphPaused; }
    void SetPaused(bool paused) { m_bGraphPaused = paused; }

    // The graph's filters, pins and interfaces, each under its field's name.
    std::unique_ptr<ISampleCaptureGraphBuilder>& Builder() { return m_pBuilder; }
    ostrel::ComPtr<IGraphBuilder>& Fg() { return m_pFg; }
    ostrel::ComPtr<IBaseFilter>& CaptureFilter() { return m_pCaptureFilter; }
    ostrel::ComPtr<IAMStreamConfig>& StreamConfig() { return m_pStreamConfig; }
    ostrel::ComPtr<IAMStreamConfig>& StillStreamConfig() { return m_pStillStreamConfig; }
    ostrel::ComPtr<IPin>& StreamConfigPin() { return m_pStreamConfigPin; }
    ostrel::ComPtr<IBaseFilter>& Renderer() { return m_pRenderer; }
    ostrel::ComPtr<IBaseFilter>& Renderer2() { return m_pRenderer2; }
    ostrel::ComPtr<IVMRFilterConfig9>& VMRConfig9() { return m_pVMRConfig9; }
    ostrel::ComPtr<IVMRFilterConfig>& VMRConfig() { return m_pVMRConfig; }
    ostrel::ComPtr<IBaseFilter>& Deinterlacer() { return m_pDeinterlacer; }
    ostrel::ComPtr<IBaseFilter>& DeinterlacerRGB() { return m_pDeinterlacerRGB; }
    ostrel::ComPtr<IBaseFilter>& IRFilterGarnet() { return m_pIRFilterGarnet; }
    ostrel::ComPtr<IBaseFilter>& RGBFilterGarnet() { return m_pRGBFilterGarnet; }
    ostrel::ComPtr<IBaseFilter>& WulfeniteIRFilter() { return m_pWulfeniteIRFilter; }
    ostrel::ComPtr<IBaseFilter>& WulfeniteRGBFilter() { return m_pWulfeniteRGBFilter; }
    ostrel::ComPtr<IRModeControlWulfenite>& IRModeControl() { return m_pIRModeControl; }
    ostrel::ComPtr<RGBModeControlWulfenite>& RGBModeControl() { return m_pRGBModeControl; }
    ostrel::ComPtr<IPin>& CameraCapturePin() { return m_pCameraCapturePin; }
    ostrel::ComPtr<IPin>& GrabberOutputPin() { return m_pGrabberOutputPin; }
    ostrel::ComPtr<IPin>& CameraStillPin() { return m_pCameraStillPin; }
    ostrel::ComPtr<IPin>& TransformFilterOutputPin() { return m_pTransformFilterOutputPin; }
    ostrel::ComPtr<IAMVideoControl>& VideoControl() { return m_pVideoControl; }
    ostrel::ComPtr<IBaseFilter>& StillGrabberFilter() { return m_pStillGrabberFilter; }
    ostrel::ComPtr<IBaseFilter>& PrevGrabberFilter() { return m_pPrevGrabberFilter; }
    ostrel::ComPtr<IBaseFilter>& NullRenderer() { return m_pNullRenderer; }
    ostrel::ComPtr<IBaseFilter>& SmartTee() { return m_pSmartTee; }
    ostrel::ComPtr<IBaseFilter>& TransformFilter() { return m_pTransformFilter; }
    ostrel::ComPtr<IBaseFilter>& AVIDecompressor() { return m_pAVIDecompressor; }
    ostrel::ComPtr<IBaseFilter>& MJPEGDecompressor() { return m_pMJPEGDecompressor; }
    ostrel::ComPtr<IBaseFilter>& FFDShowDecoder() { return m_pFFDShowDecoder; }
    ostrel::ComPtr<IBaseFilter>& IRSeparationFilter() { return m_pIRSeparationFilter; }
    ostrel::ComPtr<IBaseFilter>& TeeFilter() { return m_pTeeFilter; }
    ostrel::ComPtr<IBaseFilter>& FFMPEGGrabberFilter() { return m_pFFMPEGGrabberFilter; }
    ostrel::ComPtr<FFMPEGGrabberControl>& FFMPEGControl() { return m_pFFMPEGGrabberControl; }
    ostrel::ComPtr<ICameraGrabber>& StillGrabber() { return m_pStillGrabber; }
    ostrel::ComPtr<ICameraGrabber>& SGVideo() { return m_pSGVideo; }
    ostrel::ComPtr<IAMCameraControl>& CameraControl() { return m_pCameraControl; }
    ostrel::ComPtr<IAMVideoProcAmp>& VideoProcAmp() { return m_pVideoProcAmp; }

private:
    volatile LONG m_bGraphRunning = 0;
    int m_bGraphBuilt = 0;
    bool m_bGraphPaused = false;  // FreezeFrame paused the graph
    std::unique_ptr<ISampleCaptureGraphBuilder> m_pBuilder;
    ostrel::ComPtr<IGraphBuilder> m_pFg;
    ostrel::ComPtr<IBaseFilter> m_pCaptureFilter;
    ostrel::ComPtr<IAMStreamConfig> m_pStreamConfig;
    ostrel::ComPtr<IAMStreamConfig> m_pStillStreamConfig;
    ostrel::ComPtr<IPin> m_pStreamConfigPin;
    ostrel::ComPtr<IVMRFilterConfig9> m_pVMRConfig9;
    ostrel::ComPtr<IVMRFilterConfig> m_pVMRConfig;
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
};
