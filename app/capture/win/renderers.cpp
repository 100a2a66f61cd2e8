// The renderers of the preview graph (enhanced video renderer, the default video renderer, the
// Video Mixing Renderers, the second enhanced renderer of the IR data window) and the preview
// sample grabber.
#include <windows.h>
#include <dshow.h>
#include <evr.h>
#include <mfidl.h>
#include <d3d9.h>
#include <vmr9.h>

#include "camgrabds/camera_grabber.h"
#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "capture/os_info.h"
#include "capture_core/dispatch.h"
#include "capture_graph.h"
#include "engine_internal.h"
#include "preview_view.h"
#include "ostrel/camera_enum.h"
#include "ostrel_sdk/missing_declarations.h"
#include "sample_capture_graph_builder.h"

using ostrel::ComPtr;
using namespace capture;

namespace {

// {1092A86C-AB1A-459A-A336-831FBC4D11FF}
constexpr GUID kVideoRenderService = {0x1092A86C, 0xAB1A, 0x459A, {0xA3, 0x36, 0x83, 0x1F, 0xBC, 0x4D, 0x11, 0xFF}};

// The texts one enhanced video renderer's creation logs.
struct EnhancedTexts {
    const wchar_t* createFailed;
    const wchar_t* created;
    // This text is logged with two arguments, the HRESULT and then the last error, so it needs
    // matching format fields in that order.
    const wchar_t* serviceFailed;
};

// Creates an enhanced video renderer drawing into `window` with the aspect mode, and its display
// control; the failing HRESULT (logged) when either cannot be had.
HRESULT CreateEnhancedRenderer(HWND window, MFVideoAspectRatioMode mode, const EnhancedTexts& texts,
                               ComPtr<IBaseFilter>* renderer, ComPtr<IMFVideoDisplayControl>* display) {
    *renderer = nullptr;
    *display = nullptr;
    // Both outputs were cleared above, so nothing from an earlier renderer survives a failed
    // creation.
    HRESULT hr = CreateFilter(ostrel_sdk::CLSID_EnhancedVideoRenderer, renderer);
    if (FAILED(hr)) {
        LOG(texts.createFailed);
        return hr;
    }
    LOG(texts.created);
    ComPtr<IMFGetService> service;
    hr = renderer->As(&service);
    // The enhanced renderer hands out its display control as a service, so it is reached through
    // IMFGetService and not by querying the filter directly.
    if (SUCCEEDED(hr)) hr = service->GetService(kVideoRenderService, __uuidof(IMFVideoDisplayControl), display->PutVoid());
    if (FAILED(hr)) {
        LOG(texts.serviceFailed, hr, GetLastError());
        // The renderer output already holds the new filter on this path, so callers must judge by
        // the HRESULT and not by a non-null renderer.
        return hr;
    }
    (*display)->SetVideoWindow(window);
    (*display)->SetAspectRatioMode(mode);
    // Success means that the filter and its display control exist; the results of the window and
    // aspect mode calls are not part of it.
    return S_OK;
}

}  // namespace

