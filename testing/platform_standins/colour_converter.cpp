// Stand-in for the system's Color Space Converter: packed YUV 4:2:2 (YUY2, UYVY) to RGB32 or
// RGB24 (BT.601 video range), bottom-up as RGB types with a positive height are.
#include "standins.h"

#include <vfwmsgs.h>

#include <algorithm>
#include <new>

#include "ostrel_dshow/transform_filter.h"

namespace standins {

using namespace ostrel::dshow;

namespace {

// Turns packed 4:2:2 frames into RGB, two pixels at a time from one shared pair of chroma samples.
// The connection settles everything Transform needs: GetMediaType builds the RGB types from the
// connected input's type, CheckTransform holds both sides to one frame size, and DecideBufferSize
// asks for buffers of the agreed image size. The input must therefore be connected before an
// output type can be offered. Transform keeps no state between frames and reads the layout, sizes
// and row order from the pins' current types each time.
uint8_t Clip(int v) { return static_cast<uint8_t>(std::min(255, std::max(0, v))); }

// The coefficients are scaled by 256, and adding 128 rounds before the shift. With neutral chroma
// (u = v = 128), y = 16 gives 128 >> 8 = 0 and y = 235 gives (298 * 219 + 128) >> 8 = 255. Luma
// above that overshoots, 278 for y = 255, which is why each channel is clipped. The bytes are
// written blue, green, red.
void YuvToBgr(int y, int u, int v, uint8_t* out) {
    const int c = y - 16, d = u - 128, e = v - 128;
    out[0] = Clip((298 * c + 516 * d + 128) >> 8);
    out[1] = Clip((298 * c - 100 * d - 208 * e + 128) >> 8);
    out[2] = Clip((298 * c + 409 * e + 128) >> 8);
}

class CColourConverter final : public CTransformFilter {
public:
    explicit CColourConverter(IUnknown* outer) : CTransformFilter(L"Color Space Converter", outer, CLSID_Colour) {}

