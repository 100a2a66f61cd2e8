// Pass-through stand-ins for the outside filters the per-camera graphs use (the IR-separation
// filter, the Garnet colour filter, mono12ds, the 16-bit grey RAW10 filter): each takes its input
// subtypes, offers one output subtype of the same frame size and copies the frame's bytes, so a
// graph with them connects and runs; the pictures are not what the real filters make (the
// IR-separation filter's shows the IR samples as grey, so the IR window has a picture).
#include "standins.h"

#include <vfwmsgs.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "ostrel_dshow/transform_filter.h"
#include "ostrel_sdk/missing_declarations.h"
#include "ostrel_sdk/outside_filters.h"

namespace standins {

using namespace ostrel::dshow;

namespace {

// Writes the output frame from the input frame; the default copies the bytes.
typedef long (*FrameMaker)(const BYTE* src, long srcLength, BYTE* dst, long dstSize, const VIDEOINFOHEADER& format);

struct PassThroughKind {
    const wchar_t* name;
    const CLSID* clsid;
    const GUID* input;
    const GUID* output;
    WORD outputBits;
    FrameMaker make = nullptr;
};

// The RGB-IR sensor's IR picture: the IR sample of each 2x2 block (bottom left; blue, green above,
// red beside it) as grey, so the IR window shows the camera's IR picture.
long IRPicture(const BYTE* src, long srcLength, BYTE* dst, long dstSize, const VIDEOINFOHEADER& format) {
    const long width = std::abs(format.bmiHeader.biWidth), height = std::abs(format.bmiHeader.biHeight);
    if (srcLength < width * height * 2 || dstSize < width * height * 2) return 0;
    const uint16_t* words = reinterpret_cast<const uint16_t*>(src);
    for (long y = 0; y < height; ++y) {
        const long irRow = std::min(height - 1, y | 1);
        for (long x = 0; x < width; ++x) {
            const uint16_t ir = words[irRow * width + (x & ~1L)];
            BYTE* out = dst + (y * width + x) * 2;
            out[0] = static_cast<BYTE>(std::min<uint16_t>(ir, 255));
            out[1] = 128;
        }
    }
    return width * height * 2;
}

const PassThroughKind kIRSeparation = {L"Bayer10Bit IR-SeparationFilter", &ostrel_sdk::CLSID_IRSeparationFilter,
                                       &ostrel_sdk::MEDIASUBTYPE_Y16, &MEDIASUBTYPE_YUY2, 16, IRPicture};
const PassThroughKind kGarnetColour = {L"IRandRGB Transform Filters", &ostrel_sdk::CLSID_GarnetColourFilter,
                                       &MEDIASUBTYPE_UYVY, &MEDIASUBTYPE_UYVY, 16};
const PassThroughKind kGray12 = {L"mono12ds", &ostrel_sdk::CLSID_Gray12Filter, &ostrel_sdk::MEDIASUBTYPE_Y12,
                                 &MEDIASUBTYPE_YUY2, 16};
const PassThroughKind kGray16Raw10 = {L"Y16 RAW 10 Transform Filter", &ostrel_sdk::CLSID_Gray16Raw10Filter,
                                      &ostrel_sdk::MEDIASUBTYPE_Y16, &MEDIASUBTYPE_YUY2, 16};

class CPassThrough final : public CTransformFilter {
public:
    CPassThrough(const PassThroughKind& kind, IUnknown* outer)
        : CTransformFilter(kind.name, outer, *kind.clsid), m_kind(kind) {}

    HRESULT CheckInputType(const MediaType* mt) override {
        return mt->majortype == MEDIATYPE_Video && mt->subtype == *m_kind.input && mt->VideoInfo()
                   ? S_OK
                   : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT CheckTransform(const MediaType* in, const MediaType* out) override {
        return out->subtype == *m_kind.output && SameFrameSize(in, out) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT GetMediaType(int position, MediaType* mt) override {
        if (position < 0) return E_INVALIDARG;
        if (position > 0) return VFW_S_NO_MORE_ITEMS;
        HRESULT hr = mt->Set(m_pInput->CurrentMediaType());
        if (FAILED(hr)) return hr;
        VIDEOINFOHEADER* vih = mt->VideoInfo();
        if (!vih) return VFW_S_NO_MORE_ITEMS;
        mt->subtype = *m_kind.output;
        mt->bFixedSizeSamples = TRUE;
        mt->bTemporalCompression = FALSE;
        vih->bmiHeader.biBitCount = m_kind.outputBits;
        vih->bmiHeader.biCompression = m_kind.output->Data1;
        vih->bmiHeader.biHeight = std::abs(vih->bmiHeader.biHeight);
        vih->bmiHeader.biSizeImage =
            static_cast<DWORD>(vih->bmiHeader.biWidth * vih->bmiHeader.biHeight * (m_kind.outputBits / 8));
        mt->lSampleSize = vih->bmiHeader.biSizeImage;
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* props) override {
        return SizeBuffersForImage(allocator, props, m_pOutput->CurrentMediaType());
    }
    HRESULT Transform(IMediaSample* in, IMediaSample* out) override {
        BYTE* src = nullptr;
        BYTE* dst = nullptr;
        if (FAILED(in->GetPointer(&src)) || FAILED(out->GetPointer(&dst))) return E_POINTER;
        long length = std::min<long>(in->GetActualDataLength(), out->GetSize());
        if (m_kind.make) {
            const VIDEOINFOHEADER* format = m_pInput->CurrentMediaType().VideoInfo();
            if (!format) return E_UNEXPECTED;
            length = m_kind.make(src, in->GetActualDataLength(), dst, out->GetSize(), *format);
            if (length == 0) return S_FALSE;  // a short frame is skipped
        } else {
            std::memcpy(dst, src, static_cast<size_t>(length));
        }
        out->SetActualDataLength(length);
        out->SetSyncPoint(TRUE);
        return S_OK;
    }

private:
    const PassThroughKind& m_kind;
};

}  // namespace

CUnknown* CreateIRSeparationFilter(IUnknown* outer, HRESULT*) { return new (std::nothrow) CPassThrough(kIRSeparation, outer); }
CUnknown* CreateGarnetColourFilter(IUnknown* outer, HRESULT*) { return new (std::nothrow) CPassThrough(kGarnetColour, outer); }
CUnknown* CreateGray12Filter(IUnknown* outer, HRESULT*) { return new (std::nothrow) CPassThrough(kGray12, outer); }
CUnknown* CreateGray16Raw10Filter(IUnknown* outer, HRESULT*) { return new (std::nothrow) CPassThrough(kGray16Raw10, outer); }

}  // namespace standins
