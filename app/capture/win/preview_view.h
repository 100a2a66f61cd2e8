// The engine's preview view part: the windows the picture is drawn in (the main window, the IR
// data window and their status bars), the renderers' controls that place the picture there, the
// geometry of the shown picture, and the fitting, sizing and click mapping over them. The
// placement itself is decided by the core (geometry.h); here the windows are measured and the
// renderers told.
#pragma once

#include <windows.h>
#include <dshow.h>
#include <evr.h>

#include <cstdint>
#include <memory>

#include "capture/dshow_manager.h"
#include "ostrel/com_ptr.h"

struct IVMRAspectRatioControl;
struct IVMRAspectRatioControl9;

// What the view reads of the rest of the engine when it places the picture.
struct ViewContext {
    int camera = 0;     // the selected camera type
    int32_t width = 0;  // the capture size
    int32_t height = 0;
    bool previewRunning = false;
    bool frozen = false;
};

class PreviewView {
public:
    PreviewView();
    ~PreviewView();

    // The windows, as the shell and the preview module hand them over.
    void SetWindow(HWND window) { m_hwndVideo = window; }
    void SetIRWindow(HWND window) { m_hwndIRData = window; }
    void SetStatusBar(HWND statusBar) { m_hwndStatusBar = statusBar; }
    void SetIRStatusBar(HWND statusBar) { m_hwndIRStatusBar = statusBar; }
    HWND Window() const { return m_hwndVideo; }
    HWND IRWindow() const { return m_hwndIRData; }
    HWND StatusBar() const { return m_hwndStatusBar; }
    HWND IRStatusBar() const { return m_hwndIRStatusBar; }

    // The renderers' controls: the default and mixing renderers' basic video and video window,
    // the enhanced renderers' display controls (main and IR data window).
    ostrel::ComPtr<IBasicVideo>& BasicVideo() { return m_pBasicVideo; }
    ostrel::ComPtr<IVideoWindow>& VideoWindow() { return m_pVideoWindow; }
    ostrel::ComPtr<IMFVideoDisplayControl>& Display() { return m_pDisplay; }
    ostrel::ComPtr<IMFVideoDisplayControl>& Display2() { return m_pDisplay2; }
    // Every control goes with the renderers (the video window hidden and given no owner first).
    void ReleaseRendererControls();
    // The video window shown in the main window (a run), or hidden and its windows repainted (a stop).
    void ShowVideoWindow();
    void HideVideoWindow();

    // The shown picture's geometry exists from a successful build to the graph's release.
    void CreateGeometry() { m_pViewGeometry = std::make_unique<ViewGeometry>(); }
    void ForgetGeometry() { m_pViewGeometry.reset(); }
    const ViewGeometry* Geometry() const { return m_pViewGeometry.get(); }

    HRESULT SetupVideoWindow(bool previewRunning);
    void ResizeVideoWindow(bool previewRunning);
    void ResizePreview(const ViewContext& context);
    void ReSizeWindowToCurRes(const ViewContext& context);
    void ResizeChildWindowToCurRes(const ViewContext& context);
    int IsClickInsideVideo();
    void ScaleClickToImage(const ViewContext& context);

private:
    HWND m_hwndVideo = nullptr;
    HWND m_hwndIRData = nullptr;
    HWND m_hwndStatusBar = nullptr;
    HWND m_hwndIRStatusBar = nullptr;
    ostrel::ComPtr<IBasicVideo> m_pBasicVideo;
    ostrel::ComPtr<IVideoWindow> m_pVideoWindow;
    ostrel::ComPtr<IMFVideoDisplayControl> m_pDisplay;
    ostrel::ComPtr<IMFVideoDisplayControl> m_pDisplay2;
    ostrel::ComPtr<IVMRAspectRatioControl> m_pAspectRatioControl;
    ostrel::ComPtr<IVMRAspectRatioControl9> m_pAspectRatioControl9;
    std::unique_ptr<ViewGeometry> m_pViewGeometry;
    RECT m_SorethDestRect = {};
    MFVideoNormalizedRect m_nrcSource = {};
    MFVideoNormalizedRect m_nrcSource2 = {};
    int32_t m_lVideoWidth = 0;
    int32_t m_lVideoHeight = 0;
};
