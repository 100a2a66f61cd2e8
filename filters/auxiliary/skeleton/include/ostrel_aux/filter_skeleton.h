// What every filter library of the suite shares on top of the DirectShow layer: the video
// transform conventions (accepted types, offered output type, buffer negotiation, cached
// formats, per-sample output) with hooks for what differs per filter, and the registration data
// helpers. The DLL entry points live in dll_entry.cpp, compiled into each library.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <cstdint>

#include "ostrel/trace.h"
#include "ostrel_dshow/class_factory.h"
#include "ostrel_dshow/transform_filter.h"
#include "ostrel_sdk/missing_declarations.h"

namespace ostrel::aux {

using dshow::MediaType;

// One output type a filter offers: subtype, pixel depth and compression of its header.
struct OutputFormat {
    GUID subtype;
    WORD bitCount;
    DWORD compression;
};

constexpr DWORD kFourccYuy2 = ostrel_sdk::MakeFourcc('Y', 'U', 'Y', '2');
constexpr DWORD kFourccUyvy = ostrel_sdk::MakeFourcc('U', 'Y', 'V', 'Y');

// The grey filters' helper: the last input frame size Transform saw.
struct GrayFrameInfo {
    int32_t width = 0;
    int32_t height = 0;
    int32_t reserved = 0;
};

class CVideoTransformSkeleton : public dshow::CTransformFilter {
public:
    // tracePrefix starts the filter's negotiation trace lines ("CGrayScaleFilter::" or "").
    CVideoTransformSkeleton(const wchar_t* name, IUnknown* outer, REFCLSID clsid, const wchar_t* tracePrefix);
    ~CVideoTransformSkeleton() override;

    HRESULT CheckTransform(const MediaType* in, const MediaType* out) override;
    HRESULT GetMediaType(int position, MediaType* mt) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* props) override;
    HRESULT SetMediaType(PIN_DIRECTION direction, MediaType* mt) override;

    const VIDEOINFOHEADER& CachedInput() const { return m_VihIn; }
    const VIDEOINFOHEADER& CachedOutput() const { return m_VihOut; }

protected:
    // ---- per filter ----
    virtual bool AcceptsSubtypePair(const GUID& in, const GUID& out) const = 0;
    // The output type at position (0 first); false past the last.
    virtual bool OutputFormatAt(int position, OutputFormat* format) const = 0;
    // Further changes to an offered output header (sizes, sign of the height).
    virtual void CompleteOutputType(int, VIDEOINFOHEADER*) {}
    // Bytes of one output buffer for the output connection type.
    virtual LONG BufferSize(const MediaType& outputType) const;
    virtual LONG DefaultBufferCount() const { return 1; }
    virtual bool RefusesBufferSmallerThanInput() const { return false; }
    virtual void OnBuffersDecided(const ALLOCATOR_PROPERTIES&) {}

    // ---- helpers ----
    // The header of a type when its format type is FORMAT_VideoInfo and the block holds one.
    static const VIDEOINFOHEADER* VideoHeader(const MediaType* mt) { return dshow::VideoInfoOf(mt); }
    static LONG AbsLong(LONG v) { return v < 0 ? -v : v; }
    // Sets the output's data length (never past its buffer) and marks it a sync point.
    HRESULT FinishOutputSample(IMediaSample* out, LONG length);
    // The input check most filters share: kindMatches (the filter's own major type and subtype
    // rule) and a full VIDEOINFOHEADER, then one of the pixel depths; refusals are traced with
    // the filter's prefix ("...CheckInputType: Invalid Media types" or "Invalid Image size").
    HRESULT CheckVideoInput(const MediaType* mt, bool kindMatches, WORD depth, WORD otherDepth, int traceLevel) const;
    // Both samples' buffers and the input's data length (0 when it claims less).
    static HRESULT SampleBuffers(IMediaSample* in, IMediaSample* out, BYTE** src, BYTE** dst, size_t* inLength);
    // The grey filters' Transform: rows of grey pixels through kernel into YUY2 rows of the
    // output width, when the output is YUY2; the frame size goes into info.
    typedef size_t (*GreyKernel)(const uint8_t* src, size_t srcLength, int width, int rows, uint8_t* dst,
                                 size_t dstLength, size_t dstStride);
    HRESULT TransformGreyToYuy2(IMediaSample* in, IMediaSample* out, GreyKernel kernel, const wchar_t* yuvTrace,
                                const wchar_t* otherTrace, GrayFrameInfo* info);

    VIDEOINFOHEADER m_VihIn = {};
    VIDEOINFOHEADER m_VihOut = {};
    dshow::CCritSec m_Lock;  // the filter's own lock, for the state its custom interface sets
    const wchar_t* m_tracePrefix;
    // Level of the negotiation trace lines above (0: silent, as most filters keep them).
    int m_traceLevel = 0;
};

// The class table and filter mapper data of a library holding one transform filter with one
// input and one output pin (each pin's types an array of REGPINTYPES).
#define OSTREL_AUX_FILTER_LIBRARY(Class, Clsid, Name, InputPinName, InputTypes, OutputPinName, OutputTypes)        \
    namespace {                                                                                                     \
    const ::ostrel::dshow::PinSetup kPins[] = {                                                                     \
        {InputPinName, false, false, false, false, InputTypes, sizeof(InputTypes) / sizeof(InputTypes[0])},         \
        {OutputPinName, false, true, false, false, OutputTypes, sizeof(OutputTypes) / sizeof(OutputTypes[0])},      \
    };                                                                                                              \
    const ::ostrel::dshow::FilterSetup kFilter = {&Clsid, Name, ::ostrel::dshow::kFilterMerit, kPins, 2};           \
    }                                                                                                               \
    const ::ostrel::dshow::FactoryTemplate g_Templates[] = {{Name, &Clsid, Class::CreateInstance, nullptr, &kFilter}}; \
    const int g_cTemplates = 1;

}  // namespace ostrel::aux
