// Media Foundation declarations that mingw-w64 shows only to Windows 8 targets. The product
// targets Windows 7 but activates capture sources through this interface where it exists.
#pragma once

#include <windows.h>
#include <mfidl.h>

#ifndef __IMFMediaSourceEx_INTERFACE_DEFINED__
#define __IMFMediaSourceEx_INTERFACE_DEFINED__
// {3C9B2EB9-86D5-4514-A394-F56664F9F0D8}
MIDL_INTERFACE("3c9b2eb9-86d5-4514-a394-f56664f9f0d8")
IMFMediaSourceEx : public IMFMediaSource {
public:
    virtual HRESULT STDMETHODCALLTYPE GetSourceAttributes(IMFAttributes** attributes) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetStreamAttributes(DWORD streamIdentifier, IMFAttributes** attributes) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetD3DManager(IUnknown* manager) = 0;
};
#ifdef __CRT_UUID_DECL
__CRT_UUID_DECL(IMFMediaSourceEx, 0x3c9b2eb9, 0x86d5, 0x4514, 0xa3, 0x94, 0xf5, 0x66, 0x64, 0xf9, 0xf0, 0xd8)
#endif
#endif

namespace ostrel_sdk {
// {3C9B2EB9-86D5-4514-A394-F56664F9F0D8}
constexpr GUID IID_IMFMediaSourceEx = {0x3C9B2EB9, 0x86D5, 0x4514, {0xA3, 0x94, 0xF5, 0x66, 0x64, 0xF9, 0xF0, 0xD8}};
// {9C27891A-ED7A-40E1-88E8-B22727A024EE}: the attribute that asks a transform for low latency.
constexpr GUID MF_LOW_LATENCY = {0x9C27891A, 0xED7A, 0x40E1, {0x88, 0xE8, 0xB2, 0x27, 0x27, 0xA0, 0x24, 0xEE}};
}  // namespace ostrel_sdk
