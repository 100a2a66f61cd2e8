// The DirectShow Bayer filter shared by mosaic8ds and mosaic10ds: a video transform on the filter
// skeleton that converts one mosaic format to YUY2 with the library's image-processing core and
// carries the settings interface and the property-page list. The two libraries differ in their
// core, input format and a few negotiation details, which a Traits class supplies.
#pragma once

// Standard headers first: dshow.h pulls in strsafe.h, which hides the printf family they use.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include <windows.h>
#include <dshow.h>
#include <vfwmsgs.h>

#include "bayer_core/bayer_properties.h"
#include "bayer_filters/bayer_filters.h"
#include "ostrel_dshow/filter_skeleton.h"

namespace ostrel::bayer {

using dshow::MediaType;

static_assert(sizeof(long) == sizeof(int32_t), "the settings interface passes 32-bit longs");

// Library-wide values of a DirectShow Bayer library (one set per module).
int& ProcessingTimeTraceLevel();  // 0 or 1, switched by the page's "Enable Debug Print" box
double& TicksPerMs();             // read by every CreateInstance

// Whether an input header describes a frame this filter can size: positive width, a height,
// and an output frame (two bytes a pixel) whose byte count fits a LONG.
bool FrameSizeFits(const BITMAPINFOHEADER& header);

// Bytes a conversion reads from its input sample and writes into its output buffer.
struct FrameBytes {
    int64_t input;
    int64_t output;
};

// The settings interface and the page list come after the transform filter's interfaces.
template <class Traits>
class CBayerFilterT : public WithInterfaces<dshow::CVideoTransformSkeleton, IBayerProcess, ISpecifyPropertyPages> {
public:
    using Core = typename Traits::Core;

    explicit CBayerFilterT(IUnknown* outer)
        : WithInterfaces(Traits::kName, outer, Traits::kClsid, Traits::kTracePrefix), m_core(CoreBuild::DirectShow) {}

    // ---- ISpecifyPropertyPages ----
    STDMETHODIMP GetPages(CAUUID* pages) override {
        if (!pages) return E_POINTER;
        pages->cElems = 0;
        pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
        if (!pages->pElems) return E_OUTOFMEMORY;
        pages->cElems = 1;
        pages->pElems[0] = Traits::kPageClsid;
        return S_OK;
    }

    // ---- IBayerProcess ----
    STDMETHODIMP SetPropPageValue(BayerPropPageValue value) override {
        LibraryBayerDefaults().Store(value);
        return S_OK;
    }
    STDMETHODIMP Get(long code, long* value, long* flag) override {
        dshow::CAutoLock lock(&m_Lock);
        return BayerGet(m_core, code, reinterpret_cast<int32_t*>(value), reinterpret_cast<int32_t*>(flag));
    }
    STDMETHODIMP Put(long code, long value, long flag) override {
        dshow::CAutoLock lock(&m_Lock);
        return BayerPut(m_core, code, value, flag);
    }
    STDMETHODIMP GetRange(long code, long* min, long* max, long* step, long* defaultValue, long* flags) override {
        dshow::CAutoLock lock(&m_Lock);
        return BayerGetRange(m_core, code, reinterpret_cast<int32_t*>(min), reinterpret_cast<int32_t*>(max),
                             reinterpret_cast<int32_t*>(step), reinterpret_cast<int32_t*>(defaultValue),
                             reinterpret_cast<int32_t*>(flags));
    }
    STDMETHODIMP get_ColorCorrectionMatrix(float** matrix) override {
        if (!matrix) return E_POINTER;
        *matrix = m_core.ColorCorrectionMatrix();
        return S_OK;
    }
    // The 8-bit core recomputes from its own matrix (callers wrote it through the address above);
    // the 16-bit core first copies the nine values it is given.
    STDMETHODIMP put_ColorCorrectionMatrix(float* matrix) override {
        if (!matrix) return E_POINTER;
        dshow::CAutoLock lock(&m_Lock);  // never recomputed under a running conversion
        return m_core.SetColorCorrectionMatrix(matrix) ? S_OK : E_UNEXPECTED;
    }

