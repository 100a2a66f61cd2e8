// Stills of the cameras without a still pin (Rutile, Rhyolite, the HDMI bridge): the capture pin
// is switched to the still's size and format, a graph leads it only into the still grabber, and
// after the still the preview format and graph come back. Also the format kind re-derived after
// the capture pin's property page changed the format.
#include <windows.h>
#include <dshow.h>

#include "camgrabds/camera_grabber.h"
#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "capture/os_info.h"
#include "capture/still_capture.h"
#include "capture_core/formats.h"
#include "capture_formats.h"
#include "capture_graph.h"
#include "capture_stills.h"
#include "engine_internal.h"
#include "preview_view.h"
#include "ostrel_aux/aux_filters.h"
#include "sample_capture_graph_builder.h"
#include "timers.h"

using ostrel::ComPtr;
using ostrel::dshow::MediaType;
using namespace capture;

namespace {

constexpr UINT_PTR kSX3GraphTimerId = 202;  // the HDMI bridge's graph is built when it fires
constexpr UINT kSX3GraphDelayMs = 500;
constexpr WPARAM kGraphAlertCommand = 159;  // ID_DISPLAYGRAPHALERTMSG

// Chooses between the two preview builders for the HDMI bridge; YV12 and other planar layouts are
// not matched and take the general path.
bool IsPlanar420(const GUID& subtype) {
    return subtype == ToWindows(capture::subtype::NV12) || subtype == ToWindows(capture::subtype::I420);
}

}  // namespace

// A result of 1 means the build may go on, not that the format changed: it also comes back when
// there is no stream configuration, when the capability size is unexpected and when nothing
// matches. Apart from an exception, 0 comes only from a matching format that the pin refuses. Call
// it before the capture pin is connected, because the graph is then built on the format chosen
// here.
int DShowManager::SelectCaptureFormat(int width, int height, int framesPerSecond, const GUID& subtype) {
    return Guarded(L"Exception SelectCaptureFormat...\r\n", 0, [&]() -> int {
        if (!m_graph->StreamConfig()) return 1;
        int count = 0, size = 0;
        m_graph->StreamConfig()->GetNumberOfCapabilities(&count, &size);
        LOG(L" iCount ,  iSize. ... %d  %d  \r\n", count, size);
        // The pin fills a caller's structure for each capability, so a size other than the video
        // one means the entries cannot be read as video capabilities.
        if (size != kVideoCapabilitySize) return 1;
        // While a still is pending the recorded (preview) format stays: the switch back needs it.
        auto record = [&](const MediaType& type) {
            if (g_bStillRequested) return;
            // The header is used without a null test, so a caller must have checked VideoInfo() on
            // the type first, as both calls below do.
            const VIDEOINFOHEADER* vih = ostrel::dshow::VideoInfoOf(&type);
            SetResolution(vih->bmiHeader.biWidth, vih->bmiHeader.biHeight, type.subtype);
        };
        // A zero width or height asks for the current format: it is read from the pin, recorded if
        // no still is pending, and set again unchanged. The requested subtype and frame rate are
        // ignored in this case.
        if (width == 0 || height == 0) {
            MediaType current;
            if (!CurrentFormatOf(m_graph->StreamConfig().Get(), &current) || !current.VideoInfo()) return 1;
            record(current);
            m_graph->StreamConfig()->SetFormat(&current);
            LOG(L"Set format complete\r\n");
            return 1;
        }
        // The first capability with exactly this width, height and subtype wins. A request for
        // 1920 x 1080 YUY2 passes over 1920 x 1080 MJPG, and also over a top-down entry whose
        // biHeight is -1080.
        for (int index = 0; index < count; ++index) {
            MediaType type;
            if (!CapabilityOf(m_graph->StreamConfig().Get(), index, &type)) continue;
            VIDEOINFOHEADER* vih = type.VideoInfo();
            if (!vih || vih->bmiHeader.biWidth != width || vih->bmiHeader.biHeight != height || type.subtype != subtype) {
                continue;
            }
            // AvgTimePerFrame counts units of 100 ns, so 30 frames per second is about 333333.
            // With a rate of 0 or less, or one that cannot be converted, the capability keeps the
            // interval it came with.
            int64_t interval = 0;
            if (framesPerSecond > 0 && IntervalOfFrameRate(static_cast<uint32_t>(framesPerSecond), &interval)) {
                vih->AvgTimePerFrame = interval;
            }
            record(type);
            if (FAILED(m_graph->StreamConfig()->SetFormat(&type))) {
                LOG(L"Failed to set the Still format for the Rutile_USB \r\n");
                return 0;
            }
            return 1;
        }
        // A size the pin does not offer keeps its format: the build goes on with it.
        return 1;
    });
}

