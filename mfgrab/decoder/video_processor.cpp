// The decoder's pictures on screen: a DXVA-HD video processor converts the NV12 surface to
// X8R8G8B8 in back buffer 1, a still request takes that buffer as it is, and a stretching copy
// scales it into the window's rectangle in back buffer 0 before the device presents.
#include <algorithm>
#include <vector>

#include "H264Decoder.h"
#include "tracelog.h"

#define LOG(...) DebugMessage(1, __VA_ARGS__)

namespace {

using ostrel::ComPtr;

// Direct3D 9 has no named constant for NV12, so the format is made from its four-character code.
constexpr D3DFORMAT kNv12 = static_cast<D3DFORMAT>(MAKEFOURCC('N', 'V', '1', '2'));
constexpr D3DCOLOR kOpaqueBlack = 0xFF000000;

// Sets one state of stream 0, the only stream in use. The size comes from the type of data, so
// that type must be the structure that belongs to the given state; the compiler does not check the
// pair.
template <class Data>
HRESULT SetStreamState(IDXVAHD_VideoProcessor* processor, DXVAHD_STREAM_STATE state, const Data& data) {
    return processor->SetVideoProcessStreamState(0, state, sizeof data, &data);
}

}  // namespace

// Creates the processor for the given video and sets up its stream. A failed step leaves through
// CallFailed, and the handler below drops the processor and returns the failure code, so callers
// see an HRESULT and no exception.
HRESULT H264Decoder::InitVideoProcessor(const DXVA2_VideoDesc& description) {
    try {
        DXVAHD_CONTENT_DESC content = {};
        content.InputFrameFormat = DXVAHD_FRAME_FORMAT_PROGRESSIVE;
        content.InputFrameRate.Numerator = description.InputSampleFreq.Numerator;
        content.InputFrameRate.Denominator = description.InputSampleFreq.Denominator;
        content.InputWidth = description.SampleWidth;
        content.InputHeight = description.SampleHeight;
        content.OutputFrameRate.Numerator = description.OutputFrameFreq.Numerator;
        content.OutputFrameRate.Denominator = description.OutputFrameFreq.Denominator;
        // The output has the size of the input: the processor only converts the colour format, and
        // PresentPicture does the scaling later.
        content.OutputWidth = description.SampleWidth;
        content.OutputHeight = description.SampleHeight;
        ComPtr<IDXVAHD_Device> device;
        Check(mfgrab::CurrentDecoderSeams().createDxvaHdDevice(m_device.Get(), &content,
                                                               DXVAHD_DEVICE_USAGE_PLAYBACK_NORMAL, nullptr,
                                                               device.Put()));
        DXVAHD_VPDEVCAPS caps = {};
        Check(device->GetVideoProcessorDeviceCaps(&caps));
        // PresentPicture passes one input stream, so a device that takes none is of no use.
        if (caps.MaxInputStreams < 1) Check(E_FAIL);
        std::vector<D3DFORMAT> outputs(caps.OutputFormatCount);
        // An empty vector has no storage to hand over, so the query is left out; the search below
        // then finds nothing and the set-up fails.
        if (!outputs.empty()) Check(device->GetVideoProcessorOutputFormats(caps.OutputFormatCount, outputs.data()));
        std::vector<D3DFORMAT> inputs(caps.InputFormatCount);
        if (!inputs.empty()) Check(device->GetVideoProcessorInputFormats(caps.InputFormatCount, inputs.data()));
        // X8R8G8B8 is what the picture is converted to in back buffer 1, so both ends of the
        // conversion must be on offer.
        if (std::find(outputs.begin(), outputs.end(), D3DFMT_X8R8G8B8) == outputs.end() ||
            std::find(inputs.begin(), inputs.end(), description.Format) == inputs.end()) {
            Check(E_FAIL);
        }
        std::vector<DXVAHD_VPCAPS> processors(caps.VideoProcessorCount);
        // This check makes the access to processors[0] below valid; the first processor on the
        // list is taken.
        if (processors.empty()) Check(E_FAIL);
        Check(device->GetVideoProcessorCaps(caps.VideoProcessorCount, processors.data()));
        Check(device->CreateVideoProcessor(&processors[0].VPGuid, m_videoProcessor.Put()));

        Check(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, kOpaqueBlack, 1.0f, 0));
        m_processorDeviceType = caps.DeviceType;
        m_processorInputPool = caps.InputPool;
        if (caps.MaxStreamStates > 0) {
            // Bit i of the capability mask stands for filter i: a mask of 5 marks filters 0 and 2
            // as supported.
            for (unsigned i = 0; i < kFilters; ++i) m_filters[i].supported = (caps.FilterCaps >> i) & 1;
            m_alphaFill = (caps.FeatureCaps & DXVAHD_FEATURE_CAPS_ALPHA_FILL) != 0;
            m_constriction = (caps.FeatureCaps & DXVAHD_FEATURE_CAPS_CONSTRICTION) != 0;
            // Luma keying needs two capabilities, the feature itself and its use with RGB input.
            m_lumaKey = (caps.FeatureCaps & DXVAHD_FEATURE_CAPS_LUMA_KEY) != 0 &&
                        (caps.InputFormatCaps & DXVAHD_INPUT_FORMAT_CAPS_RGB_LUMA_KEY) != 0;
            m_alphaPalette = (caps.FeatureCaps & DXVAHD_FEATURE_CAPS_ALPHA_PALETTE) != 0;
        }
        // This comes last because it needs the processor created above and the supported flags
        // just set, which decide the filters to query.
        return ConfigureVideoProcessorStreams(device.Get());
    } catch (const CallFailed& failure) {
        m_videoProcessor.Reset();  // a processor that is not configured is not used
        return failure.hr;
    }
}

