// The first step of a graph: the capture graph builder, the filter graph and the capture
// device's filter, the capture pin's format, the still pin, every filter the camera type and
// format need, and the Bayer pages' callbacks.
#include <windows.h>
#include <dshow.h>

#include <cwchar>
#include <vector>

#include "bayer_pages.h"
#include "camgrabds/camera_grabber.h"
#include "capture/dshow_manager.h"
#include "capture/engine_hooks.h"
#include "capture/still_capture.h"
#include "capture_core/formats.h"
#include "capture_formats.h"
#include "capture_graph.h"
#include "capture_stills.h"
#include "engine_internal.h"
#include "ostrel/camera_enum.h"
#include "ostrel_aux/aux_filters.h"
#include "ostrel_sdk/missing_declarations.h"
#include "ostrel_sdk/outside_filters.h"
#include "sample_capture_graph_builder.h"

using ostrel::ComPtr;
using ostrel::dshow::MediaType;
using namespace capture;

namespace {

// Reads a property of the device's bag into a 260-character field (at most 259 characters).
HRESULT ReadBagText(IPropertyBag* bag, const wchar_t* name, wchar_t (&out)[260]) {
    // Presetting the variant to VT_BSTR asks the bag to hand the value over as a string. When the
    // read fails, `out` keeps what it held, so a caller that needs an empty field must clear it
    // first.
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    HRESULT hr = bag->Read(name, &value, nullptr);
    if (SUCCEEDED(hr) && value.vt == VT_BSTR && value.bstrVal) {
        wcsncpy(out, value.bstrVal, 259);
        // wcsncpy writes no terminator when the text has 259 or more characters, so the last of
        // the 260 places is always set here.
        out[259] = L'\0';
    } else if (SUCCEEDED(hr)) {
        // A read that succeeds without giving a usable string counts as a failure, so callers need
        // to test only the returned HRESULT.
        hr = E_FAIL;
    }
    // Frees the string the bag allocated, and is harmless when the read failed and left nothing to
    // free.
    VariantClear(&value);
    return hr;
}

// Guards every use of VideoInfo() on a format read from the pin: callers take the header's size
// and interval only after this test.
bool IsVideoInfo(const AM_MEDIA_TYPE* mt) { return ostrel::dshow::VideoInfoOf(mt) != nullptr; }

// Reads the capture pin's stream capabilities (those of 128-byte records).
struct StreamCaps {
    // `count` is the number of capability records and `size` the bytes of one record.
    int count = 0;
    int size = 0;
};
StreamCaps CountCaps(IAMStreamConfig* config) {
    StreamCaps caps;
    // A failed call may have written one of the two fields, so both go back to 0. The record size
    // then cannot match in InitCapFilters, and no capability is chosen.
    if (FAILED(config->GetNumberOfCapabilities(&caps.count, &caps.size))) caps = StreamCaps{};
    return caps;
}

}  // namespace

int DShowManager::MakeBuilder() { return m_graph->MakeBuilder(); }
int DShowManager::MakeGraph() { return m_graph->MakeGraph(); }
int DShowManager::GetOutputPins(IBaseFilter* filter) { return m_graph->GetOutputPins(filter); }
int DShowManager::FindPin(int index, IBaseFilter* filter, IPin** pin) { return m_graph->FindPin(index, filter, pin); }
int DShowManager::ReInitilizeSmartTeeFilter() { return m_graph->ReInitilizeSmartTeeFilter(); }