// Adds the main renderer by the plan's kind. Default creates only the default renderer, Enhanced
// skips straight to the enhanced one, and any other kind runs through both blocks. Returns 1 once
// the last renderer of that path is in the graph.
int DShowManager::AddRenderer(const GraphPlan& plan) {
    return Guarded(L"Exception AddVideoRenderer...\r\n", 0, [&]() -> int {
        if (plan.renderer != RendererKind::Enhanced) {
            // The default Windows renderer: the only one, or (Dovran) beside the enhanced one,
            // which then becomes the main renderer while this one stays in the graph unconnected.
            if (FAILED(CreateFilter(CLSID_VideoRenderer, &m_graph->Renderer()))) {
                LOG(L"Cannot create video renderer....\r\n");
                return 0;
            }
            LOG(L"capture video renderer created....\r\n");
            // Basic video comes from the renderer but the video window from the filter graph,
            // which implements IVideoWindow on behalf of its renderer. A renderer without basic
            // video leaves the video window unasked for, and neither case ends the method.
            if (m_graph->Renderer()->QueryInterface(IID_IBasicVideo, m_view->BasicVideo().PutVoid()) == S_OK)
                m_graph->Fg()->QueryInterface(IID_IVideoWindow, m_view->VideoWindow().PutVoid());
            LOG(L"Video default Renderer........!\r\n");
            if (FAILED(m_graph->Fg()->AddFilter(m_graph->Renderer().Get(), L"Video default Renderer"))) {
                m_graph->Renderer() = nullptr;
                return 0;
            }
            LOG(L"added the Video Render filter to the graph....\r\n");
            // When both renderers are wanted, the default one lives on after the engine lets go of
            // it, because AddFilter made the graph take its own reference.
            if (plan.renderer == RendererKind::Default) return 1;
        }
        // Assigning the new renderer releases the engine's reference to the default one.
        if (FAILED(CreateEnhancedRenderer(
                m_view->Window(), MFVideoARMode_None,
                {L"Cannot create video renderer 1....\r\n", L"capture video renderer created 1....\r\n",
                 L" MFGetService failed 0x%x %d\r\n"},
                &m_graph->Renderer(), &m_view->Display()))) {
            return 0;
        }
        LOG(L"Enhanced Video Renderer 1 ........!\r\n");
        if (FAILED(m_graph->Fg()->AddFilter(m_graph->Renderer().Get(), L"Enhanced Video Renderer"))) {
            // The renderer and its display control are dropped together, so the view keeps no
            // control over a filter that never joined the graph.
            m_graph->Renderer() = nullptr;
            m_view->Display() = nullptr;
            return 0;
        }
        LOG(L"added the Enhanced Video Render to the graph....\r\n");
        return 1;
    });
}

int DShowManager::AddVideoRenderer() { return AddRenderer(PlanGraph()); }

