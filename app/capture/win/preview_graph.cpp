// BuildPreviewGraph: the dispatch's plan carried out (renderer, Smart Tee, still branch, the
// builder), then the grabber callbacks, the camera interfaces and the Running Object Table entry;
// and the rebuild with the current size.
#include <windows.h>
#include <dshow.h>

#include "camgrabds/camera_grabber.h"
#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "capture/os_info.h"
#include "capture/still_capture.h"
#include "capture_core/dispatch.h"
#include "capture_core/formats.h"
#include "capture_formats.h"
#include "capture_graph.h"
#include "capture_stills.h"
#include "engine_internal.h"
#include "preview_view.h"
#include "ostrel_aux/aux_filters.h"
#include "rot.h"
#include "sample_capture_graph_builder.h"

using ostrel::ComPtr;
using ostrel::dshow::MediaType;
using namespace capture;

namespace {
// Turns a ready capture filter into a running preview in three stages: the current settings are
// gathered into a plan, the filters it asks for are added to the graph, and its builder call then
// joins them. Callbacks, still control and the camera interfaces follow once the connections
// exist. The stages share the filters and pins held in m_graph, so their order matters. A rebuild
// stops and tears down the old graph, picks a capability of the current size, and goes through the
// same build before starting again.
constexpr WPARAM kMjpegCodecNotice = 128;  // ID_DISPLAYMJPEGCODECMSG
}

// Copies the settings into one plain struct and touches no filter. The member and the global
// high-resolution flags travel separately, because the planner receives both.
GraphPlan DShowManager::PlanGraph() const {
    DispatchInput in;
    in.camera = m_eSelectedCamera;
    in.format = m_formats->VideoFormat();
    in.stillPin = m_stills->PinAvailable() != 0;
    in.width = m_formats->Width();
    in.height = m_formats->Height();
    in.windows7 = IsWindows7OS();
    in.highResolution = m_bHighResolution != 0;
    in.globalHighResolution = g_bHighResolution != 0;
    return PlanPreviewGraph(in);
}

// Carries out the plan in a fixed order: preparation, builder call, then the flag change. Returns
// 0 when the gray filter cannot be created or a builder call marked fatal fails; a failure not
// marked fatal is logged and the result is still 1.
int DShowManager::RunPlannedBody(const GraphPlan& plan) {
    const BodyPlan& body = plan.body;
    if (body.pre == PreAction::AddPreviewGrabber) {
        AddSampleGrabberFilter();
    } else if (body.pre == PreAction::CreateMono8) {
        // Dropping the previous filter first means a failed creation cannot leave an old one in
        // use.
        m_graph->TransformFilter() = nullptr;
        if (FAILED(CreateFilter(ostrel::aux::CLSID_Gray8Filter, &m_graph->TransformFilter()))) {
            LOG(L"Error creating GrayScaleTransformFilter....\r\n");
            m_graph->TransformFilter() = nullptr;
            return 0;
        }
    }
    if (body.preLog) LOG(body.preLog);
    if (body.builder != Builder::None) {
        if (RunBuilderCall(body.builder, body.filter, body.name, body.flag, body.pin)) {
            if (body.successLog) LOG(body.successLog);
        } else {
            if (body.failureLog) LOG(body.failureLog);
            // Posting queues the notice and returns at once, so the build does not wait for the
            // window to handle it.
            if (body.codecNotice) PostMessageW(m_view->Window(), WM_COMMAND, kMjpegCodecNotice, 0);
            if (body.fatal) return 0;
        }
    }
    // Reached after success and after a non-fatal failure alike. A fatal failure returns earlier
    // and leaves the flag as it was.
    if (body.clearHighResolution) m_bHighResolution = 0;
    return 1;
}