// Builds the graph core in a fixed order: builder, capture filter, filter graph, capture pin, pin
// format, then the filters that format needs. Each step uses what the ones before it stored in the
// graph part. Returns 1 when the required steps succeeded; a step that fails returns 0.
int DShowManager::InitCapFilters() {
    return Guarded(L"Exception InitCapFilters.... %d\r\n", 0, [&]() -> int {
        LOG(L"InitCapFilters ++ \n");
        // This call has acquired nothing yet, so this exit does without the FreeCapFilters that
        // the later ones run.
        if (!MakeBuilder()) {
            LOG(L"InitCapFilters::Cannot instantiate graph builder....\r\n");
            return 0;
        }
        LOG(L"Instantiate graph builder....\r\n");
        // Shared exit of the steps below: it logs the step's own line with its values, releases
        // the graph core and gives the 0 that the caller returns.
        auto fail = [&](const wchar_t* line, auto... args) {
            LOG(line, args...);
            LOG(L"InitCapFilters failed \n");
            FreeCapFilters();
            return 0;
        };

        // Emptied first so that a missing moniker or a failed bind shows up as a null filter in
        // the check below, not as the filter of an earlier call.
        m_graph->CaptureFilter() = nullptr;
        if (m_pMoniker) {
            // The name is cleared because it is read only after DevicePath was read. A device
            // without a path is still bound and added to the graph, but under an empty name.
            m_szCaptureFriendlyName[0] = L'\0';
            ComPtr<IPropertyBag> bag;
            if (SUCCEEDED(m_pMoniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.PutVoid()))) {
                if (SUCCEEDED(ReadBagText(bag.Get(), L"DevicePath", m_szDevicePath))) {
                    ReadBagText(bag.Get(), L"FriendlyName", m_szCaptureFriendlyName);
                }
            }
            // The result is not tested here; the null check that follows covers a failed bind as
            // well as a missing moniker.
            m_pMoniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, m_graph->CaptureFilter().PutVoid());
        }
        if (!m_graph->CaptureFilter()) return fail(L"InitCapFilters::Cannot create video capture filter....\r\n");
        LOG(L"video capture filter created....\r\n");

        if (!MakeGraph()) return fail(L"InitCapFilters::Cannot instantiate filtergraph....\r\n");
        LOG(L"filtergraph instantiated....\r\n");
        // The builder has to work on this graph before SetUpStillPin asks it for the still pin's
        // interface.
        if (FAILED(m_graph->Builder()->SetFiltergraph(m_graph->Fg().Get())))
            return fail(L"InitCapFilters::Cannot give graph to builder! \n");
        LOG(L"Graph to builder! \n");
        if (FAILED(m_graph->Fg()->AddFilter(m_graph->CaptureFilter().Get(), m_szCaptureFriendlyName))) {
            return fail(L"InitCapFilters::Cannot add vidcap to filtergraph... \n");
        }
        LOG(L"add vidcap to filtergraph \n");

        m_graph->StreamConfigPin() = nullptr;
        // The chosen pin index counts only when the filter offers several capture pins. With one
        // pin, index 0 is used even if m_nCapturePinIndex is 2; with three pins, index 2 takes the
        // last and index 3 fails. With no pin at all, FindPin(0) fails too.
        if (GetOutputPins(m_graph->CaptureFilter().Get()) > 1) {
            if (!FindPin(m_nCapturePinIndex, m_graph->CaptureFilter().Get(), m_graph->StreamConfigPin().Put())) {
                return fail(L"InitCapFilters::Cannot Get VideoPin %d \r\n", m_nCapturePinIndex);
            }
        } else if (!FindPin(0, m_graph->CaptureFilter().Get(), m_graph->StreamConfigPin().Put())) {
            return fail(L"InitCapFilters::Cannot Get VideoPin 0... \n");
        }
        // The configuration interface comes from the pin itself, so the formats read and set below
        // belong to the pin just chosen.
        if (FAILED(m_graph->StreamConfigPin().As(&m_graph->StreamConfig())))
            return fail(L"InitCapFilters::Cannot Get StreamConfig... \n");

        LOG(L"FORMAT_VideoInfo -- \n");
        const StreamCaps caps = CountCaps(m_graph->StreamConfig().Get());
        LOG(L" iCount ,  iSize. ... %d  %d  \r\n", caps.count, caps.size);
        UpdateVideoFormat();
        // Capabilities are walked only when the records have the expected size. Otherwise the pin
        // keeps the format it has, and the code below still reads it.
        if (caps.size == kVideoCapabilitySize) SelectCaptureCapability(caps.count);

        // Read back from the pin because SelectCaptureCapability may have changed the format or
        // may have been skipped. The frame rate and the H.264 flag thus describe what the pin
        // really holds.
        MediaType current;
        if (CurrentFormatOf(m_graph->StreamConfig().Get(), &current) && IsVideoInfo(&current)) {
            GetSelectedResFrameRate(*current.VideoInfo());
            m_formats->SetH264Subtype(current.subtype == ToWindows(subtype::H264));
        }

        // Comes after the format selection, since the format kind decides which transform filter
        // is created.
        if (!InitCoCreateInstance()) {
            LOG(L"InitCapFilters InitCoCreateInstance failed \r\n");
            LOG(L"InitCapFilters failed \n");
            FreeCapFilters();
            return 0;
        }

        // Has no result to test: a camera without a still pin passes, and its stills take their
        // size from the preview.
        SetUpStillPin();
        ObtainBayerPropertyPages();
        LOG(L"InitCapFilters -- true \n");
        return 1;
    });
}