// Puts a windowed mixing renderer in the main renderer's place and, when the IR data window is in
// use, adds an enhanced renderer for that window. It returns 1 only if every renderer it needs was
// added.
int DShowManager::AddAlternativeVideoRenderer() {
    return Guarded(L"Exception AddAlternativeVideoRenderer...\r\n", 0, [&]() -> int {
        // All references to the previous main renderer and its controls go first, so the calls
        // below fill empty slots and a failure leaves no control of the old renderer in the view.
        m_graph->Renderer() = nullptr;
        ReleaseVideoWindow(m_view->VideoWindow());
        m_view->BasicVideo() = nullptr;
        m_view->Display() = nullptr;
        LOG(L"Adding Video Mixing Renderer for higher resolution........!\r\n");
        // Both conditions must hold for the version 9 mixer; the same camera on another system, or
        // another camera on this system, takes the older mixer below.
        if (IsWindows81OS() && m_eSelectedCamera == CameraMorvane) {
            LOG(L"Adding Video Mixing Renderer 9 for higher resolution........!\r\n");
            if (FAILED(CreateFilter(CLSID_VideoMixingRenderer9, &m_graph->Renderer()))) {
                LOG(L"Cannot create video renderer 9....\r\n");
                return 0;
            }
            LOG(L"capture video renderer created 9....\r\n");
            if (FAILED(m_graph->Renderer().As(&m_graph->VMRConfig9()))) {
                LOG(L"Video renderer QueryInterface IID_IVMRFilterConfig9 Failed....\r\n");
                return 0;
            }
            // The mixer accepts its rendering mode and stream count only before its pins are
            // connected, so both are set straight after creation, ahead of AddFilter.
            m_graph->VMRConfig9()->SetRenderingMode(VMR9Mode_Windowed);
            // This mixer starts with several input pins; one stream leaves it a single pin for the
            // one picture.
            m_graph->VMRConfig9()->SetNumberOfStreams(1);
            // The configuration interface is needed for setup only. Releasing it here keeps it
            // from holding the renderer after the engine's other references are gone.
            m_graph->VMRConfig9() = nullptr;
        } else {
            if (FAILED(CreateFilter(CLSID_VideoMixingRenderer, &m_graph->Renderer()))) {
                LOG(L"Cannot create video renderer....\r\n");
                return 0;
            }
            LOG(L"capture video renderer created....\r\n");
            if (FAILED(m_graph->Renderer()->QueryInterface(IID_IVMRFilterConfig, m_graph->VMRConfig().PutVoid()))) {
                LOG(L"Video renderer QueryInterface IID_IVMRFilterConfig Failed....\r\n");
                return 0;
            }
            // No stream count is set on this branch, as the older mixer starts with a single input
            // pin.
            m_graph->VMRConfig()->SetRenderingMode(VMRMode_Windowed);
            m_graph->VMRConfig() = nullptr;
        }
        // A missing video window is logged but does not fail the method. Without basic video the
        // second query is skipped and nothing is logged.
        if (m_graph->Renderer()->QueryInterface(IID_IBasicVideo, m_view->BasicVideo().PutVoid()) == S_OK &&
            FAILED(m_graph->Fg()->QueryInterface(IID_IVideoWindow, m_view->VideoWindow().PutVoid()))) {
            LOG(L"Video renderer QueryInterface IID_IVideoWindow Failed....\r\n");
        }
        LOG(L"Video Mixing Renderer........!\r\n");
        if (FAILED(m_graph->Fg()->AddFilter(m_graph->Renderer().Get(), L"Video Mixing Renderer"))) {
            LOG(L"Video renderer Failed to add graph...\r\n");
            m_graph->Renderer() = nullptr;
            return 0;
        }
        LOG(L"added the Video Render filter to the graph....\r\n");
        // Without the IR data window the main renderer is enough. With it, a failure below returns
        // 0 although the mixing renderer is already in the graph.
        if (!g_bIRDataWindow) return 1;
        if (FAILED(CreateEnhancedRenderer(
                m_view->IRWindow(), MFVideoARMode_None,
                {L"Cannot create video renderer 2....\r\n", L"capture video renderer created 2....\r\n",
                 L"2nd EVR MFGetService failed 0x%x %d\r\n"},
                &m_graph->Renderer2(), &m_view->Display2()))) {
            return 0;
        }
        LOG(L"Enhanced Video Renderer 2........!\r\n");
        if (FAILED(m_graph->Fg()->AddFilter(m_graph->Renderer2().Get(), L"Enhanced Video Renderer 2"))) {
            m_graph->Renderer2() = nullptr;
            return 0;
        }
        LOG(L"added the Enhanced Video Render to the graph....\r\n");
        return 1;
    });
}

namespace {

// The second enhanced renderer of the IR data window for the RGB-IR cameras' builders.
int AddIRWindowRenderer(IGraphBuilder* graph, HWND irWindow, const wchar_t* announce, const wchar_t* name,
                        ComPtr<IBaseFilter>* renderer, ComPtr<IMFVideoDisplayControl>* display) {
    // PreservePicture keeps the picture's proportions inside the IR data window, where the None
    // mode used by the other builders stretches it to fill the window.
    const HRESULT hr = CreateEnhancedRenderer(irWindow, MFVideoARMode_PreservePicture,
                                              {L"Cannot create video renderer 2....\r\n",
                                               L"capture video renderer created 2....\r\n",
                                               L"2nd EVR MFGetService failed 0x%x %d\r\n"},
                                              renderer, display);
    if (FAILED(hr)) return 0;
    // A null announcement means no log line, which is how AddEVRForIR calls this.
    if (announce) LOG(announce);
    if (FAILED(graph->AddFilter(renderer->Get(), name))) {
        *renderer = nullptr;
        return 0;
    }
    LOG(L"added the Enhanced Video Render to the graph....\r\n");
    return 1;
}

}  // namespace

