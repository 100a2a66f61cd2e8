// Codes shared by every Bayer library: pixel orders, interpolation methods, the property codes of
// the settings interface, and the HRESULT values the cores and that interface answer with.
// Portable: the Windows code converts these to HRESULT where it talks COM.
#pragma once

#include <cstdint>

namespace ostrel::bayer {

// HRESULT values as plain 32-bit integers so that portable code needs no Windows header.
using Result = int32_t;
constexpr Result kOk = 0;
constexpr Result kFail = static_cast<Result>(0x80004005u);          // E_FAIL
constexpr Result kPointer = static_cast<Result>(0x80004003u);       // E_POINTER
constexpr Result kInvalidArg = static_cast<Result>(0x80070057u);    // E_INVALIDARG
constexpr Result kOutOfMemory = static_cast<Result>(0x8007000Eu);   // E_OUTOFMEMORY
constexpr Result kNotFound = static_cast<Result>(0x80070490u);      // HRESULT_FROM_WIN32(ERROR_NOT_FOUND)
constexpr Result kBufferNotSet = static_cast<Result>(0x80040264u);  // VFW_E_BUFFER_NOTSET
constexpr Result kTypeNotAccepted = static_cast<Result>(0x8004022Au);  // VFW_E_TYPE_NOT_ACCEPTED

// Thread last-error codes the cores set.
constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorCompressionDisabled = 769;  // ERROR_COMPRESSION_DISABLED

// Colours of each 2x2 block of the mosaic (top-left, top-right / bottom-left, bottom-right).
enum BayerPixelOrder : int32_t {
    BayerPixelOrder_GRBG = 0x10,
    BayerPixelOrder_RGGB = 0x20,
    BayerPixelOrder_BGGR = 0x30,
    BayerPixelOrder_GBRG = 0x40,
};

// Demosaic methods of the 8-bit core (same numbers as the matching property codes).
enum BayerInterpolationMethod : int32_t {
    BayerInterpolation_Bilinear = 0x101,
    BayerInterpolation_NearestNeighbour = 0x102,
    BayerInterpolation_AHD = 0x103,
};

// Property codes of the settings interface (Get, Put, GetRange).
enum BayerProcessProperty : int32_t {
    BayerProperty_PixelOrder = 0x100,
    BayerProperty_Bilinear = 0x101,
    BayerProperty_NearestNeighbour = 0x102,
    BayerProperty_AHD = 0x103,
    BayerProperty_ColorCorrection = 0x104,
    BayerProperty_Gamma = 0x105,
    BayerProperty_Contrast = 0x106,
    BayerProperty_BlackLevel = 0x107,
};

// Which library a core is built into. The DirectShow filters pass the output stride as a width
// in pixels; the Media Foundation transforms pass the output pitch in bytes (and mosaic8mf answers
// E_FAIL where mosaic8ds answers VFW_E_BUFFER_NOTSET).
enum class CoreBuild { DirectShow, Transform };

}  // namespace ostrel::bayer
