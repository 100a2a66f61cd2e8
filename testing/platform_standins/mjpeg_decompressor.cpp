// Stand-in for the system's MJPEG Decompressor: MJPG frames decoded with libavcodec into YUY2. The
// same decoder stands in for the outside general decoder filter under its own class ID.
#include "standins.h"

#include <vfwmsgs.h>

#include <algorithm>
#include <new>

#include "ostrel_dshow/transform_filter.h"
#include "ostrel_sdk/outside_filters.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace standins {

using namespace ostrel::dshow;

namespace {

// Decodes one compressed picture per input sample and interleaves its separate Y, U and V planes
// into packed YUY2. StartStreaming creates the codec context, frame and packet, Transform reuses
// them for each sample, and StopStreaming frees them, so decoding works only between those two
// calls. The output type is built from the connected input's type, and its size bounds what
// Transform writes. The two creation functions at the end differ only in the name and class ID
// they pass.
class CMjpegDecompressor final : public CTransformFilter {
public:
    CMjpegDecompressor(const wchar_t* name, IUnknown* outer, REFCLSID clsid) : CTransformFilter(name, outer, clsid) {}
    // Covers a filter released without being stopped. A second StopStreaming does no harm, since
    // the pointers are null after the first.
    ~CMjpegDecompressor() override { StopStreaming(); }