// Shares the Renderer2 and Display2 slots and the IR data window with AddEVRForIR. Whichever runs
// later clears the slots first, so the engine holds one of the two renderers at a time.
int DShowManager::AddEVRForRGB() {
    return Guarded(L"Exception AddEVRForRGB...\r\n", 0, [&] {
        return AddIRWindowRenderer(m_graph->Fg().Get(), m_view->IRWindow(), L"Enhanced Video Renderer RGB........!\r\n",
                                   L"Enhanced Video Renderer for RGB", &m_graph->Renderer2(), &m_view->Display2());
    });
}

int DShowManager::AddEVRForIR() {
    return Guarded(L"Exception AddEVRForIR...\r\n", 0, [&] {
        return AddIRWindowRenderer(m_graph->Fg().Get(), m_view->IRWindow(), nullptr, L"Enhanced Video Renderer for IR",
                                   &m_graph->Renderer2(), &m_view->Display2());
    });
}

// Places the preview grabber behind the camera's capture pin and keeps the grabber's free output
// pin for the next link of the chain. The graph, its builder and the capture pin must exist before
// the call.
int DShowManager::AddSampleGrabberFilter() {
    return Guarded(L"Exception AddSampleGrabberFilter...\r\n", 0, [&]() -> int {
        // An old grabber is dropped first, so the null test before AddFilter tells whether this
        // call created one.
        if (m_graph->PrevGrabberFilter()) {
            m_graph->PrevGrabberFilter() = nullptr;
            LOG0(L" m_graph->PrevGrabberFilter() released\r\n");
        }
        LOG0(L" AddSampleGrabberFilter for Preview\r\n");
        if (m_eSelectedCamera == CameraMagnetite) {
            // The result needs no check here, since the slot was emptied above and the null test
            // below catches a failed creation.
            CreateFilter(ostrel_sdk::CLSID_SampleGrabber, &m_graph->PrevGrabberFilter());
        } else if (m_eSelectedCamera == CameraDovran || m_eSelectedCamera == CameraHematite) {
            if (FAILED(CreateFilter(CLSID_CameraGrabber, &m_graph->PrevGrabberFilter()))) {
                OutputDebugStringW(L"Error creating Preview SampleGrabber....\r\n");
                return 0;
            }
        }
        // Other camera types get no preview grabber, so adding it fails.
        if (!m_graph->PrevGrabberFilter() ||
            FAILED(m_graph->Fg()->AddFilter(m_graph->PrevGrabberFilter().Get(), L"SampleGrab Video"))) {
            OutputDebugStringW(L"Error AddFilter  SampleGrabber for video....\r\n");
            return 0;
        }
        // The source is already a pin, so no category or media type is needed to pick one. With
        // the grabber given as the sink, the connection ends there and its output stays open.
        m_graph->Builder()->RenderStream(nullptr, nullptr, m_graph->CameraCapturePin().Get(), nullptr,
                                         m_graph->PrevGrabberFilter().Get());
        LOG(L"AddSampleGrabberFilter: Rendering the Video Capture Pin passed\n");
        m_graph->GrabberOutputPin() = nullptr;
        // Asks for the first output pin, index 0, that is still unconnected. This has to follow
        // RenderStream, and its result decides what the method returns.
        HRESULT hr = m_graph->Builder()->FindPin(m_graph->PrevGrabberFilter().Get(), PINDIR_OUTPUT, nullptr, nullptr,
                                                 TRUE, 0, m_graph->GrabberOutputPin().Put());
        if (FAILED(hr)) {
            LOG0(L"AddSampleGrabberFilter: Finding the m_graph->GrabberOutputPin() failed ....0x%x %d\r\n", hr,
                 GetLastError());
            return 0;
        }
        OutputDebugStringW(L"AddSampleGrabberFilter: Finding the m_graph->GrabberOutputPin() passed\n");
        return 1;
    });
}
