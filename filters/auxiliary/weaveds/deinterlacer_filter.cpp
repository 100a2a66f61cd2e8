/*
 * Passes video through a transform that deinterlaces each frame and keeps its subtype. During
 * connection the input check limits the subtypes, the output type is copied from the connected
 * input, and the buffer size is read from the output pin's type, so the input must be connected
 * first. For each frame, Transform adopts a type change attached to the output sample, builds the
 * geometry from the current types of both pins and hands the pixels to DeinterlaceFrame. A frame
 * that does not fit is dropped without stopping the stream.
 */
#include "deinterlacer_filter.h"

#include <vfwmsgs.h>

#include <cstring>
#include <new>

#include "ostrel_aux/kernels.h"

namespace ostrel::aux {

namespace {

// Template format blocks of the output types: a VIDEOINFOHEADER, followed for bit-field
// formats by the red, green and blue masks.
struct FormatTemplate {
    const GUID* subtype;
    WORD bitCount;
    // Compared with the input's biCompression together with the subtype. This is what separates
    // the two rows of an RGB subtype, one plain and one with bit fields.
    DWORD compression;
    DWORD masks[3];
    bool hasMasks;
};

constexpr DWORD Fourcc(char a, char b, char c, char d) { return ostrel_sdk::MakeFourcc(a, b, c, d); }
const GUID kSubtypeI420 = ostrel_sdk::FourccSubtype(Fourcc('I', '4', '2', '0'));

// GetMediaType takes the first row whose subtype and compression both match, so each such pair
// should appear only once.
const FormatTemplate kFormats[] = {
    {&MEDIASUBTYPE_YVYU, 16, Fourcc('Y', 'V', 'Y', 'U'), {0, 0, 0}, false},
    {&MEDIASUBTYPE_UYVY, 16, Fourcc('U', 'Y', 'V', 'Y'), {0, 0, 0}, false},
    {&MEDIASUBTYPE_YUY2, 16, Fourcc('Y', 'U', 'Y', '2'), {0, 0, 0}, false},
    {&MEDIASUBTYPE_YV12, 12, Fourcc('Y', 'V', '1', '2'), {0, 0, 0}, false},
    {&kSubtypeI420, 12, Fourcc('I', '4', '2', '0'), {0, 0, 0}, false},
    {&MEDIASUBTYPE_IYUV, 12, Fourcc('I', 'Y', 'U', 'V'), {0, 0, 0}, false},
    {&MEDIASUBTYPE_NV12, 12, Fourcc('N', 'V', '1', '2'), {0, 0, 0}, false},
    {&MEDIASUBTYPE_RGB32, 32, BI_RGB, {0, 0, 0}, false},
    {&MEDIASUBTYPE_RGB32, 32, BI_BITFIELDS, {0x00FF0000, 0x0000FF00, 0x000000FF}, true},
    {&MEDIASUBTYPE_ARGB32, 32, BI_RGB, {0, 0, 0}, false},
    {&MEDIASUBTYPE_ARGB32, 32, BI_BITFIELDS, {0x00FF0000, 0x0000FF00, 0x000000FF}, true},
    {&MEDIASUBTYPE_RGB24, 24, BI_RGB, {0, 0, 0}, false},
    {&MEDIASUBTYPE_RGB24, 24, BI_BITFIELDS, {0x00FF0000, 0x0000FF00, 0x000000FF}, true},
    {&MEDIASUBTYPE_RGB565, 16, BI_RGB, {0, 0, 0}, false},
    {&MEDIASUBTYPE_RGB565, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, true},
    {&MEDIASUBTYPE_RGB555, 16, BI_RGB, {0, 0, 0}, false},
    {&MEDIASUBTYPE_RGB555, 16, BI_BITFIELDS, {0x7C00, 0x03E0, 0x001F}, true},
};

// Groups the subtypes by how their samples lie in memory, which is all the kernel needs to know.
// The subtypes named here are the ones CheckInputType accepts, so a new one has to be added in
// both places.
DeinterlaceLayout LayoutOf(const GUID& subtype) {
    if (subtype == MEDIASUBTYPE_YUY2 || subtype == MEDIASUBTYPE_UYVY) return DeinterlaceLayout::Packed422;
    if (subtype == kSubtypeI420 || subtype == MEDIASUBTYPE_YV12 || subtype == MEDIASUBTYPE_IYUV) {
        return DeinterlaceLayout::Planar420;
    }
    return DeinterlaceLayout::Other;
}

}  // namespace

// When memory runs out this returns null and leaves hr untouched, so the caller has to test the
// pointer as well.
dshow::CUnknown* CDeinterlacerFilter::CreateInstance(IUnknown* outer, HRESULT* hr) {
    return new (std::nothrow) CDeinterlacerFilter(outer, hr);
}

CDeinterlacerFilter::CDeinterlacerFilter(IUnknown* outer, HRESULT* hr)
    : CTransformFilter(L"Zelkor Deinterlacer Filter", outer, CLSID_DeinterlacerFilter) {
    LARGE_INTEGER frequency = {};
    QueryPerformanceFrequency(&frequency);
    // Counter ticks per millisecond: a frequency of 10000000 per second gives 10000.
    m_ticksPerMs = static_cast<double>(frequency.QuadPart) / 1000.0;
    TraceMessage(1, L"PC Freq %lf\n", m_ticksPerMs);
    if (hr) *hr = S_OK;
}

HRESULT CDeinterlacerFilter::CheckInputType(const MediaType* mt) {
    // Rejects a null type and one without a usable video header before the subtype is read.
    if (!mt || !dshow::VideoInfoOf(mt)) return E_FAIL;
    const GUID& s = mt->subtype;
    const bool accepted = s == MEDIASUBTYPE_YUY2 || s == MEDIASUBTYPE_UYVY || s == kSubtypeI420 ||
                          s == MEDIASUBTYPE_YV12 || s == MEDIASUBTYPE_IYUV;
    return accepted ? S_OK : E_FAIL;
}

HRESULT CDeinterlacerFilter::CheckTransform(const MediaType* in, const MediaType* out) {
    return in->subtype == out->subtype ? S_OK : E_FAIL;
}

// The direction is ignored, because the rule is the same whichever side asks. A pin that cannot
// name its filter is let through.
HRESULT CDeinterlacerFilter::CheckConnect(PIN_DIRECTION, IPin* pin) {
    if (!pin) return S_OK;
    PIN_INFO info = {};
    if (FAILED(pin->QueryPinInfo(&info)) || !info.pFilter) return S_OK;
    dshow::ComPtr<IBaseFilter> filter;
    // QueryPinInfo returns the filter with a reference added. Attach takes that reference over
    // without adding another, so it is released on every path out.
    filter.Attach(info.pFilter);
    CLSID clsid = GUID_NULL;
    // Two deinterlacers in a row would blend twice: never connect to another instance.
    if (SUCCEEDED(filter->GetClassID(&clsid)) && clsid == CLSID_DeinterlacerFilter) return E_FAIL;
    return S_OK;
}

HRESULT CDeinterlacerFilter::GetMediaType(int position, MediaType* mt) {
    // Tested before the position, so an unconnected filter answers E_UNEXPECTED even for a
    // negative position.
    if (!m_pInput->IsConnected()) return E_UNEXPECTED;
    if (position < 0) return E_INVALIDARG;
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    HRESULT hr = mt->Set(m_pInput->CurrentMediaType());
    if (FAILED(hr)) return hr;
    const VIDEOINFOHEADER* vih = mt->VideoInfo();
    if (!vih) return S_OK;
    for (const FormatTemplate& f : kFormats) {
        if (*f.subtype != mt->subtype || f.compression != vih->bmiHeader.biCompression) continue;
        // The entry's block, with the input's own header put back: only the masks are added.
        BYTE block[sizeof(VIDEOINFOHEADER) + sizeof(f.masks)] = {};
        // vih points into the format block of mt itself, so the header is copied out before
        // SetFormat replaces that block.
        std::memcpy(block, vih, sizeof(VIDEOINFOHEADER));
        ULONG length = sizeof(VIDEOINFOHEADER);
        if (f.hasMasks) {
            std::memcpy(block + sizeof(VIDEOINFOHEADER), f.masks, sizeof(f.masks));
            // The stated length covers the masks only when the row has them: 88 bytes for the
            // header alone, 100 with the three masks.
            length += sizeof(f.masks);
        }
        return mt->SetFormat(block, length);
    }
    // Without a matching row, the type stays an exact copy of the input's.
    return S_OK;
}

HRESULT CDeinterlacerFilter::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* props) {
    if (!allocator || !props) return E_POINTER;
    if (!m_pInput->IsConnected()) return E_UNEXPECTED;
    const VIDEOINFOHEADER* vih = m_pOutput->CurrentMediaType().VideoInfo();
    props->cBuffers = 1;
    props->cbBuffer = vih ? static_cast<long>(vih->bmiHeader.biSizeImage) : 0;
    props->cbAlign = 1;
    props->cbPrefix = 0;
    ALLOCATOR_PROPERTIES actual = {};
    HRESULT hr = allocator->SetProperties(props, &actual);
    if (FAILED(hr)) return hr;
    // An allocator may grant less than was asked and still succeed, so the granted values are
    // compared with the request; more than requested is fine.
    if (actual.cBuffers < props->cBuffers || actual.cbBuffer < props->cbBuffer) return E_FAIL;
    return S_OK;
}

