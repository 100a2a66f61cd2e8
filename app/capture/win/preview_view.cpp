// The preview view part: the video window after a build, the picture placed in the main window
// (fit or fill), the windows sized to the capture resolution, and the click mapping.
#include "preview_view.h"

#include <windows.h>
#include <dshow.h>
#include <evr.h>
#include <d3d9.h>
#include <vmr9.h>

#include <string>

#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "capture_core/geometry.h"
#include "engine_internal.h"
#include "ostrel/camera_enum.h"

using namespace capture;

namespace {

// Places the live picture in its windows and translates clicks back to image positions. The
// renderer may be the default one, reached through IBasicVideo and IVideoWindow, or a display
// control, which takes precedence when present; a second display control serves m_hwndIRData. A
// resize measures windows and picture, lets PlanResize do the arithmetic, then applies the plan to
// whichever interfaces are set. It also records the layout in m_pViewGeometry and
// m_SorethDestRect, which the click methods read later, so a click is judged against the last
// layout recorded there.
Rect ClientRect(HWND window) {
    RECT rc = {};
    if (window) GetClientRect(window, &rc);
    return Rect{rc.left, rc.top, rc.right, rc.bottom};
}

// Height of the whole window, frame included. A missing window or a failed call gives 0, so an
// absent status bar takes no room in the calculations below.
int32_t WindowHeight(HWND window) {
    RECT rc = {};
    if (!window || !GetWindowRect(window, &rc)) return 0;
    return rc.bottom - rc.top;
}

RECT ToRECT(const Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

MFVideoNormalizedRect ToNormalized(const NormalizedRect& r) { return MFVideoNormalizedRect{r.left, r.top, r.right, r.bottom}; }

// Whether the renderer behind one of its interfaces has its input connected. A renderer left
// unconnected (the Dovran graph keeps the default renderer beside the one it draws with) has no
// picture to measure and no window to show: asking it is an error here, never a question to the
// renderer, which may fault on it.
bool RendererConnected(IUnknown* renderer) {
    ostrel::ComPtr<IBaseFilter> filter;
    ostrel::ComPtr<IEnumPins> pins;
    // EnumPins is reached only if the renderer also answers as a filter. Either failure counts as
    // not connected.
    if (FAILED(renderer->QueryInterface(IID_IBaseFilter, filter.PutVoid())) || FAILED(filter->EnumPins(pins.Put()))) {
        return false;
    }
    ostrel::ComPtr<IPin> pin;
    while (pins->Next(1, pin.Put(), nullptr) == S_OK) {
        PIN_DIRECTION direction = PINDIR_OUTPUT;
        ostrel::ComPtr<IPin> peer;
        // One connected input is enough, and output pins are passed over. ConnectedTo fails on a
        // free pin, which simply moves the loop on to the next.
        if (SUCCEEDED(pin->QueryDirection(&direction)) && direction == PINDIR_INPUT &&
            SUCCEEDED(pin->ConnectedTo(peer.Put())) && peer) {
            return true;
        }
    }
    return false;
}

// On an unconnected renderer the two outputs are left untouched, so callers keep what they had:
// zeros in ResizePreview, the previous size in ResizeVideoWindow.
HRESULT ConnectedVideoSize(IBasicVideo* video, long* width, long* height) {
    if (!RendererConnected(video)) return VFW_E_NOT_CONNECTED;
    return video->GetVideoSize(width, height);
}

}  // namespace

// Prepares whichever renderers are set, and having none is still S_OK. A failing video window call
// returns at once, before the display controls are positioned.
HRESULT PreviewView::SetupVideoWindow(bool previewRunning) {
    return Guarded(L"Exception SetupVideoWindow...\r\n", static_cast<HRESULT>(E_FAIL), [&]() -> HRESULT {
        if (m_pBasicVideo && !RendererConnected(m_pBasicVideo.Get())) {
            // Its black window would cover the picture the graph's other renderer draws.
            LOG(L"SetupVideoWindow: the default renderer is not connected; its window stays hidden\r\n");
            ReleaseVideoWindow(m_pVideoWindow);
            // Dropped together with the window, so that later sizing no longer asks this renderer
            // for a picture size.
            m_pBasicVideo = nullptr;
        }
        if (m_pVideoWindow) {
            HRESULT hr = m_pVideoWindow->put_Owner(reinterpret_cast<OAHWND>(m_hwndVideo));
            if (FAILED(hr)) return hr;
            // WS_CHILD turns the renderer's own top-level window into a child of the owner set
            // just before.
            hr = m_pVideoWindow->put_WindowStyle(WS_CHILD | WS_CLIPCHILDREN);
            if (FAILED(hr)) return hr;
            ResizeVideoWindow(previewRunning);
            // Shown after owner, style and size are in place; earlier it could appear as a
            // separate window on the desktop.
            hr = m_pVideoWindow->put_Visible(OATRUE);
            if (FAILED(hr)) return hr;
            // Mouse and keyboard messages sent to the renderer's window are passed on to
            // m_hwndVideo, which would otherwise not see clicks on the picture.
            hr = m_pVideoWindow->put_MessageDrain(reinterpret_cast<OAHWND>(m_hwndVideo));
            if (FAILED(hr)) return hr;
        }
        if (m_pDisplay) {
            RECT rc = ToRECT(ClientRect(m_hwndVideo));
            // A null source keeps the source rectangle already set, so just the destination
            // changes.
            m_pDisplay->SetVideoPosition(nullptr, &rc);
        }
        if (m_pDisplay2) {
            RECT rc = ToRECT(ClientRect(m_hwndIRData));
            m_pDisplay2->SetVideoPosition(nullptr, &rc);
        }
        return S_OK;
    });
}

// Puts the window at the top left in the picture's own size, without regard to the room available;
// ResizePreview does the fitting. If the size cannot be read, the last known one is used again.
void PreviewView::ResizeVideoWindow(bool previewRunning) {
    GuardedVoid(L"Exception ResizeVideoWindow...\r\n", [&] {
        if (!previewRunning || !m_pVideoWindow) return;
        if (m_pBasicVideo) {
            long width = 0, height = 0;
            if (SUCCEEDED(ConnectedVideoSize(m_pBasicVideo.Get(), &width, &height))) {
                m_lVideoWidth = width;
                m_lVideoHeight = height;
            }
        }
        m_pVideoWindow->SetWindowPosition(0, 0, m_lVideoWidth, m_lVideoHeight);
        LOG(L"SetWindowPosition %d , %d", m_lVideoWidth, m_lVideoHeight);
    });
}

// Works in one pass: measure, plan, set the aspect mode, choose the source part, then move the
// picture. Early returns leave the remaining steps undone, so the order decides what a partial
// pass has already changed.
void PreviewView::ResizePreview(const ViewContext& context) {
    try {
        // A frozen picture still has to follow the window, though the preview is not running.
        if (!context.previewRunning && !context.frozen) return;
        if (!m_pBasicVideo && !m_pDisplay && !m_pDisplay2) return;
        ResizeInput in;
        in.statusBarHeight = WindowHeight(m_hwndStatusBar);
        in.client = ClientRect(m_hwndVideo);
        const Rect irClient = ClientRect(m_hwndIRData);
        const int32_t irStatusHeight = WindowHeight(m_hwndIRStatusBar);
        LOG(L"rcClient l=%d,t=%d,r=%d,b=%d StatusBarHeight=%d\r\n", in.client.left, in.client.top, in.client.right,
            in.client.bottom, in.statusBarHeight);
        long vw = 0, vh = 0;
        if (m_pBasicVideo) {
            const HRESULT hr = ConnectedVideoSize(m_pBasicVideo.Get(), &vw, &vh);
            if (SUCCEEDED(hr)) {
                LOG(L"Dshow.cpp In the first case %d %d\n", vw, vh);
            } else {
                LOG(L"ResizePreview: no picture size from the default renderer 0x%x\r\n", hr);
            }
        }
        // Runs after the default renderer was asked and overwrites its answer. If this size cannot
        // be read, the pass ends with the old layout intact; if there is no display control and
        // the default renderer gave nothing, 0 x 0 goes to the planner.
        if (m_pDisplay) {
            SIZE native = {}, aspect = {};
            if (FAILED(m_pDisplay->GetNativeVideoSize(&native, &aspect))) return;
            vw = native.cx;
            vh = native.cy;
            LOG(L"2 Dshow.cpp In the second case m_pDisplay %d %d\n", vw, vh);
        }
        LOG(L" lSrcVidWidth=%d lSrcVidHeight=%d\r\n", vw, vh);
        in.videoWidth = vw;
        in.videoHeight = vh;
        in.fitToWindow = g_bFitToWindow != 0;
        in.camera = context.camera;
        in.captureWidth = context.width;
        in.hasDisplay = m_pDisplay != nullptr;
        const ResizePlan plan = PlanResize(in);
        // Stored before the proceed test, so ScaleClickToImage sees the new offsets even when
        // nothing further is applied.
        m_SorethDestRect = ToRECT(plan.sorethDest);
        if (!plan.proceed) return;
        LOG(L"dSrcRatio=%3.4f\r\n", plan.sourceRatio);
        LOG(L"dDestRatio=%3.4f\r\n", plan.destinationRatio);

        // One planned aspect choice is spelled twice, because the two renderer families use
        // different constants for keeping or ignoring the picture's proportions.
        const MFVideoAspectRatioMode displayMode =
            plan.aspect == AspectMode::PreservePicture ? MFVideoARMode_PreservePicture : MFVideoARMode_None;
        const DWORD vmrMode = plan.aspect == AspectMode::PreservePicture ? VMR_ARMODE_LETTER_BOX : VMR_ARMODE_NONE;
        if (m_pDisplay) {
            HRESULT hr = m_pDisplay->SetAspectRatioMode(displayMode);
            if (FAILED(hr)) LOG(L"pDisplay->SetAspectRatioMode failed 0x%x %d\r\n", hr, GetLastError());
        } else if (in.fitToWindow) {
            if (m_pAspectRatioControl) {
                HRESULT hr = m_pAspectRatioControl->SetAspectRatioMode(vmrMode);
                if (FAILED(hr)) {
                    LOG(L"ResizePreview::IVMRAspectRatioControl->SetAspectRatioMode failed 0x%x %d\r\n", hr, GetLastError());
                }
            }
            if (m_pAspectRatioControl9) {
                HRESULT hr = m_pAspectRatioControl9->SetAspectRatioMode(vmrMode);
                if (FAILED(hr)) {
                    LOG(L"ResizePreview::IVMRAspectRatioControl->SetAspectRatioMode9 failed 0x%x %d\r\n", hr, GetLastError());
                }
            }
        }
        if (!in.fitToWindow) {
            if (m_pAspectRatioControl) m_pAspectRatioControl->SetAspectRatioMode(vmrMode);
            if (m_pAspectRatioControl9) m_pAspectRatioControl9->SetAspectRatioMode(vmrMode);
            // Ends the pass before the geometry and the picture's position are updated, though the
            // aspect modes and m_SorethDestRect have already changed.
            if (plan.fillStopped) return;
            // These cases do nothing but log; the numbers they print were already worked out in
            // the plan.
            switch (plan.order) {
                case RatioOrder::Greater:
                    LOG(L"Source ratio is bigger than dest ratio\r\n");
                    LOG(L"lModifdSrcVidWidth=%3.4f lSrcVidWidth = %d lSrcVidHeight = %d \r\n", plan.shownWidth, vw, vh);
                    break;
                case RatioOrder::Less:
                    if (context.camera == CameraMirel) {
                        LOG(L"Dshow.cpp in m_pDisplay :: res_width, res_height, lSrcVidHeight, sourcewidth, sourceheight, "
                            L"sourceleft, destheight, destwidth, desttop, destleft %d %d %d %d %d %d %d %d %d %d \n",
                            2 * context.width, vh, vh, plan.crop.sourceWidth, plan.crop.sourceHeight, plan.crop.sourceLeft,
                            plan.crop.destHeight, plan.crop.destWidth, plan.crop.destTop, plan.crop.destLeft);
                    } else {
                        LOG(L" destleft = %d ,desttop = %d ,destwidth = %d ,destheight = %d ,sourceleft = %d ,sourcetop = %d "
                            L",sourcewidth = %d ,sourceheight = %d \r\n",
                            plan.crop.destLeft, plan.crop.destTop, plan.crop.destWidth, plan.crop.destHeight,
                            plan.crop.sourceLeft, plan.crop.sourceTop, plan.crop.sourceWidth, plan.crop.sourceHeight);
                    }
                    break;
                case RatioOrder::Equal:
                    LOG(L"source and destination ratio are same\r\n");
                    LOG(L"lSrcVidWidth=%d lSrcVidHeight=%d\r\n", vw, vh);
                    break;
            }
        } else if (plan.letterBox) {
            LOG(L"************************************************\r\n");
            LOG(L"m_SorethDestRect.left =%d,m_SorethDestRect.top = %d,m_SorethDestRect.right = %d,m_SorethDestRect.bottom = %d \r\n",
                m_SorethDestRect.left, m_SorethDestRect.top, m_SorethDestRect.right, m_SorethDestRect.bottom);
        }
        // The display control takes its source as fractions from 0 to 1, which are stored here and
        // applied further down. The default renderer takes picture coordinates and is set at once.
        if (m_pDisplay) {
            m_nrcSource = ToNormalized(plan.displaySource);
        } else if (m_pBasicVideo) {
            HRESULT hr = m_pBasicVideo->SetSourcePosition(plan.basicVideoSource.left, plan.basicVideoSource.top,
                                                          plan.basicVideoSource.right, plan.basicVideoSource.bottom);
            if (!in.fitToWindow && plan.order == RatioOrder::Greater) {
                if (FAILED(hr)) {
                    LOG(L"SetSourcePosition failed %x\r\n", hr);
                } else {
                    LOG(L"SetSourcePosition success\r\n");
                }
            }
        }
        // The geometry record is optional. Its shown size is written here and the client and video
        // sizes at the end, so an exception between the two leaves it half updated.
        if (m_pViewGeometry) {
            m_pViewGeometry->dShownWidth = plan.shownWidth;
            m_pViewGeometry->dShownHeight = plan.shownHeight;
        }

        const int32_t clientWidth = in.client.Width(), clientHeight = in.client.Height();
        if (m_pDisplay) {
            LOG(L"\n*******************Source Rect:: L %f T %f R %f B %f \r\n\r\n", m_nrcSource.left, m_nrcSource.top,
                m_nrcSource.right, m_nrcSource.bottom);
            RECT dest = ToRECT(plan.displayDest);
            // The window is named first because the destination rectangle is measured in that
            // window's client area.
            m_pDisplay->SetVideoWindow(m_hwndVideo);
            HRESULT hr = m_pDisplay->SetVideoPosition(&m_nrcSource, &dest);
            if (FAILED(hr)) LOG(L"SetVideoPosition failed 0x%x %d", hr, GetLastError());
            LOG(L"ReSizePreview  = %d , %d ,  %d\r\n", clientWidth, clientHeight, in.statusBarHeight);
        } else if (m_pVideoWindow) {
            // The plan holds edges while this call wants a position and a size: left 80 and right
            // 720 become a width of 640.
            HRESULT hr = m_pVideoWindow->SetWindowPosition(m_SorethDestRect.left, m_SorethDestRect.top,
                                                           m_SorethDestRect.right - m_SorethDestRect.left,
                                                           m_SorethDestRect.bottom - m_SorethDestRect.top);
            if (FAILED(hr)) {
                LOG(L"SetWindowPosition failed hr = %x\r\n", hr);
            } else {
                LOG(L"SetWindowPosition success \r\n");
            }
            LOG(L"ReSizePreview  preview width = %d , preview Hieght = %d , statusBarHieght = %d\r\n", clientWidth,
                clientHeight, in.statusBarHeight);
        }
        if (m_pDisplay2) {
            // The second picture is never cropped: 0 to 1 in both directions is the full source.
            // It is laid over the client area less the status bar, so 320 x 260 with a bar of 20
            // leaves 320 x 240.
            m_nrcSource2 = MFVideoNormalizedRect{0, 0, 1, 1};
            RECT dest = {0, 0, irClient.Width(), irClient.Height() - irStatusHeight};
            m_pDisplay2->SetVideoWindow(m_hwndIRData);
            HRESULT hr = m_pDisplay2->SetVideoPosition(&m_nrcSource2, &dest);
            if (FAILED(hr)) LOG(L"2 EVR SetVideoPosition failed 0x%x %d", hr, GetLastError());
            LOG(L"2 EVR ReSizePreview  = %d , %d \r\n", dest.right, dest.bottom);
        }
        if (m_pViewGeometry) {
            m_pViewGeometry->nClientWidth = clientWidth;
            // The status bar is taken off, so a click on it lies outside the recorded area: a
            // client height of 600 with a bar of 20 is stored as 580.
            m_pViewGeometry->nClientHeight = clientHeight - in.statusBarHeight;
            m_pViewGeometry->nVideoWidth = vw;
            m_pViewGeometry->nVideoHeight = vh;
        }
    } catch (...) {
        LOG(L"Exception ReSizePreview...\r\n");
    }
}

// Makes the main window large enough to show the capture resolution unscaled, then adjusts the
// second window.
void PreviewView::ReSizeWindowToCurRes(const ViewContext& context) {
    GuardedVoid(L"Exception ReSizeWindowToCurRes...\r\n", [&] {
        // CameraMirel needs twice the capture width: 640 gives a client area 1280 wide.
        const int width = context.camera == CameraMirel ? 2 * context.width : context.width;
        RECT rc = {0, 0, width, context.height + WindowHeight(m_hwndStatusBar)};
        // Grows the wanted client area by frame, caption and menu. Left and top become negative,
        // so the outer size has to be taken as a difference of edges.
        AdjustWindowRect(&rc, WS_OVERLAPPEDWINDOW, TRUE);
        // SWP_NOMOVE makes the two zeros irrelevant, and the window stays where the user put it.
        SetWindowPos(m_hwndVideo, HWND_NOTOPMOST, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_SHOWWINDOW | SWP_NOMOVE);
        ResizeChildWindowToCurRes(context);
    });
}

// CameraGarnet and CameraWulfenite keep the size of the second window and have its picture laid
// out again. Other cameras have that window sized and placed beside the picture handling, provided
// it exists.
void PreviewView::ResizeChildWindowToCurRes(const ViewContext& context) {
    GuardedVoid(L"Exception ResizeChildWindowToCurRes...\r\n", [&] {
        if (context.camera != CameraGarnet && context.camera != CameraWulfenite) {
            if (!m_hwndIRData) return;
            // Half the capture size in whole pixels, plus the status bar: 1280 x 720 with a bar of
            // 20 gives 640 x 380.
            const int32_t width = context.width / 2;
            const int32_t height = context.height / 2 + WindowHeight(m_hwndIRStatusBar);
            RECT main = {};
            GetWindowRect(m_hwndVideo, &main);
            const Point at = ChildWindowPosition(Rect{main.left, main.top, main.right, main.bottom}, width, height);
            RECT rc = {at.x, at.y, width, height};
            AdjustWindowRect(&rc, WS_OVERLAPPEDWINDOW, FALSE);
            SetWindowPos(m_hwndIRData, nullptr, rc.left, rc.top, rc.right, rc.bottom, SWP_SHOWWINDOW);
            // Also restores the window if it was minimized, which SWP_SHOWWINDOW alone does not
            // do.
            ShowWindow(m_hwndIRData, SW_SHOWNORMAL);
            return;
        }
        if (!m_pDisplay2) return;
        // Fitting keeps the picture's proportions and may leave bars; otherwise it is stretched
        // over the whole destination.
        HRESULT hr = m_pDisplay2->SetAspectRatioMode(g_bFitToWindow ? MFVideoARMode_PreservePicture : MFVideoARMode_None);
        if (FAILED(hr)) LOG(L"pDisplay->SetAspectRatioMode failed 0x%x %d\r\n", hr, GetLastError());
        m_nrcSource2 = MFVideoNormalizedRect{0, 0, 1, 1};
        const Rect ir = ClientRect(m_hwndIRData);
        RECT dest = {0, 0, ir.Width(), ir.Height() - WindowHeight(m_hwndIRStatusBar)};
        m_pDisplay2->SetVideoPosition(&m_nrcSource2, &dest);
    });
}

namespace {

// The values are matched by position: shown size, client size, video size. A swapped pair of the
// same type would still compile and give wrong click results.
ViewSize ViewOf(const ViewGeometry& g) {
    return ViewSize{g.dShownWidth, g.dShownHeight, g.nClientWidth, g.nClientHeight, g.nVideoWidth, g.nVideoHeight};
}

// Takes the six shared values as one copy for the calculation. WriteClickGlobals must put back the
// same six, or a result would be lost.
ClickState ReadClickGlobals() {
    return ClickState{g_dImageWidth, g_dImageHeight, g_dShownWidth, g_dShownHeight, g_dBarWidth, g_dBarHeight};
}

void WriteClickGlobals(const ClickState& s) {
    g_dImageWidth = s.imageWidth;
    g_dImageHeight = s.imageHeight;
    g_dShownWidth = s.shownWidth;
    g_dShownHeight = s.shownHeight;
    g_dBarWidth = s.barWidth;
    g_dBarHeight = s.barHeight;
}

}  // namespace

// Reads the globals, runs the test and writes the state back whatever the answer. With no geometry
// it answers 0 and leaves the globals alone.
int PreviewView::IsClickInsideVideo() {
    if (!m_pViewGeometry) return 0;
    ClickState state = ReadClickGlobals();
    // The capture:: prefix is required: inside this class the plain name finds the member, which
    // hides the free function and takes no arguments.
    const int inside = capture::IsClickInsideVideo(ViewOf(*m_pViewGeometry), state, g_iXPos, g_iYPos);
    WriteClickGlobals(state);
    return inside;
}

// Uses the picture's top left corner as the last ResizePreview stored it, so a layout has to come
// first for the offsets to mean anything.
void PreviewView::ScaleClickToImage(const ViewContext& context) {
    if (!m_pViewGeometry) return;
    ClickState state = ReadClickGlobals();
    capture::ScaleClickToImage(
        ScaleInput{context.camera, context.width, context.height, m_SorethDestRect.left, m_SorethDestRect.top},
        ViewOf(*m_pViewGeometry), state, g_iXPos, g_iYPos);
    WriteClickGlobals(state);
}

PreviewView::PreviewView() = default;
PreviewView::~PreviewView() = default;

// Lets go of the renderer interfaces, after which ResizePreview returns without doing anything.
// The geometry record and the stored rectangles are not cleared.
void PreviewView::ReleaseRendererControls() {
    ReleaseVideoWindow(m_pVideoWindow);
    m_pBasicVideo = nullptr;
    m_pDisplay = nullptr;
    m_pDisplay2 = nullptr;
    m_pAspectRatioControl = nullptr;
    m_pAspectRatioControl9 = nullptr;
}

void PreviewView::ShowVideoWindow() {
    if (!m_pVideoWindow) return;
    // HideVideoWindow removes the owner, so it has to be set again, and before the window becomes
    // visible.
    m_pVideoWindow->put_Owner(reinterpret_cast<OAHWND>(m_hwndVideo));
    m_pVideoWindow->put_Visible(OATRUE);
}

void PreviewView::HideVideoWindow() {
    if (m_pVideoWindow) {
        // Hidden before it loses its owner; the other way round it could flash up as a window of
        // its own.
        m_pVideoWindow->put_Visible(OAFALSE);
        m_pVideoWindow->put_Owner(0);
    }
    // Repaints with the background erased, to remove the last picture. This runs even without a
    // video window, since a display control draws straight into these windows.
    InvalidateRect(m_hwndVideo, nullptr, TRUE);
    InvalidateRect(m_hwndIRData, nullptr, TRUE);
}