// The result is not the usual HRESULT convention: early failures return 0 and a complete build
// returns 1. RebuildGraphWithCurrentFormat tests for nonzero, so returning S_OK, which is 0, would
// read as failure.
HRESULT DShowManager::BuildPreviewGraph() {
    return Guarded(L"Exception BuildPreviewGraph...\r\n", static_cast<HRESULT>(0), [&]() -> HRESULT {
        if (!m_graph->CaptureFilter()) return 0;
        const int pinCount = GetOutputPins(m_graph->CaptureFilter().Get());
        LOG(L"GetOutputPins = %d\r\n", pinCount);
        if (pinCount == 0) {
            LOG(L"Failed to find number of Camera output Pins...\r\n");
            return 0;
        }
        // Clears a pin kept from an earlier build before the search writes a new one.
        m_graph->CameraCapturePin() = nullptr;
        if (!FindPin(m_nCapturePinIndex, m_graph->CaptureFilter().Get(), m_graph->CameraCapturePin().Put())) {
            LOG(L"FindPin failed for Camera Capture Pin  \n");
            return 0;
        }
        // Must come before PlanGraph, which reads the format, width and height from m_formats.
        UpdateVideoFormat();
        const GraphPlan plan = PlanGraph();
        // The renderer and the helper filters go in before RunPlannedBody, since DirectShow
        // connects pins of filters that are already in the same graph.
        if (!AddRenderer(plan)) return 0;
        if (plan.smartTee) {
            LOG(L"BuildPreviewGraph::Adding ReInitilizeFilter...\r\n");
            if (!ReInitilizeSmartTeeFilter()) {
                LOG(L"BuildPreviewGraph::ReInitilizeFilter failed...\r\n");
                return 0;
            }
        }
        if (plan.stillBranch) {
            // The still grabber is optional: with addStillGrabber false it may be missing. When it
            // is wanted, the null test stands first so that AddFilter is not reached without a
            // filter.
            if (plan.addStillGrabber &&
                (!m_graph->StillGrabberFilter() ||
                 FAILED(m_graph->Fg()->AddFilter(m_graph->StillGrabberFilter().Get(), L"SampleGrab")))) {
                LOG(L"Error AddFilter  SampleGrabber....\r\n");
                return 0;
            }
            if (!m_graph->NullRenderer() ||
                FAILED(m_graph->Fg()->AddFilter(m_graph->NullRenderer().Get(), L"Null Filter"))) {
                LOG(L"Error Add Null Filter....\r\n");
                return 0;
            }
            m_graph->CameraStillPin() = nullptr;
            // Asks for the first, second and later unconnected still pins in turn and stops at the
            // first one found. The number of output pins bounds the search: with three pins,
            // indexes 0 to 2 are tried.
            for (int index = 0; index < pinCount && !m_graph->CameraStillPin(); ++index) {
                if (FAILED(m_graph->Builder()->FindPin(m_graph->CaptureFilter().Get(), PINDIR_OUTPUT,
                                                       &PIN_CATEGORY_STILL, nullptr, TRUE, index,
                                                       m_graph->CameraStillPin().Put()))) {
                    m_graph->CameraStillPin() = nullptr;
                }
            }
            if (!m_graph->CameraStillPin()) {
                LOG(L"FindPin failed for Camera Still Pin  \n");
                return 0;
            }
            LOG(L"FindPin Success for Camera Still Pin  \n");
        }
        if (!RunPlannedBody(plan)) return 0;

        SetupVideoWindow();
        // Without a still pin no callback is set here. With one, a missing grabber is skipped, but
        // a grabber that exists and refuses its interface or callback ends the build.
        if (m_stills->PinAvailable()) {
            if (m_graph->PrevGrabberFilter()) {
                if (FAILED(m_graph->PrevGrabberFilter()->QueryInterface(IID_ICameraGrabber,
                                                                        m_graph->SGVideo().PutVoid()))) {
                    LOG(L"Error Query ICameraGrabber for capture pin....\r\n");
                    return 0;
                }
                if (FAILED(m_graph->SGVideo()->SetCallback(BufferCB, 1))) {
                    LOG(L"Error SetCallback....\r\n");
                    return 0;
                }
            }
            if (m_graph->StillGrabberFilter()) {
                HRESULT hr = m_graph->StillGrabberFilter()->QueryInterface(IID_ICameraGrabber,
                                                                           m_graph->StillGrabber().PutVoid());
                if (FAILED(hr)) {
                    LOG(L"Error Query ICameraGrabber for capture pin 0x%x %d\r\n", hr, GetLastError());
                    return 0;
                }
                // Room for five characters and the terminator, so a four-letter name such as YUY2
                // fits.
                wchar_t name[6] = {};
                int width = 0, height = 0;
                GetCurrentStillFormat(name, &width, &height);
                SelectStillFormat(width, height, name);
                if (FAILED(m_graph->StillGrabber()->SetCallback(GrabberCallback, 1))) {
                    LOG(L"Error SetCallback....\r\n");
                    return 0;
                }
            }
            GetVideoControlForStillCapture();
        }

        // The connections are finished here, so the graph counts as built even if the camera lacks
        // one of the two control interfaces queried next. In that case the table entry is not made
        // either.
        m_graph->SetBuilt(1);
        HRESULT hr = m_graph->CaptureFilter().As(&m_graph->CameraControl());
        if (FAILED(hr)) {
            LOG0(L"BuildPreviewGraph::Query Camera control failed 0x%x %d\r\n", hr, GetLastError());
            return hr;
        }
        hr = m_graph->CaptureFilter().As(&m_graph->VideoProcAmp());
        if (FAILED(hr)) {
            LOG0(L"BuildPreviewGraph::Query Video Proc Amp failed 0x%x %d\r\n", hr, GetLastError());
            return hr;
        }
        RegisterInRot();
        return 1;
    });
}

