// Test-only stand-ins for platform filters Wine 8 lacks (or cannot run), registered under the
// system CLSIDs in a test prefix: Infinite Pin Tee, Smart Tee, Color Space Converter, MJPEG Decompressor, the
// enhanced video renderer and the Video Mixing Renderer; and pass-through stand-ins for the outside filters the per-camera
// graphs use (IR-separation filter, Garnet colour filter, mono12ds, the 16-bit grey RAW10
// filter, the general decoder), under their class IDs.
#pragma once

#include <windows.h>
#include <dshow.h>

#include "ostrel_dshow/base_filter.h"
#include "ostrel_dshow/media_type.h"

namespace standins {

ostrel::dshow::CUnknown* CreateInfTee(IUnknown* outer, HRESULT* hr);
ostrel::dshow::CUnknown* CreateSmartTee(IUnknown* outer, HRESULT* hr);
ostrel::dshow::CUnknown* CreateColourConverter(IUnknown* outer, HRESULT* hr);
ostrel::dshow::CUnknown* CreateMjpegDecompressor(IUnknown* outer, HRESULT* hr);
ostrel::dshow::CUnknown* CreateVideoRenderer(IUnknown* outer, HRESULT* hr);
ostrel::dshow::CUnknown* CreateMixingRenderer(IUnknown* outer, HRESULT* hr);
ostrel::dshow::CUnknown* CreateGeneralDecoder(IUnknown* outer, HRESULT* hr);
ostrel::dshow::CUnknown* CreateIRSeparationFilter(IUnknown* outer, HRESULT* hr);
ostrel::dshow::CUnknown* CreateGarnetColourFilter(IUnknown* outer, HRESULT* hr);
ostrel::dshow::CUnknown* CreateGray12Filter(IUnknown* outer, HRESULT* hr);
ostrel::dshow::CUnknown* CreateGray16Raw10Filter(IUnknown* outer, HRESULT* hr);

// The packed 4:2:2 layouts: byte offsets of Y0, U, Y1, V in each 4-byte pair.
struct Packed422 {
    int y0, u, y1, v;
};
constexpr Packed422 kYuy2Layout = {0, 1, 2, 3};
constexpr Packed422 kUyvyLayout = {1, 0, 3, 2};

// Whether two video types describe frames of the same width and height (either row order).
bool SameFrameSize(const ostrel::dshow::MediaType* in, const ostrel::dshow::MediaType* out);
// An output that hands on the upstream samples themselves: downstream is told the input's
// allocator, read-only.
HRESULT DecideUpstreamAllocator(ostrel::dshow::CBaseInputPin* input, IMemInputPin* pin, IMemAllocator** allocator);
// At least one buffer of the output type's image size.
HRESULT SizeBuffersForImage(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* props,
                            const ostrel::dshow::MediaType& outputType);

}  // namespace standins