// Puts the still grabber and the null renderer into the graph and hooks up GrabberCallback, but
// connects no pins; both still builders call it first and then render the stream their own way.
// failedStep is written only on failure, so read it only when the result is a failure.
HRESULT DShowManager::AddStillGrabberAndNullRenderer(int width, int height, const GUID& stillSubtype,
                                                     const wchar_t** failedStep) {
    auto fail = [&](const wchar_t* step, HRESULT hr) {
        *failedStep = step;
        return hr;
    };
    // All three are tested before the first AddFilter, so a missing one leaves the graph as it
    // was.
    if (!m_graph->StillGrabberFilter() || !m_graph->NullRenderer() || !m_graph->CameraCapturePin())
        return fail(L"filters", E_POINTER);
    HRESULT hr = m_graph->Fg()->AddFilter(m_graph->StillGrabberFilter().Get(), L"SampleGrabber");
    if (FAILED(hr)) return fail(L"AddFilter SampleGrabber", hr);
    hr = m_graph->StillGrabberFilter().As(&m_graph->StillGrabber());
    if (FAILED(hr)) return fail(L"ICameraGrabber", hr);
    wchar_t name[6] = {};
    GetSubTypeName(stillSubtype, name);
    SelectStillFormat(width, height, name);
    // From here each still sample goes to GrabberCallback, which drops it with 0 for these cameras
    // unless g_bStillRequested is set. The flag must therefore stay set until the sample has
    // arrived.
    hr = m_graph->StillGrabber()->SetCallback(GrabberCallback, 1);
    if (FAILED(hr)) return fail(L"SetCallback", hr);
    // The null renderer ends the stream and discards the samples, so the graph can run without a
    // video window while the still is taken.
    hr = m_graph->Fg()->AddFilter(m_graph->NullRenderer().Get(), L"Null Filter");
    if (FAILED(hr)) return fail(L"AddFilter Null Filter", hr);
    return S_OK;
}

// Shared last step of the preview rebuilds. Its callers run it after the graph is built and before
// StartPreview, so the running flag is already 1 while the windows are resized.
void DShowManager::ShowRebuiltPreview() {
    m_bPreviewRunning = 1;
    ResizeChildWindowToCurRes();
    ResizePreview();
}