// Chooses the capture pin's capability: the requested size and subtype when one was asked for,
// else the pin's current format (applied again).
void DShowManager::SelectCaptureCapability(int count) {
    // Both sides must be set for a request. A width of 1280 with a height of 0 is treated as no
    // request, as is the state ResetCurrent leaves.
    const bool requested = m_formats->Width() != 0 && m_formats->Height() != 0;
    if (!requested) {
        MediaType current;
        if (!CurrentFormatOf(m_graph->StreamConfig().Get(), &current) || !IsVideoInfo(&current)) return;
        const VIDEOINFOHEADER* vih = current.VideoInfo();
        LOG(L"iFormat pvi->bmiHeader. ...%d %d  %d  \r\n", 0, vih->bmiHeader.biWidth, vih->bmiHeader.biHeight);
        // Makes the pin's own size and subtype the current ones, so later steps find a real size
        // instead of 0 by 0. The frame rate is not taken here; InitCapFilters does that afterwards
        // from the format it reads back.
        SetResolution(vih->bmiHeader.biWidth, vih->bmiHeader.biHeight, current.subtype);
        LOG(L"InitCapFilters::FrameRate %d\r\n", m_formats->FrameRate());
        m_graph->StreamConfig()->SetFormat(&current);
        return;
    }
    LOG(L"InitCapFilters strcture != NULL\r\n");
    // The first capability with exactly the requested width, height and subtype wins. One that
    // cannot be read is passed over, and when none matches the pin's format stays as it was.
    for (int index = 0; index < count; ++index) {
        MediaType type;
        if (!CapabilityOf(m_graph->StreamConfig().Get(), index, &type)) continue;
        VIDEOINFOHEADER* vih = type.VideoInfo();
        if (!vih || vih->bmiHeader.biWidth != m_formats->Width() || vih->bmiHeader.biHeight != m_formats->Height() ||
            type.subtype != m_formats->Subtype()) {
            continue;
        }
        LOG(L"iFormat pvi->bmiHeader. ...%d %d  %d  %d\r\n", index, m_formats->Width(), m_formats->Height(),
            m_formats->FrameRate());
        LOG(L"InitCapFilters....FrameRate %d\r\n", m_formats->FrameRate());
        // A requested rate of 0 keeps the capability's own frame interval.
        int64_t interval = 0;
        // AvgTimePerFrame counts units of 100 nanoseconds, so 30 frames per second correspond to
        // an interval of about 333333.
        if (IntervalOfFrameRate(m_formats->FrameRate(), &interval)) vih->AvgTimePerFrame = interval;
        // Called after the interval was written, so that it sees the rate about to be applied and
        // not the capability's default.
        GetSelectedResFrameRate(*vih);
        SetResolution(vih->bmiHeader.biWidth, vih->bmiHeader.biHeight, type.subtype);
        m_graph->StreamConfig()->SetFormat(&type);
        return;
    }
}

