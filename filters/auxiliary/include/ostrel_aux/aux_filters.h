// Class IDs and custom interfaces of the auxiliary filters, for the filters themselves and for
// the programs that create them by CLSID.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include "ostrel/shared_types.h"

namespace ostrel::aux {

// {F76AEBBB-EA47-4E20-BFBC-3D0DAEEAC64A} irsplitds
constexpr CLSID CLSID_IRSplitFilter = {0xF76AEBBB, 0xEA47, 0x4E20, {0xBF, 0xBC, 0x3D, 0x0D, 0xAE, 0xEA, 0xC6, 0x4A}};
// {71B32E5F-A88A-4E82-828D-F098135E3658} weaveds
constexpr CLSID CLSID_DeinterlacerFilter = {0x71B32E5F, 0xA88A, 0x4E82, {0x82, 0x8D, 0xF0, 0x98, 0x13, 0x5E, 0x36, 0x58}};
// {C0F83102-0317-43E1-AF52-480ED9F1188A} dualds
constexpr CLSID CLSID_StereoFilter = {0xC0F83102, 0x0317, 0x43E1, {0xAF, 0x52, 0x48, 0x0E, 0xD9, 0xF1, 0x18, 0x8A}};
// {9B5D5686-DDED-4D80-AD8F-B5023C18E102} irviewds
constexpr CLSID CLSID_IRViewFilter = {0x9B5D5686, 0xDDED, 0x4D80, {0xAD, 0x8F, 0xB5, 0x02, 0x3C, 0x18, 0xE1, 0x02}};
// {5917AC17-581E-428F-BC08-5911B32AE105} rgbviewds
constexpr CLSID CLSID_RGBViewFilter = {0x5917AC17, 0x581E, 0x428F, {0xBC, 0x08, 0x59, 0x11, 0xB3, 0x2A, 0xE1, 0x05}};
// {D855CAA3-0DA4-4EF2-8099-FAC83B70D9C4} mono8ds
constexpr CLSID CLSID_Gray8Filter = {0xD855CAA3, 0x0DA4, 0x4EF2, {0x80, 0x99, 0xFA, 0xC8, 0x3B, 0x70, 0xD9, 0xC4}};
// {80F7E0FC-AF29-4173-8B62-FCFFD562DC57} mono16ds
constexpr CLSID CLSID_Gray16Filter = {0x80F7E0FC, 0xAF29, 0x4173, {0x8B, 0x62, 0xFC, 0xFF, 0xD5, 0x62, 0xDC, 0x57}};
// {4234B74C-9A80-424D-A45D-BDE8AB08DC21} avgrabds
constexpr CLSID CLSID_FFMPEGGrabberFilter = {0x4234B74C, 0x9A80, 0x424D, {0xA4, 0x5D, 0xBD, 0xE8, 0xAB, 0x08, 0xDC, 0x21}};

// {8203C87A-A020-45A3-8F9A-B221AA719E58}: irsplitds' IR mode and irviewds' resolution
// interface share this IID (with different methods).
constexpr IID IID_CustomIRModeControl = {0x8203C87A, 0xA020, 0x45A3, {0x8F, 0x9A, 0xB2, 0x21, 0xAA, 0x71, 0x9E, 0x58}};
constexpr IID IID_IRModeControlWulfenite = IID_CustomIRModeControl;
// {8203C87A-A020-45A3-8F9A-B221AA719E59}
constexpr IID IID_RGBModeControlWulfenite = {0x8203C87A, 0xA020, 0x45A3, {0x8F, 0x9A, 0xB2, 0x21, 0xAA, 0x71, 0x9E, 0x59}};
// {19169E25-1D81-48A1-BA96-ED4B4C711E00} avgrabds' control interface
constexpr IID IID_FFMPEGGrabberControl = {0x19169E25, 0x1D81, 0x48A1, {0xBA, 0x96, 0xED, 0x4B, 0x4C, 0x71, 0x1E, 0x00}};

}  // namespace ostrel::aux

struct CustomIRModeControl : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetIRMode(BYTE mode) = 0;
};

struct IRModeControlWulfenite : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetCurrentResolution(int width, int height) = 0;
};

struct RGBModeControlWulfenite : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetCurrentResolution(int width, int height) = 0;
};

// avgrabds: every compressed sample goes to the host's callback (the H.264 recording) before it
// is decoded for the preview. Plain virtual methods after IUnknown's, in this order.
struct FFMPEGGrabberControl : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetCurrentBuffer(int* length, BYTE* destination) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCallBack(FFMPEGGrabberCallBack callback) = 0;
    virtual HRESULT STDMETHODCALLTYPE InitializePreviewForavgrabds(HWND window, GUID subtype, int width,
                                                                  int height) = 0;
    virtual void STDMETHODCALLTYPE CreateRenderingThread() = 0;
    virtual void STDMETHODCALLTYPE StopRenderingThread() = 0;
};

// The interface IDs for __uuidof, through which the COM object base answers QueryInterface.
#ifdef __CRT_UUID_DECL
__CRT_UUID_DECL(CustomIRModeControl, 0x8203c87a, 0xa020, 0x45a3, 0x8f, 0x9a, 0xb2, 0x21, 0xaa, 0x71, 0x9e, 0x58)
__CRT_UUID_DECL(IRModeControlWulfenite, 0x8203c87a, 0xa020, 0x45a3, 0x8f, 0x9a, 0xb2, 0x21, 0xaa, 0x71, 0x9e, 0x58)
__CRT_UUID_DECL(RGBModeControlWulfenite, 0x8203c87a, 0xa020, 0x45a3, 0x8f, 0x9a, 0xb2, 0x21, 0xaa, 0x71, 0x9e, 0x59)
__CRT_UUID_DECL(FFMPEGGrabberControl, 0x19169e25, 0x1d81, 0x48a1, 0xba, 0x96, 0xed, 0x4b, 0x4c, 0x71, 0x1e, 0x00)
#endif