// Connects the capture pin to the still grabber by one of three routes: H.264 through the FFMPEG
// grabber, UYVY in a single call, and other formats in two calls around the grabber. It only
// builds; SetGraphforRutile marks the graph as built and starts it. The capture pin must already
// be found and its format set.
int DShowManager::BuildGraphForRutileStill(int width, int height, int, const GUID& subtype) {
    return Guarded(L"Exception BuildGraphForRutileStill...\r\n", 0, [&]() -> int {
        auto failed = [&](const wchar_t* step, HRESULT hr) {
            LOG(L"BuildGraphForRutileStill: %s failed 0x%x %d\r\n", step, static_cast<unsigned>(hr), GetLastError());
            return 0;
        };
        // An H.264 still reaches the grabber decoded, as YUY2.
        const bool h264 = subtype == ToWindows(capture::subtype::H264);
        const wchar_t* step = nullptr;
        // The grabber is set up for what reaches it, not for what the camera sends: an H.264
        // request passes YUY2 here, while a UYVY request passes UYVY unchanged.
        HRESULT hr = AddStillGrabberAndNullRenderer(width, height, h264 ? MEDIASUBTYPE_YUY2 : subtype, &step);
        if (FAILED(hr)) return failed(step, hr);

        if (h264) {
            if (!m_graph->FFMPEGGrabberFilter() || !m_graph->FFMPEGControl())
                return failed(L"FFMPEG Grabber", E_POINTER);
            m_graph->FFMPEGControl()->CreateRenderingThread();
            hr = m_graph->Fg()->AddFilter(m_graph->FFMPEGGrabberFilter().Get(), L"FFMPEG Grabber Filter");
            if (FAILED(hr)) return failed(L"AddFilter FFMPEG Grabber Filter", hr);
            // Dropped first so that a failed search cannot leave the pin of an earlier graph
            // behind.
            m_graph->TransformFilterOutputPin() = nullptr;
            hr = m_graph->Builder()->FindPin(m_graph->FFMPEGGrabberFilter().Get(), PINDIR_OUTPUT, nullptr, nullptr,
                                             TRUE, 0, m_graph->TransformFilterOutputPin().Put());
            if (FAILED(hr)) return failed(L"FindPin FFMPEG Grabber", hr);
            // The stream is joined in two halves, first from the camera into the FFMPEG grabber,
            // then from that filter's output pin through the still grabber into the null renderer.
            // The pin was looked up beforehand because FindPin is asked for unconnected pins only.
            hr = m_graph->Builder()->RenderStream(nullptr, &MEDIATYPE_Video, m_graph->CameraCapturePin().Get(), nullptr,
                                                  m_graph->FFMPEGGrabberFilter().Get());
            if (FAILED(hr)) return failed(L"RenderStream capture -> FFMPEG Grabber", hr);
            hr = m_graph->Builder()->RenderStream(nullptr, &MEDIATYPE_Video, m_graph->TransformFilterOutputPin().Get(),
                                                  m_graph->StillGrabberFilter().Get(), m_graph->NullRenderer().Get());
            if (FAILED(hr)) return failed(L"RenderStream FFMPEG Grabber -> SampleGrabber", hr);
            return 1;
        }
        // One call is enough here: the still grabber is passed as the intermediate filter and the
        // null renderer as the end of the stream.
        if (subtype == MEDIASUBTYPE_UYVY) {
            hr = m_graph->Builder()->RenderStream(nullptr, &MEDIATYPE_Video, m_graph->CameraCapturePin().Get(),
                                                  m_graph->StillGrabberFilter().Get(), m_graph->NullRenderer().Get());
            if (FAILED(hr)) return failed(L"RenderStream capture -> SampleGrabber", hr);
            return 1;
        }
        // Failures on this last route also send the graph alert command to the preview window; the
        // H.264 and UYVY routes only log. SendMessageW returns after the window has handled the
        // command, so the log line follows it.
        auto alert = [&](const wchar_t* step, HRESULT result) {
            SendMessageW(m_view->Window(), WM_COMMAND, kGraphAlertCommand, 0);
            return failed(step, result);
        };
        m_graph->GrabberOutputPin() = nullptr;
        hr = m_graph->Builder()->FindPin(m_graph->StillGrabberFilter().Get(), PINDIR_OUTPUT, nullptr, nullptr, TRUE, 0,
                                         m_graph->GrabberOutputPin().Put());
        if (FAILED(hr)) return alert(L"FindPin SampleGrabber", hr);
        hr = m_graph->Builder()->RenderStream(nullptr, &MEDIATYPE_Video, m_graph->CameraCapturePin().Get(), nullptr,
                                              m_graph->StillGrabberFilter().Get());
        if (FAILED(hr)) return alert(L"RenderStream capture -> SampleGrabber", hr);
        // No media type is given, so this half accepts whatever the grabber's output pin offers;
        // the first half has already restricted the stream to video.
        hr = m_graph->Builder()->RenderStream(nullptr, nullptr, m_graph->GrabberOutputPin().Get(), nullptr,
                                              m_graph->NullRenderer().Get());
        if (FAILED(hr)) return alert(L"RenderStream SampleGrabber -> Null Filter", hr);
        return 1;
    });
}