// Call this only where CallFailed is caught, as in InitVideoProcessor: the checks throw, and S_OK
// is the only value returned.
HRESULT H264Decoder::ConfigureVideoProcessorStreams(IDXVAHD_Device* device) {
    IDXVAHD_VideoProcessor* processor = m_videoProcessor.Get();
    Check(SetStreamState(processor, DXVAHD_STREAM_STATE_D3DFORMAT, DXVAHD_STREAM_STATE_D3DFORMAT_DATA{kNv12}));
    Check(SetStreamState(processor, DXVAHD_STREAM_STATE_FRAME_FORMAT,
                         DXVAHD_STREAM_STATE_FRAME_FORMAT_DATA{DXVAHD_FRAME_FORMAT_PROGRESSIVE}));
    DXVAHD_STREAM_STATE_INPUT_COLOR_SPACE_DATA space = {};
    space.Type = 0;      // video content
    space.RGB_Range = 0;  // full range
    // The field is one bit wide, so only the lowest bit of the setting counts.
    space.YCbCr_Matrix = m_colourMatrix & 1;
    Check(SetStreamState(processor, DXVAHD_STREAM_STATE_INPUT_COLOR_SPACE, space));
    // Source and destination are the same rectangle, so nothing is scaled here. m_width and
    // m_height must hold the picture size by now.
    const RECT whole = {0, 0, static_cast<LONG>(m_width), static_cast<LONG>(m_height)};
    Check(SetStreamState(processor, DXVAHD_STREAM_STATE_SOURCE_RECT, DXVAHD_STREAM_STATE_SOURCE_RECT_DATA{TRUE, whole}));
    Check(SetStreamState(processor, DXVAHD_STREAM_STATE_DESTINATION_RECT,
                         DXVAHD_STREAM_STATE_DESTINATION_RECT_DATA{TRUE, whole}));
    for (unsigned filter = 0; filter < kFilters; ++filter) QueryFilterRange(device, filter);
    return S_OK;
}

void H264Decoder::QueryFilterRange(IDXVAHD_Device* device, unsigned filter) {
    FilterEntry& entry = m_filters[filter];
    if (!entry.supported) return;
    Check(device->GetVideoProcessorFilterRange(static_cast<DXVAHD_FILTER>(filter), &entry.range));
    // A filter starts at the default the driver reports, so its value lies in the reported range
    // from the beginning.
    entry.value = entry.range.Default;
}