// The still pin: its stream configuration and format, or, without one, the still size taken from
// the preview format.
void DShowManager::SetUpStillPin() {
    // Drops the still configuration of an earlier graph before the builder is asked for a new one.
    m_graph->StillStreamConfig() = nullptr;
    HRESULT hr =
        m_graph->Builder()->FindInterface(&PIN_CATEGORY_STILL, &MEDIATYPE_Video, m_graph->CaptureFilter().Get(),
                                          IID_IAMStreamConfig, m_graph->StillStreamConfig().PutVoid());
    if (FAILED(hr) || !m_graph->StillStreamConfig()) {
        m_graph->StillStreamConfig() = nullptr;
        m_stills->SetPinAvailable(0);
        // A still size that is already set is kept. If either side is 0, the whole record, subtype
        // name included, is filled from the preview format.
        if (m_stills->Record().nWidth == 0 || m_stills->Record().nHeight == 0) {
            // Zero-filled so that it reads as an empty name if GetSubTypeString writes nothing.
            wchar_t name[10] = {};
            GetSubTypeString(name);
            m_stills->Record().nWidth = m_formats->Width();
            m_stills->Record().nHeight = m_formats->Height();
            // Copies at most five characters of the name; the terminator is set separately because
            // a longer name would fill all five without one.
            wcsncpy(m_stills->Record().szSubtype, name, 5);
            m_stills->Record().szSubtype[5] = L'\0';
            SelectStillFormat(m_formats->Width(), m_formats->Height(), m_stills->Record().szSubtype);
        }
        return;
    }
    m_stills->SetPinAvailable(1);
    // Start values for the case that GetCurrentStillFormat leaves them alone: SelectStillFormat
    // then receives 0 by 0 and an empty name.
    int width = 0, height = 0;
    wchar_t name[6] = {};
    LOG(L"Before GetCurrentStillFormat width and height %d , %d \n", width, height);
    GetCurrentStillFormat(name, &width, &height);
    LOG(L"After GetCurrentStillFormat width and height %d , %d \n", width, height);
    SelectStillFormat(width, height, name);
}