// Serves both directions of the switch. With g_bStillRequested set it builds the still graph;
// called again after the grabber callback has cleared the flag, it builds the preview. The order
// is fixed: find the pin, set its format, connect the filters, then start.
int DShowManager::SetGraphforRutile(int width, int height, int framesPerSecond, const GUID& subtype) {
    return Guarded(L"Exception SetGraphforRutile...\r\n", 0, [&]() -> int {
        const int pins = GetOutputPins(m_graph->CaptureFilter().Get());
        if (pins == 0) {
            LOG(L"SetGraphforRutile::Failed to find number of Camera output Pins...\r\n");
            return 0;
        }
        m_graph->CameraCapturePin() = nullptr;
        // The stored pin index counts only when the filter has several output pins; with one pin,
        // index 0 is used even if m_nCapturePinIndex is 1.
        if (!FindPin(pins > 1 ? m_nCapturePinIndex : 0, m_graph->CaptureFilter().Get(),
                     m_graph->CameraCapturePin().Put()))
            return 0;
        if (!SelectCaptureFormat(width, height, framesPerSecond, subtype)) return 0;
        if (g_bStillRequested) {
            KillTimer(m_view->Window(), kFrameRateTimerId);
            if (!BuildGraphForRutileStill(width, height, 0, subtype)) {
                LOG(L"BuildGraphForRutileStill Failed \r\n");
                return 0;
            }
            m_graph->SetBuilt(1);
        } else {
            UpdateVideoFormat();
            if (!AddVideoRenderer()) return 0;
            // The tee filter is left out only when all three conditions hold. High-resolution MJPG
            // on a later Windows still sets it up, and so does low-resolution MJPG on Windows 7.
            if (!(m_formats->VideoFormat() == VideoFormat_MJPG && m_bHighResolution && IsWindows7OS()) &&
                !ReInitilizeSmartTeeFilter()) {
                LOG(L"SetGraphforRutile::ReInitilizeFilter failed...\r\n");
                return 0;
            }
            if (!BuildGraphForRutileUSB()) {
                LOG(L"BuildGraphForRutileUSB Failed \r\n");
                return 0;
            }
            m_graph->SetBuilt(1);
            RegisterInRot();
            ShowRebuiltPreview();
        }
        // Both graphs need this: the still graph has to run as well before a sample can reach the
        // grabber.
        if (!StartPreview()) {
            LOG(L"SetGraphforRutile:: StartPreview failed...\r\n");
            return 0;
        }
        return 1;
    });
}

// Does only the first half of the switch: it finds the pin, sets the format, stores the request
// and starts a timer. A result of 1 means the build is scheduled;
// BuildGraphandStartForSX3AfterTimeInterval does it later.
int DShowManager::SetGraphforSX3(int width, int height, int framesPerSecond, const GUID& subtype) {
    return Guarded(L"Exception SetGraphforSX3...\r\n", 0, [&]() -> int {
        // Every unconnected output pin counts; the first capture pin among them is taken.
        int pins = 0;
        // The index rises until FindPin fails, so it ends as the count: with two free pins,
        // indexes 0 and 1 succeed, 2 fails and pins is 2. Each pin found is released at the end of
        // its pass.
        for (;; ++pins) {
            ComPtr<IPin> pin;
            if (FAILED(m_graph->Builder()->FindPin(m_graph->CaptureFilter().Get(), PINDIR_OUTPUT, nullptr, nullptr,
                                                   TRUE, pins, pin.Put())))
                break;
        }
        if (pins == 0) {
            LOG(L"SetGraphforSX3::Failed to find number of Camera output Pins...\r\n");
            return 0;
        }
        m_graph->CameraCapturePin() = nullptr;
        // The index counts pins of the capture category, not all output pins, so the total above
        // is only an upper bound for the search.
        for (int index = 0; index < pins && !m_graph->CameraCapturePin(); ++index) {
            if (FAILED(m_graph->Builder()->FindPin(m_graph->CaptureFilter().Get(), PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE,
                                                   nullptr, TRUE, index, m_graph->CameraCapturePin().Put()))) {
                m_graph->CameraCapturePin() = nullptr;
            }
        }
        if (!m_graph->CameraCapturePin()) {
            LOG(L"SetGraphforSX3::FindPin failed for Camera Capture Pin  \n");
            return 0;
        }
        if (!SelectCaptureFormat(width, height, framesPerSecond, subtype)) return 0;
        // Stored before the timer starts, since the delayed build takes its size and subtype from
        // here and has no parameters.
        m_stills->SetPendingFormat({subtype, width, height, framesPerSecond});
        // Starting the same timer id again on this window restarts the delay and does not add a
        // second timer, so a later request replaces an earlier one that has not fired.
        SetTimer(m_view->Window(), kSX3GraphTimerId, kSX3GraphDelayMs, nullptr);
        return 1;
    });
}