    HRESULT CheckInputType(const MediaType* mt) override {
        const VIDEOINFOHEADER* vih = mt->VideoInfo();
        // Refusing a type without a video header here is what lets Transform use the input's
        // header without testing it.
        if (mt->majortype != MEDIATYPE_Video || !vih) return VFW_E_TYPE_NOT_ACCEPTED;
        return mt->subtype == MEDIASUBTYPE_YUY2 || mt->subtype == MEDIASUBTYPE_UYVY ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT CheckTransform(const MediaType* in, const MediaType* out) override {
        const VIDEOINFOHEADER* a = in->VideoInfo();
        const VIDEOINFOHEADER* b = out->VideoInfo();
        if (!a || !b || (out->subtype != MEDIASUBTYPE_RGB32 && out->subtype != MEDIASUBTYPE_RGB24)) {
            return VFW_E_TYPE_NOT_ACCEPTED;
        }
        // Heights are compared by magnitude because the sign only gives the row order, which
        // Transform handles.
        return a->bmiHeader.biWidth == b->bmiHeader.biWidth &&
                       std::abs(a->bmiHeader.biHeight) == std::abs(b->bmiHeader.biHeight)
                   ? S_OK
                   : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT GetMediaType(int position, MediaType* mt) override {
        if (position < 0) return E_INVALIDARG;
        // Position 0 offers RGB32 and position 1 RGB24, so the 32-bit type is offered first.
        if (position > 1) return VFW_S_NO_MORE_ITEMS;
        HRESULT hr = mt->Set(m_pInput->CurrentMediaType());
        if (FAILED(hr)) return hr;
        VIDEOINFOHEADER* vih = mt->VideoInfo();
        if (!vih) return VFW_S_NO_MORE_ITEMS;
        const WORD bits = position == 0 ? 32 : 24;
        mt->subtype = position == 0 ? MEDIASUBTYPE_RGB32 : MEDIASUBTYPE_RGB24;
        vih->bmiHeader.biBitCount = bits;
        vih->bmiHeader.biCompression = BI_RGB;
        // The offered height is positive, which means bottom-up RGB and makes Transform flip an
        // input whose height is also positive.
        vih->bmiHeader.biHeight = std::abs(vih->bmiHeader.biHeight);
        vih->bmiHeader.biSizeImage = static_cast<DWORD>(Stride(vih->bmiHeader.biWidth, bits) * vih->bmiHeader.biHeight);
        mt->lSampleSize = vih->bmiHeader.biSizeImage;
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* props) override {
        const VIDEOINFOHEADER* vih = m_pOutput->CurrentMediaType().VideoInfo();
        if (!vih) return E_UNEXPECTED;
        // The caller's count and alignment are kept if set; only a count below one or an alignment
        // of zero is raised to 1.
        props->cBuffers = std::max<long>(props->cBuffers, 1);
        props->cbBuffer = static_cast<long>(vih->bmiHeader.biSizeImage);
        if (props->cbAlign == 0) props->cbAlign = 1;
        ALLOCATOR_PROPERTIES actual = {};
        HRESULT hr = allocator->SetProperties(props, &actual);
        if (FAILED(hr)) return hr;
        // An allocator may grant something other than what was asked, and a buffer smaller than
        // the image could not hold a frame.
        return actual.cbBuffer < props->cbBuffer ? E_FAIL : S_OK;
    }
    HRESULT Transform(IMediaSample* in, IMediaSample* out) override {
        const VIDEOINFOHEADER* iv = m_pInput->CurrentMediaType().VideoInfo();
        const VIDEOINFOHEADER* ov = m_pOutput->CurrentMediaType().VideoInfo();
        BYTE* src = nullptr;
        BYTE* dst = nullptr;
        if (FAILED(in->GetPointer(&src)) || FAILED(out->GetPointer(&dst))) return E_POINTER;
        const int w = iv->bmiHeader.biWidth, h = std::abs(iv->bmiHeader.biHeight);
        const int bpp = ov->bmiHeader.biBitCount / 8;
        // Input rows are taken as two bytes per pixel with no padding, while output rows are
        // padded by Stride.
        const LONG srcStride = w * 2, dstStride = Stride(w, ov->bmiHeader.biBitCount);
        // Both lengths are checked before the first write, so a short input frame or a small
        // output buffer leaves the output untouched.
        if (in->GetActualDataLength() < srcStride * h || out->GetSize() < dstStride * h) return S_FALSE;
        const Packed422 l = m_pInput->CurrentMediaType().subtype == MEDIASUBTYPE_UYVY ? kUyvyLayout : kYuy2Layout;
        // Top-down YUV to bottom-up RGB (positive output height).
        const bool flip = ov->bmiHeader.biHeight > 0 && iv->bmiHeader.biHeight > 0;
        for (int y = 0; y < h; ++y) {
            const BYTE* s = src + y * srcStride;
            // When flipping, input row 0 of a 480-row frame goes to output row 479 and row 479 to
            // row 0.
            BYTE* d = dst + (flip ? h - 1 - y : y) * dstStride;
            // Four source bytes hold two pixels, so s moves by 4 while x moves by 2. The layout's
            // offsets say where Y, U and V sit in those four, which lets one loop serve both
            // subtypes.
            for (int x = 0; x + 1 < w; x += 2, s += 4) {
                uint8_t bgr[3];
                YuvToBgr(s[l.y0], s[l.u], s[l.v], bgr);
                std::copy(bgr, bgr + 3, d + x * bpp);
                if (bpp == 4) d[x * bpp + 3] = 0xFF;
                YuvToBgr(s[l.y1], s[l.u], s[l.v], bgr);
                std::copy(bgr, bgr + 3, d + (x + 1) * bpp);
                if (bpp == 4) d[(x + 1) * bpp + 3] = 0xFF;
            }
        }
        out->SetActualDataLength(dstStride * h);
        return S_OK;
    }

private:
    // Rounds a row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, so 16 bytes instead of 15.
    static LONG Stride(LONG width, WORD bits) { return ((width * bits + 31) / 32) * 4; }
};

}  // namespace

CUnknown* CreateColourConverter(IUnknown* outer, HRESULT*) { return new (std::nothrow) CColourConverter(outer); }

}  // namespace standins