    HRESULT CheckInputType(const MediaType* mt) override {
        return mt->majortype == MEDIATYPE_Video && mt->subtype == MEDIASUBTYPE_MJPG && mt->VideoInfo()
                   ? S_OK
                   : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT CheckTransform(const MediaType* in, const MediaType* out) override {
        return out->subtype == MEDIASUBTYPE_YUY2 && SameFrameSize(in, out) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT GetMediaType(int position, MediaType* mt) override {
        if (position < 0) return E_INVALIDARG;
        if (position > 0) return VFW_S_NO_MORE_ITEMS;
        HRESULT hr = mt->Set(m_pInput->CurrentMediaType());
        if (FAILED(hr)) return hr;
        VIDEOINFOHEADER* vih = mt->VideoInfo();
        if (!vih) return VFW_S_NO_MORE_ITEMS;
        mt->subtype = MEDIASUBTYPE_YUY2;
        // The output is uncompressed: no frame depends on another and all have the same size,
        // unlike the JPEG input.
        mt->bTemporalCompression = FALSE;
        mt->bFixedSizeSamples = TRUE;
        vih->bmiHeader.biBitCount = 16;
        // The first field of a FOURCC-based subtype GUID is the FOURCC itself, which is what
        // biCompression holds for YUV formats.
        vih->bmiHeader.biCompression = MEDIASUBTYPE_YUY2.Data1;
        vih->bmiHeader.biHeight = std::abs(vih->bmiHeader.biHeight);
        // Two bytes per pixel: 640 x 480 gives 614400.
        vih->bmiHeader.biSizeImage = static_cast<DWORD>(vih->bmiHeader.biWidth * vih->bmiHeader.biHeight * 2);
        mt->lSampleSize = vih->bmiHeader.biSizeImage;
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* props) override {
        return SizeBuffersForImage(allocator, props, m_pOutput->CurrentMediaType());
    }
    HRESULT StartStreaming() override {
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
        if (!codec) return E_FAIL;
        m_context = avcodec_alloc_context3(codec);
        m_frame = av_frame_alloc();
        m_packet = av_packet_alloc();
        // One test covers all three allocations and the opening of the codec. Whichever fails,
        // StopStreaming frees those that succeeded.
        if (!m_context || !m_frame || !m_packet || avcodec_open2(m_context, codec, nullptr) < 0) {
            StopStreaming();
            return E_FAIL;
        }
        return S_OK;
    }
    HRESULT StopStreaming() override {
        // These libav functions accept null and set the pointer to null after freeing. A null
        // m_context is also how Transform knows that streaming is off.
        avcodec_free_context(&m_context);
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        return S_OK;
    }
    HRESULT Transform(IMediaSample* in, IMediaSample* out) override {
        if (!m_context) return E_UNEXPECTED;
        BYTE* src = nullptr;
        BYTE* dst = nullptr;
        if (FAILED(in->GetPointer(&src)) || FAILED(out->GetPointer(&dst))) return E_POINTER;
        // The packet only borrows the sample's memory. It has no reference-counted buffer of its
        // own, so libavcodec copies the data if it has to keep it.
        m_packet->data = src;
        m_packet->size = in->GetActualDataLength();
        // A frame that does not decode is dropped; the stream goes on.
        if (avcodec_send_packet(m_context, m_packet) < 0) return S_FALSE;
        // A decoder that wants more input also returns a negative value here, and that sample then
        // produces no output.
        if (avcodec_receive_frame(m_context, m_frame) < 0) return S_FALSE;
        const VIDEOINFOHEADER* ov = m_pOutput->CurrentMediaType().VideoInfo();
        // The picture may differ in size from the connected type, so the smaller of each dimension
        // is used. This keeps reads inside the decoded planes and writes inside the output rows.
        const int w = std::min(m_frame->width, static_cast<int>(ov->bmiHeader.biWidth));
        const int h = std::min(m_frame->height, static_cast<int>(std::abs(ov->bmiHeader.biHeight)));
        // Follows the agreed width rather than w, so a narrower picture still starts each row
        // where downstream expects it.
        const LONG stride = ov->bmiHeader.biWidth * 2;
        // The starting values describe 4:2:2, with chroma at half width and full height. For 4:2:0
        // the row shift is 1, so rows 0 and 1 both read chroma row 0. For 4:4:4 the column shift
        // is 0.
        int chromaShiftY = 0, chromaShiftX = 1;
        switch (m_frame->format) {
            case AV_PIX_FMT_YUVJ420P: case AV_PIX_FMT_YUV420P: chromaShiftY = 1; break;
            case AV_PIX_FMT_YUVJ422P: case AV_PIX_FMT_YUV422P: break;
            case AV_PIX_FMT_YUVJ444P: case AV_PIX_FMT_YUV444P: chromaShiftX = 0; break;
            // Each exit after a picture is received releases it first, as the frame object is kept
            // for the next sample.
            default: av_frame_unref(m_frame); return S_FALSE;
        }
        if (out->GetSize() < stride * h) {
            av_frame_unref(m_frame);
            return S_FALSE;
        }
        for (int y = 0; y < h; ++y) {
            const uint8_t* Y = m_frame->data[0] + y * m_frame->linesize[0];
            const uint8_t* U = m_frame->data[1] + (y >> chromaShiftY) * m_frame->linesize[1];
            const uint8_t* V = m_frame->data[2] + (y >> chromaShiftY) * m_frame->linesize[2];
            BYTE* d = dst + y * stride;
            for (int x = 0; x + 1 < w; x += 2) {
                // For the pixel pair at x = 6, half-width chroma is read at column 3. With 4:4:4
                // it is read at column 6, and the chroma of column 7 is not used.
                const int c = chromaShiftX ? x / 2 : x;
                // YUY2 stores a pair as Y, U, Y, V, so the pair at x = 6 fills bytes 12 to 15 of
                // the row. Sample values are copied without rescaling their range.
                d[2 * x] = Y[x];
                d[2 * x + 1] = U[c];
                d[2 * x + 2] = Y[x + 1];
                d[2 * x + 3] = V[c];
            }
        }
        av_frame_unref(m_frame);
        out->SetActualDataLength(stride * h);
        // Each frame decodes without reference to others, so a stream can start at any of them.
        out->SetSyncPoint(TRUE);
        return S_OK;
    }

private:
    AVCodecContext* m_context = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
};

}  // namespace

CUnknown* CreateMjpegDecompressor(IUnknown* outer, HRESULT*) {
    return new (std::nothrow) CMjpegDecompressor(L"MJPEG Decompressor", outer, CLSID_MjpegDec);
}
CUnknown* CreateGeneralDecoder(IUnknown* outer, HRESULT*) {
    return new (std::nothrow) CMjpegDecompressor(L"FFDSHOW Decoder Filter", outer, ostrel_sdk::CLSID_FFDShowDecoder);
}

}  // namespace standins