    // ---- the transform ----
    HRESULT CheckInputType(const MediaType* mt) override {
        const VIDEOINFOHEADER* vih = VideoHeader(mt);
        if (mt->majortype != MEDIATYPE_Video || mt->subtype != Traits::kInputSubtype || !vih) {
            TraceMessage(0, L"%lsCheckInputType: Invalid Media types\n", Traits::kTracePrefix);
            return VFW_E_TYPE_NOT_ACCEPTED;
        }
        if (vih->bmiHeader.biBitCount != Traits::kInputBits || !FrameSizeFits(vih->bmiHeader)) {
            TraceMessage(0, L"%lsCheckInputType: Invalid Image size\n", Traits::kTracePrefix);
            return VFW_E_TYPE_NOT_ACCEPTED;
        }
        return S_OK;
    }

    HRESULT GetMediaType(int position, MediaType* mt) override {
        HRESULT hr = CVideoTransformSkeleton::GetMediaType(position, mt);
        if (hr == S_OK && !Traits::kOutputSampleSizeIsFrameSize) {
            mt->lSampleSize = m_pInput->CurrentMediaType().lSampleSize;
        }
        return hr;
    }

    HRESULT Transform(IMediaSample* in, IMediaSample* out) override {
        LARGE_INTEGER start = {};
        QueryPerformanceCounter(&start);
        BYTE* src = nullptr;
        BYTE* dst = nullptr;
        HRESULT hr = in->GetPointer(&src);
        if (FAILED(hr)) return hr;
        hr = out->GetPointer(&dst);
        if (FAILED(hr)) return hr;
        const LONG outWidth = AbsLong(m_VihOut.bmiHeader.biWidth);
        const LONG outHeight = AbsLong(m_VihOut.bmiHeader.biHeight);
        {
            // The settings never change inside a frame.
            dshow::CAutoLock lock(&m_Lock);
            const FrameBytes need = Traits::Needs(*this);
            if (need.input > static_cast<int64_t>(in->GetActualDataLength())) {
                // A short frame from upstream is dropped; the stream goes on.
                TraceMessage(1, L"Bayer Filter: input sample of %d bytes is shorter than the frame (%lld)\n",
                             static_cast<int>(in->GetActualDataLength()), static_cast<long long>(need.input));
                return S_FALSE;
            }
            if (need.output > static_cast<int64_t>(out->GetSize())) {
                TraceMessage(1, L"Bayer Filter: output buffer of %d bytes is smaller than the frame (%lld)\n",
                             static_cast<int>(out->GetSize()), static_cast<long long>(need.output));
                return VFW_E_BUFFER_OVERFLOW;
            }
            hr = Traits::Convert(*this, src, dst);
        }
        if (FAILED(hr)) {
            TraceMessage(1, L"Conversion of Bayer to YUV Failed\n");
            return hr;
        }
        hr = FinishOutputSample(out, outHeight * outWidth * 2);
        LARGE_INTEGER end = {};
        QueryPerformanceCounter(&end);
        const double ticks = TicksPerMs();
        TraceMessage(ProcessingTimeTraceLevel(), L"Bayer Filter Processing Time: %lf milli sec\n",
                     ticks > 0 ? static_cast<double>(end.QuadPart - start.QuadPart) / ticks : 0.0);
        return hr;
    }

    Core& ImageCore() { return m_core; }
    const VIDEOINFOHEADER& InputFormat() const { return m_VihIn; }
    const VIDEOINFOHEADER& OutputFormat() const { return m_VihOut; }

protected:
    bool AcceptsSubtypePair(const GUID& in, const GUID& out) const override {
        return in == Traits::kInputSubtype && out == MEDIASUBTYPE_YUY2;
    }
    bool OutputFormatAt(int position, dshow::OutputFormat* format) const override {
        if (position != 0) return false;
        *format = {MEDIASUBTYPE_YUY2, 16, dshow::kFourccYuy2};
        return true;
    }
    LONG DefaultBufferCount() const override { return Traits::kDefaultBufferCount; }
    bool RefusesBufferSmallerThanInput() const override { return true; }
    void OnBuffersDecided(const ALLOCATOR_PROPERTIES&) override { Traits::OnBuffersDecided(*this); }

    Core m_core;
};

// Ordinal 3 of a DirectShow Bayer library: the record becomes the library's defaults through a
// temporary filter, which reads the current defaults on construction like any other.
template <class Filter>
void StoreDefaultsThroughTemporaryFilter(const BayerPropPageValue& value, int traceLevel, const wchar_t* what) {
    try {
        ComPtr<Filter> filter;
        filter.Attach(new Filter(nullptr));
        filter->SetPropPageValue(value);
    } catch (const std::exception& e) {
        TraceMessage(traceLevel, L"%ls%hs\n", what, e.what());
    }
}

}  // namespace ostrel::bayer
