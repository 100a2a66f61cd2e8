// What every filter library of the suite shares on top of the DirectShow layer: the video
// transform conventions (accepted types, offered output type, buffer negotiation, cached
// formats, per-sample output) with hooks for what differs per filter, and the registration data
// of a one-transform library. The DLL entry points live in dll/dll_entry.cpp, compiled into each
// library by ostrel_dshow_filter_dll().
#pragma once

#include <windows.h>
#include <dshow.h>

#include <cstddef>

#include "ostrel/trace.h"
#include "ostrel_dshow/class_factory.h"
#include "ostrel_dshow/transform_filter.h"
#include "ostrel_sdk/missing_declarations.h"

namespace ostrel::dshow {

// One output type a filter offers: subtype, pixel depth and compression of its header.
struct OutputFormat {
    GUID subtype;
    WORD bitCount;
    DWORD compression;
};

constexpr DWORD kFourccYuy2 = ostrel_sdk::MakeFourcc('Y', 'U', 'Y', '2');
constexpr DWORD kFourccUyvy = ostrel_sdk::MakeFourcc('U', 'Y', 'V', 'Y');

class CVideoTransformSkeleton : public CTransformFilter {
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
    static const VIDEOINFOHEADER* VideoHeader(const MediaType* mt) { return VideoInfoOf(mt); }
    static LONG AbsLong(LONG v) { return v < 0 ? -v : v; }
    // Sets the output's data length (never past its buffer) and marks it a sync point.
    HRESULT FinishOutputSample(IMediaSample* out, LONG length);
    // The input check most filters share: kindMatches (the filter's own major type and subtype
    // rule) and a full VIDEOINFOHEADER, then one of the pixel depths; refusals are traced with
    // the filter's prefix ("...CheckInputType: Invalid Media types" or "Invalid Image size").
    HRESULT CheckVideoInput(const MediaType* mt, bool kindMatches, WORD depth, WORD otherDepth, int traceLevel) const;
    // Both samples' buffers and the input's data length (0 when it claims less).
    static HRESULT SampleBuffers(IMediaSample* in, IMediaSample* out, BYTE** src, BYTE** dst, size_t* inLength);

    VIDEOINFOHEADER m_VihIn = {};
    VIDEOINFOHEADER m_VihOut = {};
    CCritSec m_Lock;  // the filter's own lock, for the state its custom interface sets
    const wchar_t* m_tracePrefix;
    // Level of the negotiation trace lines above (0: silent, as most filters keep them).
    int m_traceLevel = 0;
};

// The filter mapper data of a transform filter with one input and one output pin (each pin's
// types an array of REGPINTYPES): kPins and kFilter, for the library's class table.
#define OSTREL_DSHOW_TRANSFORM_SETUP(Clsid, Name, InputPinName, InputTypes, OutputPinName, OutputTypes)              \
    namespace {                                                                                                     \
    const ::ostrel::dshow::PinSetup kPins[] = {                                                                     \
        {InputPinName, false, false, false, false, InputTypes, sizeof(InputTypes) / sizeof(InputTypes[0])},         \
        {OutputPinName, false, true, false, false, OutputTypes, sizeof(OutputTypes) / sizeof(OutputTypes[0])},      \
    };                                                                                                              \
    const ::ostrel::dshow::FilterSetup kFilter = {&Clsid, Name, ::ostrel::dshow::kFilterMerit, kPins, 2};           \
    }

// The class table of a library holding that one transform filter and nothing else.
#define OSTREL_DSHOW_TRANSFORM_LIBRARY(Class, Clsid, Name, InputPinName, InputTypes, OutputPinName, OutputTypes)     \
    OSTREL_DSHOW_TRANSFORM_SETUP(Clsid, Name, InputPinName, InputTypes, OutputPinName, OutputTypes)                 \
    const ::ostrel::dshow::FactoryTemplate g_Templates[] = {{Name, &Clsid, Class::CreateInstance, nullptr, &kFilter}}; \
    const int g_cTemplates = 1;

}  // namespace ostrel::dshow
