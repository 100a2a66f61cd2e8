// Test-only stand-ins for platform filters Wine 8 lacks, registered under the system CLSIDs in a
// test prefix: Infinite Pin Tee, Color Space Converter and MJPEG Decompressor.
#pragma once

#include <windows.h>
#include <dshow.h>

#include "ostrel_dshow/base_filter.h"

namespace standins {

ostrel::dshow::CUnknown* CreateInfTee(IUnknown* outer, HRESULT* hr);
ostrel::dshow::CUnknown* CreateColourConverter(IUnknown* outer, HRESULT* hr);
ostrel::dshow::CUnknown* CreateMjpegDecompressor(IUnknown* outer, HRESULT* hr);

// The packed 4:2:2 layouts: byte offsets of Y0, U, Y1, V in each 4-byte pair.
struct Packed422 {
    int y0, u, y1, v;
};
constexpr Packed422 kYuy2Layout = {0, 1, 2, 3};
constexpr Packed422 kUyvyLayout = {1, 0, 3, 2};

}  // namespace standins
