/*
 * Negotiates types and buffers for a video transform filter whose output types start from its
 * input type. GetMediaType derives each output type from the connected input, CheckTransform
 * accepts a pair and caches both video headers through SetMediaType, and DecideBufferSize sizes
 * the output buffers from the agreed output type. While streaming, SampleBuffers fetches the
 * pointers for a frame and FinishOutputSample closes it. Hooks such as AcceptsSubtypePair and
 * OutputFormatAt supply what differs between filters. The input pin has to be connected before
 * output types or buffers can be worked out.
 */
#include "ostrel_dshow/filter_skeleton.h"

#include <vfwmsgs.h>

#include <cstring>

namespace ostrel::dshow {

// A type is read as a VIDEOINFOHEADER only when its format block holds one: 88 bytes on both
// architectures.
static_assert(sizeof(VIDEOINFOHEADER) == 88, "VIDEOINFOHEADER layout");

CVideoTransformSkeleton::CVideoTransformSkeleton(const wchar_t* name, IUnknown* outer, REFCLSID clsid,
                                                 const wchar_t* tracePrefix)
    : CTransformFilter(name, outer, clsid), m_tracePrefix(tracePrefix) {}

CVideoTransformSkeleton::~CVideoTransformSkeleton() = default;

// The input is judged alone first, then against the output. Major and format types must be equal,
// while the subtypes may differ as far as AcceptsSubtypePair allows. The cached headers change
// only after all checks have passed.
HRESULT CVideoTransformSkeleton::CheckTransform(const MediaType* in, const MediaType* out) {
    HRESULT hr = CheckInputType(in);
    if (hr != S_OK) {
        TraceMessage(m_traceLevel, L"Check Input Type Failed\n");
        // S_FALSE is a success code, so it is turned into a failure; otherwise a caller testing
        // with SUCCEEDED would take it as acceptance.
        return FAILED(hr) ? hr : VFW_E_TYPE_NOT_ACCEPTED;
    }
    if (in->majortype != out->majortype) {
        TraceMessage(m_traceLevel, L"%lsCheckTransform: Major Type Invalid\n", m_tracePrefix);
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    if (!AcceptsSubtypePair(in->subtype, out->subtype)) {
        TraceMessage(m_traceLevel, L"%lsCheckTransform: sub Type Invalid\n", m_tracePrefix);
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    if (in->formattype != out->formattype) {
        TraceMessage(m_traceLevel, L"%lsCheckTransform: Format Type Invalid\n", m_tracePrefix);
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    // The cached formats follow the last pair that was checked. The pins hand their own copies
    // here, so the output type may be completed in place.
    SetMediaType(PINDIR_INPUT, const_cast<MediaType*>(in));
    SetMediaType(PINDIR_OUTPUT, const_cast<MediaType*>(out));
    return S_OK;
}

HRESULT CVideoTransformSkeleton::GetMediaType(int position, MediaType* mt) {
    if (position < 0) return E_INVALIDARG;
    OutputFormat format;
    // The position is looked up before the input type, so one past the list ends the enumeration
    // even with no input connected. The answer is a success code, so callers must compare with
    // S_OK.
    if (!OutputFormatAt(position, &format)) return VFW_S_NO_MORE_ITEMS;
    AM_MEDIA_TYPE input;
    HRESULT hr = m_pInput->ConnectionMediaType(&input);
    if (FAILED(hr)) {
        TraceMessage(m_traceLevel, L"ConnectionMediaType Failed\n");
        return hr;
    }
    hr = mt->Set(input);
    // The connection type is this call's own copy, so its contents are freed whether or not Set
    // worked.
    FreeMediaTypeContents(input);
    if (FAILED(hr)) return hr;
    mt->subtype = format.subtype;
    mt->bTemporalCompression = FALSE;
    if (VIDEOINFOHEADER* vih = mt->VideoInfo()) {
        vih->bmiHeader.biBitCount = format.bitCount;
        vih->bmiHeader.biCompression = format.compression;
        // The hook gets a writable header and may change width or height, so the size is worked
        // out after it. For 1920 x -1080 at 24 bits, AbsLong drops the sign of a top-down height
        // and the size is 1920 * 1080 * 3 = 6220800 bytes.
        CompleteOutputType(position, vih);
        const LONG size = AbsLong(vih->bmiHeader.biWidth) * AbsLong(vih->bmiHeader.biHeight) * (format.bitCount / 8);
        vih->bmiHeader.biSizeImage = static_cast<DWORD>(size);
        mt->lSampleSize = static_cast<ULONG>(size);
    }
    return S_OK;
}

// Zero when the type holds no video header. Otherwise the depth comes from the header itself: 640
// x 480 at 32 bits gives 640 * 480 * 4 = 1228800 bytes.
LONG CVideoTransformSkeleton::BufferSize(const MediaType& outputType) const {
    const VIDEOINFOHEADER* vih = outputType.VideoInfo();
    if (!vih) return 0;
    return AbsLong(vih->bmiHeader.biWidth) * AbsLong(vih->bmiHeader.biHeight) * (vih->bmiHeader.biBitCount / 8);
}

HRESULT CVideoTransformSkeleton::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* props) {
    if (!allocator || !props) return E_POINTER;
    if (!m_pInput->IsConnected()) return E_UNEXPECTED;
    ALLOCATOR_PROPERTIES inputProps = {};
    {
        ComPtr<IMemAllocator> inputAllocator;
        HRESULT hr = m_pInput->GetAllocator(inputAllocator.Put());
        if (FAILED(hr)) return hr;
        hr = inputAllocator->GetProperties(&inputProps);
        if (FAILED(hr)) return hr;
    }
    // Alignment and count are filled in only where the request leaves them zero, but the buffer
    // size is replaced in any case by that of the output type.
    if (props->cbAlign == 0) props->cbAlign = 1;
    if (props->cBuffers == 0) props->cBuffers = DefaultBufferCount();
    props->cbBuffer = BufferSize(m_pOutput->CurrentMediaType());
    ALLOCATOR_PROPERTIES actual = {};
    HRESULT hr = allocator->SetProperties(props, &actual);
    if (FAILED(hr)) return hr;
    TraceMessage(m_traceLevel, L"pProp->cbAlign %d, pProp->cbBuffer %d, pProp->cbPrefix %d, pProp->cBuffers %d\n",
                 props->cbAlign, props->cbBuffer, props->cbPrefix, props->cBuffers);
    TraceMessage(m_traceLevel, L"Actual->cbAlign %d, Actual->cbBuffer %d, Actual->cbPrefix %d, Actual->cBuffers %d\n",
                 actual.cbAlign, actual.cbBuffer, actual.cbPrefix, actual.cBuffers);
    // An allocator may grant other values than it was asked for, so the test and the hook below
    // use what it reported.
    if (RefusesBufferSmallerThanInput() && actual.cbBuffer < inputProps.cbBuffer) return E_FAIL;
    OnBuffersDecided(actual);
    return S_OK;
}

HRESULT CVideoTransformSkeleton::SetMediaType(PIN_DIRECTION direction, MediaType* mt) {
    const VIDEOINFOHEADER* vih = VideoHeader(mt);
    // A type without a video header leaves the cached one as it was, and the call still succeeds.
    if (vih) std::memcpy(direction == PINDIR_INPUT ? &m_VihIn : &m_VihOut, vih, sizeof(VIDEOINFOHEADER));
    return S_OK;
}

HRESULT CVideoTransformSkeleton::FinishOutputSample(IMediaSample* out, LONG length) {
    // Never claim more than the buffer holds: the kernels wrote at most that much.
    if (length > out->GetSize()) length = out->GetSize();
    HRESULT hr = out->SetActualDataLength(length);
    if (FAILED(hr)) {
        TraceMessage(1, L"Setting output pin buffer size Failed\n");
        return hr;
    }
    // GetMediaType offers types without temporal compression, so each output frame stands alone
    // and is marked as a sync point.
    return out->SetSyncPoint(TRUE);
}

HRESULT CVideoTransformSkeleton::CheckVideoInput(const MediaType* mt, bool kindMatches, WORD depth, WORD otherDepth,
                                                 int traceLevel) const {
    const VIDEOINFOHEADER* vih = VideoHeader(mt);
    if (!kindMatches || !vih) {
        TraceMessage(traceLevel, L"%lsCheckInputType: Invalid Media types\n", m_tracePrefix);
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    const WORD bits = vih->bmiHeader.biBitCount;
    // Either depth will do; a caller that accepts just one can pass it twice.
    if (bits == depth || bits == otherDepth) return S_OK;
    TraceMessage(traceLevel, L"%lsCheckInputType: Invalid Image size\n", m_tracePrefix);
    return VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CVideoTransformSkeleton::SampleBuffers(IMediaSample* in, IMediaSample* out, BYTE** src, BYTE** dst,
                                               size_t* inLength) {
    HRESULT hr = in->GetPointer(src);
    if (FAILED(hr)) return hr;
    hr = out->GetPointer(dst);
    if (FAILED(hr)) return hr;
    // A negative length would turn into a huge size_t, so it counts as zero. The two pointers
    // belong to the samples and must not be used once these are released.
    const LONG actual = in->GetActualDataLength();
    *inLength = actual > 0 ? static_cast<size_t>(actual) : 0;
    return S_OK;
}

}  // namespace ostrel::dshow