HRESULT CDeinterlacerFilter::Transform(IMediaSample* in, IMediaSample* out) {
    QueryPerformanceCounter(&m_transformStart);
    AM_MEDIA_TYPE* changed = nullptr;
    if (out->GetMediaType(&changed) == S_OK && changed) {
        // The sample's type is copied before it is freed, and set on the pin before the formats
        // are read below, so the change already applies to this frame.
        MediaType type(*changed);
        dshow::DeleteTaskMemMediaType(changed);
        m_pOutput->SetMediaType(&type);
    }
    BYTE* src = nullptr;
    // S_FALSE makes the base class drop this frame and carry on, whereas a failing output pointer
    // below is returned as an error.
    if (FAILED(in->GetPointer(&src)) || !src) return S_FALSE;
    BYTE* dst = nullptr;
    HRESULT hr = out->GetPointer(&dst);
    if (FAILED(hr)) return hr;
    if (!dst) return E_POINTER;
    const VIDEOINFOHEADER* inVih = m_pInput->CurrentMediaType().VideoInfo();
    const VIDEOINFOHEADER* outVih = m_pOutput->CurrentMediaType().VideoInfo();
    if (!inVih || !outVih) return S_FALSE;
    const DeinterlaceGeometry g{LayoutOf(m_pInput->CurrentMediaType().subtype),
                                inVih->bmiHeader.biWidth, inVih->bmiHeader.biHeight, inVih->bmiHeader.biBitCount,
                                outVih->bmiHeader.biWidth, outVih->bmiHeader.biHeight, outVih->bmiHeader.biBitCount};
    const LONG actual = in->GetActualDataLength();
    // A negative length is passed as 0, since converting it to size_t would give a huge value and
    // defeat the kernel's size check. The output's full capacity goes along for the same purpose.
    if (!DeinterlaceFrame(g, src, actual > 0 ? static_cast<size_t>(actual) : 0, dst,
                          static_cast<size_t>(out->GetSize()))) {
        // A frame shorter than its format says (or a buffer too small for it) is dropped.
        TraceMessage(0, L"CDeinterlacerFilter::Transform: frame does not fit its format\n");
        return S_FALSE;
    }
    // Reached only for a converted frame; a dropped one leaves the earlier end time in place.
    QueryPerformanceCounter(&m_transformEnd);
    return S_OK;
}

}  // namespace ostrel::aux