// Second half of SetGraphforSX3. Whether a still or a preview is built depends on
// g_bStillRequested at this moment, not when the timer was set. The pin and its format must
// already be in place.
int DShowManager::BuildGraphandStartForSX3AfterTimeInterval() {
    return Guarded(L"Exception BuildGraphandStartForSX3AfterTimeInterval...\r\n", 0, [&]() -> int {
        auto failed = [&](const wchar_t* step, HRESULT hr) {
            LOG(L"BuildGraphandStartForSX3AfterTimeInterval: %s failed 0x%x\r\n", step, static_cast<unsigned>(hr));
            LOG(L"BuildGraphandStartForSX3AfterTimeInterval :: BuildGraphForSX3Still Failed \r\n");
            return 0;
        };
        if (g_bStillRequested) {
            KillTimer(m_view->Window(), kFrameRateTimerId);
            const wchar_t* step = nullptr;
            HRESULT hr = AddStillGrabberAndNullRenderer(m_stills->Pending().width, m_stills->Pending().height,
                                                        m_stills->Pending().subtype, &step);
            if (FAILED(hr)) return failed(step, hr);
            // Every still subtype takes this single call, H.264 included; there is no decoding
            // branch as in BuildGraphForRutileStill.
            hr = m_graph->Builder()->RenderStream(nullptr, &MEDIATYPE_Video, m_graph->CameraCapturePin().Get(),
                                                  m_graph->StillGrabberFilter().Get(), m_graph->NullRenderer().Get());
            if (FAILED(hr)) return failed(L"RenderStream capture -> SampleGrabber", hr);
            m_graph->SetBuilt(1);
        } else if (IsPlanar420(m_stills->Pending().subtype)) {
            // This path marks the graph as built, sets up the video window and registers the graph
            // itself; after BuildPreviewGraph below, only showing the preview is left to do here.
            UpdateVideoFormat();
            if (!BuildGraphForNV12_I420()) {
                LOG(L"BuildGraphForNV12_I420 Failed \r\n");
                return 0;
            }
            m_graph->SetBuilt(1);
            SetupVideoWindow();
            RegisterInRot();
            ShowRebuiltPreview();
        } else {
            // The planar builder connects only NV12 and I420: every other preview format is built
            // the way the camera's preview is built at selection.
            if (!BuildPreviewGraph()) {
                LOG(L"BuildGraphandStartForSX3AfterTimeInterval:: BuildPreviewGraph failed...\r\n");
                return 0;
            }
            ShowRebuiltPreview();
        }
        if (!StartPreview()) {
            LOG(L"BuildGraphandStartForSX3AfterTimeInterval:: StartPreview failed...\r\n");
            return 0;
        }
        return 1;
    });
}

// Updates only the recorded format kind; the pin's format and the graph are not touched here.
void DShowManager::SetCurrentMediatype(const GUID& subtype) {
    GuardedVoid(L"SetCurrentMediatype exception \r\n", [&] { m_formats->SetKindOfSubtype(subtype); });
}