// Creates the filters and stores them in the graph part's slots; it adds none of them to the graph
// and connects nothing. The first required filter that cannot be created ends it with 0, and
// InitCapFilters then releases the graph core.
int DShowManager::InitCoCreateInstance() {
    return Guarded(L"InitCoCreateInstance Exception\r\n", 0, [&]() -> int {
        // Repeated because InitCapFilters called it before SelectCaptureCapability, which may
        // since have given the pin another format.
        UpdateVideoFormat();
        HRESULT hr = S_OK;
        // Leaves the HRESULT in the outer `hr`, where the log lines of the failure branches read
        // it.
        auto create = [&](const CLSID& clsid, ComPtr<IBaseFilter>* into) {
            hr = CreateFilter(clsid, into);
            return SUCCEEDED(hr);
        };
        const int camera = m_eSelectedCamera;
        const VideoFormatEnum format = m_formats->VideoFormat();
        // The first matching branch wins, so the order matters: CameraAzuriteMH gets the 8-bit
        // gray filter whatever its format, even with Y16. A camera and format that match no branch
        // get no transform filter here.
        if (camera == CameraAzuriteMH || format == VideoFormat_Y8) {
            if (!create(ostrel::aux::CLSID_Gray8Filter, &m_graph->TransformFilter())) {
                LOG(L"Error creating GrayScaleTransformFilter....\r\n");
                return 0;
            }
        } else if (format == VideoFormat_Y16 && camera == CameraMirel) {
            if (!create(ostrel::aux::CLSID_StereoFilter, &m_graph->TransformFilter())) {
                LOG(L"Error creating dualds....0x%x %d\r\n", hr, GetLastError());
                return 0;
            }
        } else if (format == VideoFormat_Y16 && camera == CameraNephrite) {
            if (!create(ostrel::bayer::CLSID_10BitBayerFilter, &m_graph->TransformFilter())) {
                LOG(L"Error creating 10BitBayerFilter....0x%x %d\r\n", hr, GetLastError());
                return 0;
            }
            // This camera's Y16 stream is the one case in the chain that needs two filters, and
            // both must exist.
            if (!create(ostrel_sdk::CLSID_IRSeparationFilter, &m_graph->IRSeparationFilter())) {
                LOG(L"Error creating IRFilter....0x%x %d\r\n", hr, GetLastError());
                return 0;
            }
        } else if (format == VideoFormat_Y16 && (camera == CameraDolomite || camera == CameraRealgar ||
                                                 camera == CameraDiopside || camera == CameraEnstatite ||
                                                 camera == CameraFluorite)) {
            if (!create(ostrel_sdk::CLSID_Gray16Raw10Filter, &m_graph->TransformFilter())) {
                LOG(L"Error creating Gray Scale 16bit Dolomite Transform Filter....0x%x %d\r\n", hr, GetLastError());
                return 0;
            }
        } else if (format == VideoFormat_Y16) {
            // The general Y16 case has to stay below the branches for named cameras; placed above
            // them it would take their streams as well.
            if (!create(ostrel::aux::CLSID_Gray16Filter, &m_graph->TransformFilter())) {
                LOG(L"Error creating GrayScaleTransformFilter....\r\n");
                return 0;
            }
        } else if (format == VideoFormat_Y12) {
            if (!create(ostrel_sdk::CLSID_Gray12Filter, &m_graph->TransformFilter())) {
                LOG(L"Error creating mono12ds....\r\n");
                return 0;
            }
        } else if (format == VideoFormat_BY8) {
            if (!create(ostrel::bayer::CLSID_BayerFilter, &m_graph->TransformFilter())) {
                LOG(L"Error creating BayerFilter....\r\n");
                return 0;
            }
        } else if (camera == CameraDovran || camera == CameraHematite) {
            // Neither decoder is needed by every graph of these cameras: their failures only log.
            if (!create(ostrel_sdk::CLSID_FFDShowDecoder, &m_graph->FFDShowDecoder())) {
                LOG(L"Error creating FFDshow decoder filter....0x%x %d\r\n", hr, GetLastError());
            }
            create(CLSID_MjpegDec, &m_graph->MJPEGDecompressor());
            // The preview grabber is tried as CameraGrabber first and as SampleGrabber second;
            // only the failure of both is fatal. These cameras get here only with formats no
            // earlier branch took: with Y8 they get the gray filter and no preview grabber.
            if (!create(CLSID_CameraGrabber, &m_graph->PrevGrabberFilter())) {
                LOG(L"Error creating  SampleGrabber....\r\n");
                if (!create(ostrel_sdk::CLSID_SampleGrabber, &m_graph->PrevGrabberFilter())) {
                    LOG(L"Error creating  SampleGrabber....\r\n");
                    return 0;
                }
            }
        }

        // From here on the filters are created for every camera and format. The still grabber has
        // the same two-step fallback as the preview grabber above.
        if (create(CLSID_CameraGrabber, &m_graph->StillGrabberFilter())) {
            LOG(L"Created  pSG Filter....\r\n");
        } else {
            LOG(L"Error creating SampleGrabber....\r\n");
            if (!create(ostrel_sdk::CLSID_SampleGrabber, &m_graph->StillGrabberFilter())) {
                LOG(L"Error creating SampleGrabber....\r\n");
                return 0;
            }
        }
        if (!create(ostrel_sdk::CLSID_NullRenderer, &m_graph->NullRenderer())) {
            LOG(L"Error creating  Null Renderer....\r\n");
            return 0;
        }
        LOG(L"Creating  Null Renderer Success....\r\n");
        if (!create(CLSID_AVIDec, &m_graph->AVIDecompressor())) {
            LOG(L"Error creating AVIDecompressor....0x%x %d\r\n", hr, GetLastError());
            return 0;
        }
        if (!create(ostrel::aux::CLSID_FFMPEGGrabberFilter, &m_graph->FFMPEGGrabberFilter())) {
            LOG(L"Error creating FFMPEG filter....0x%x %d\r\n", hr, GetLastError());
            return 0;
        }
        // The callback is set through the filter's control interface, so a filter without that
        // interface counts as a failure.
        if (FAILED(m_graph->FFMPEGGrabberFilter()->QueryInterface(ostrel::aux::IID_FFMPEGGrabberControl,
                                                                  m_graph->FFMPEGControl().PutVoid()))) {
            return 0;
        }
        // Registered while the filter is still outside the graph, so the callback is in place
        // before any sample can flow.
        m_graph->FFMPEGControl()->SetCallBack(ForwardH264Packet);
        if (!create(ostrel::aux::CLSID_DeinterlacerFilter, &m_graph->Deinterlacer())) {
            LOG(L"Error creating Zelkor DeInterlace filter....0x%x %d\r\n", hr, GetLastError());
            return 0;
        }
        if (!create(CLSID_InfTee, &m_graph->TeeFilter())) return 0;
        return 1;
    });
}
