// The two factories the H.264 decoder reaches the graphics driver's video services through: the
// DXVA2 device manager (and through it the decoder service and the video decoder) and the
// DXVA-HD device. They default to the system's; a test program substitutes its own by
// exporting `MfgrabDecoderSeams` (a function returning a filled DecoderSeams record), which the
// decoder asks its host executable for at every initialisation. A product host exports no such
// function. The Direct3D 9Ex device itself is always the system's.
#pragma once

#include <windows.h>
#include <d3d9.h>
#include <dxva2api.h>
#include <dxvahd.h>

namespace mfgrab {

struct DecoderSeams {
    HRESULT(WINAPI* createDeviceManager)(UINT* resetToken, IDirect3DDeviceManager9** manager);
    // E_NOTIMPL where the system has no DXVA-HD.
    HRESULT(WINAPI* createDxvaHdDevice)(IDirect3DDevice9Ex* device, const DXVAHD_CONTENT_DESC* content,
                                        DXVAHD_DEVICE_USAGE usage, PDXVAHDSW_Plugin plugin,
                                        IDXVAHD_Device** hdDevice);
};

// The seams in force: the host executable's, else the system's.
DecoderSeams CurrentDecoderSeams();

typedef const DecoderSeams* (*DecoderSeamsProvider)();
constexpr const char kDecoderSeamsProviderName[] = "MfgrabDecoderSeams";

}  // namespace mfgrab