// InitVideoProcessor leaves these members alone when a device reports no stream states. Without
// this reset, the abilities of an earlier processor would then still be shown.
void H264Decoder::ResetVideoProcessorFilters() {
    std::fill(std::begin(m_filters), std::end(m_filters), FilterEntry{});
    m_alphaFill = m_constriction = m_lumaKey = m_alphaPalette = FALSE;
}

// Shows the surface in m_presentedSurface: convert into back buffer 1, serve a still request from
// it, scale into back buffer 0, present. If either buffer cannot be had, nothing is drawn and a
// still request stays pending.
void H264Decoder::PresentPicture() {
    if (!m_device) return;
    ComPtr<IDirect3DSurface9> picture;
    ComPtr<IDirect3DSurface9> window;
    if (FAILED(m_device->GetBackBuffer(0, 1, D3DBACKBUFFER_TYPE_MONO, picture.Put()))) return;
    if (FAILED(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, window.Put()))) return;
    // One copy is used for the range check, the array access and the blit, so they agree even if
    // the member changes meanwhile.
    const UINT index = m_presentedSurface;
    // Without a video processor nothing converts the picture: back buffer 1 keeps what it held.
    if (m_videoProcessor && index < mfgrab::kDecodeSurfaces) {
        DXVAHD_STREAM_DATA stream = {};
        stream.Enable = TRUE;
        stream.OutputIndex = 0;
        // The surface index serves as the frame number too, here and as the output frame of the
        // blit.
        stream.InputFrameOrField = index;
        stream.pInputSurface = m_surfaces[index].Get();
        m_videoProcessor->VideoProcessBltHD(picture.Get(), index, 1, &stream);
    }
    // The still is taken before scaling, so it has the size of the back buffer and no black
    // border.
    if (m_stillPending) {
        LOG(L"stillTriggered = true \r\n");
        // A picture that cannot be locked is not handed over: the request waits for the next.
        if (mfgrab::HandOverStill(picture.Get(), m_pfnStillCallback)) m_stillPending = false;
    }

    // The copy below covers only m_rcBltDest. Without this fill, what an earlier frame left around
    // that rectangle would stay visible.
    HRESULT hr = m_device->ColorFill(window.Get(), nullptr, kOpaqueBlack);
    if (FAILED(hr)) {
        LOG(L"ColorFill failed 0x%x %d\r\n", hr, GetLastError());
        return;
    }
    // A null source rectangle means the whole of back buffer 1; otherwise only m_rcBltSource is
    // stretched.
    m_device->StretchRect(picture.Get(), m_bBltWholeSurface ? nullptr : &m_rcBltSource, window.Get(), &m_rcBltDest,
                          D3DTEXF_LINEAR);
    m_device->Present(nullptr, nullptr, nullptr, nullptr);
}

namespace mfgrab {

// Lends the locked pixels to the callback and returns whether the request is done. The pointer is
// valid only during the call, so a callback that needs the picture longer must copy it.
bool HandOverStill(IDirect3DSurface9* picture, TriggerCallback callback) {
    D3DLOCKED_RECT locked = {};
    const HRESULT hr = picture->LockRect(&locked, nullptr, 0);
    if (FAILED(hr)) {
        LOG(L"PresentPicture::LockRect failed 0x%x %d\r\n", hr, GetLastError());
        return false;
    }
    D3DSURFACE_DESC desc = {};
    picture->GetDesc(&desc);
    // The size counts whole rows with their padding: 1080 rows at a pitch of 7680 give 8294400
    // bytes. Without a callback the result is still true, so the request does not stay pending for
    // ever.
    if (callback) callback(locked.pBits, static_cast<int32_t>(desc.Height * locked.Pitch));
    // The unlock has to come before the caller goes on to StretchRect, which cannot read a locked
    // surface.
    picture->UnlockRect();
    return true;
}

}  // namespace mfgrab
