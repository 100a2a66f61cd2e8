// The sample grabber the capture engine puts on every still pin and in some preview branches:
// a DirectShow filter that passes each sample on unchanged and hands it, on the streaming
// thread, to the host's callback. camgrabds.dll serves it; the program creates it by CLSID.
#pragma once

#include <windows.h>
#include <strmif.h>

// {2A5169E9-2FAB-422A-936A-059834169B86}
constexpr CLSID CLSID_CameraGrabber = {0x2A5169E9, 0x2FAB, 0x422A, {0x93, 0x6A, 0x05, 0x98, 0x34, 0x16, 0x9B, 0x86}};
// {23870779-F618-4EE7-AC5D-97E593A7A74E}
constexpr IID IID_ICameraGrabber = {0x23870779, 0xF618, 0x4EE7, {0xAC, 0x5D, 0x97, 0xE5, 0x93, 0xA7, 0xA7, 0x4E}};

// Called once per sample on the streaming thread (cdecl); the sample is only borrowed.
typedef int (*CameraGrabberCallback)(IMediaSample* sample);

// Method order is part of the contract with the hosts that call through the vtable.
MIDL_INTERFACE("23870779-F618-4EE7-AC5D-97E593A7A74E")
ICameraGrabber : public IUnknown {
    // The input types the filter accepts: null (the default) accepts any video type; otherwise
    // major type and, when not GUID_NULL, subtype and format type must match.
    virtual HRESULT STDMETHODCALLTYPE SetAcceptedMediaType(const AM_MEDIA_TYPE* type) = 0;
    // Fills type with the connected input type (its format block from CoTaskMemAlloc, the
    // caller's to free); VFW_E_NOT_CONNECTED while unconnected.
    virtual HRESULT STDMETHODCALLTYPE GetConnectedMediaType(AM_MEDIA_TYPE* type) = 0;
    // Registers the callback (null removes it); the hosts always pass mode 1.
    virtual HRESULT STDMETHODCALLTYPE SetCallback(CameraGrabberCallback callback, int mode) = 0;
};
#ifdef __CRT_UUID_DECL
__CRT_UUID_DECL(ICameraGrabber, 0x23870779, 0xf618, 0x4ee7, 0xac, 0x5d, 0x97, 0xe5, 0x93, 0xa7, 0xa7, 0x4e)
#endif