// The entry lets other processes find the graph, and the preview does not depend on it. A failure
// therefore just resets the cookie to 0.
void DShowManager::RegisterInRot() {
    LOG(L"Adding Graph to Running Object Table\n");
    if (FAILED(AddGraphToRot(m_graph->Fg().Get()))) {
        LOG(L"Failed to register filter graph with ROT!");
        SetRotCookie(0);
    }
}

void DShowManager::RebuildGraphWithCurrentFormat() {
    GuardedVoid(L"Exception RebuildGraphWithCurrentFormat...\r\n", [&] {
        if (!m_graph->Builder()) return;
        // The old graph is torn down only when StopPreview reports nonzero.
        if (StopPreview()) TearDownGraph();
        int width = 0, height = 0;
        GetCurrentResolution(&width, &height);
        int count = 0, size = 0;
        // The driver also reports the byte size of its capability structure; the list is walked
        // only if that equals the size expected here.
        if (m_graph->StreamConfig() && SUCCEEDED(m_graph->StreamConfig()->GetNumberOfCapabilities(&count, &size)) &&
            size == kVideoCapabilitySize) {
            LOG(L" iCount ,  iSize. ... %d  %d  \r\n", count, size);
            for (int index = 0; index < count; ++index) {
                MediaType type;
                if (!CapabilityOf(m_graph->StreamConfig().Get(), index, &type)) continue;
                const VIDEOINFOHEADER* vih = type.VideoInfo();
                if (!vih) continue;
                LOG(L"pmt->formattype FORMAT_VideoInfo\r\n");
                VideoFormatEnum format;
                // The lookup must stay first in the condition, as format has no value until it
                // succeeds.
                if (VideoFormatOfSubtype(ToPortable(type.subtype), &format) &&
                    (format == VideoFormat_YUY2 || format == VideoFormat_UYVY || format == VideoFormat_MJPG ||
                     format == VideoFormat_Y8 || format == VideoFormat_Y12 || format == VideoFormat_BY8 ||
                     format == VideoFormat_Y16)) {
                    m_formats->SetVideoFormat(format);
                    LOG(L"MEDIASUBTYPE_%s \r\n", VideoFormatName(format));
                }
                // The first capability of the right size wins. If 640 x 480 is listed as YUY2 at
                // index 0 and as MJPG at index 5, index 0 is used, and the break keeps later
                // entries from overwriting the stored format.
                if (vih->bmiHeader.biWidth == width && vih->bmiHeader.biHeight == height) {
                    LOG(L"iFormat pvi->bmiHeader. ...%d %d  %d  \r\n", index, height, width);
                    SetResolution(width, height, type.subtype);
                    m_graph->StreamConfig()->SetFormat(&type);
                    break;
                }
            }
        }
        if (BuildPreviewGraph() && StartPreview()) {
            // Set before the resizing, because PreviewView::ResizePreview returns at once for a
            // preview that is neither running nor frozen. The window gets its size first, as the
            // picture is then fitted to its client area.
            m_bPreviewRunning = 1;
            ReSizeWindowToCurRes();
            ResizePreview();
            SetFrameRateTimer();
        }
    });
}

// Reads the exposure whatever property number is passed, since the first parameter is ignored. It
// needs the interfaces a build obtains and returns -1 until both are there.
int DShowManager::GetCameraControlProperty(int, CameraControlValue* value) {
    return GuardedDetail(L"Exception GetCameraControlProperty...\r\n", -1, [&]() -> int {
        if (!m_graph->CameraControl() || !m_graph->VideoProcAmp() || !value) return -1;
        value->lReserved = 0;
        long exposure = 0, flags = CameraControl_Flags_Manual;
        HRESULT hr = m_graph->CameraControl()->Get(CameraControl_Exposure, &exposure, &flags);
        if (FAILED(hr)) {
            LOG0(L"GetCameraControlProperty Get 0x%x %d\r\n", hr, GetLastError());
            return -1;
        }
        // DirectShow gives exposure as a power of two in seconds: -3 means 1/8 second.
        value->lValue = exposure;
        value->lAuto = flags == CameraControl_Flags_Manual ? 0 : 1;
        return 0;
    });
}
