// Windows declarations that mingw-w64 does not provide. Kept here, once, for every module.
#pragma once

#include <windows.h>
#include <unknwn.h>
#include <ks.h>  // KSTOPOLOGY_CONNECTION

// Kernel-streaming topology of a filter (ks.h/vidcap.h in the SDK).
#ifndef __IKsTopologyInfo_INTERFACE_DEFINED__
#define __IKsTopologyInfo_INTERFACE_DEFINED__
// {720D4AC0-7533-11D0-A5D6-28DB04C10000}
MIDL_INTERFACE("720D4AC0-7533-11D0-A5D6-28DB04C10000")
IKsTopologyInfo : public IUnknown {
public:
    virtual HRESULT STDMETHODCALLTYPE get_NumCategories(DWORD* pdwNumCategories) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Category(DWORD dwIndex, GUID* pCategory) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NumConnections(DWORD* pdwNumConnections) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ConnectionInfo(DWORD dwIndex, KSTOPOLOGY_CONNECTION* pConnectionInfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NodeName(DWORD dwNodeId, WCHAR* pwchNodeName, DWORD dwBufSize,
                                                   DWORD* pdwNameLen) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NumNodes(DWORD* pdwNumNodes) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NodeType(DWORD dwNodeId, GUID* pNodeType) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateNodeInstance(DWORD dwNodeId, REFIID iid, void** ppvObject) = 0;
};
#ifdef __CRT_UUID_DECL
// Makes __uuidof(IKsTopologyInfo) work under mingw. The same GUID stands in the MIDL_INTERFACE
// string above and in IID_IKsTopologyInfo below, and the three must stay equal, or a query by one
// form would ask for a different interface than a query by another.
__CRT_UUID_DECL(IKsTopologyInfo, 0x720d4ac0, 0x7533, 0x11d0, 0xa5, 0xd6, 0x28, 0xdb, 0x04, 0xc1, 0x00, 0x00)
#endif
#endif

// The renderer quality interface (amvideo.h) has its IID but no __uuidof binding in mingw-w64.
struct IQualProp;
#ifdef __CRT_UUID_DECL
// The binding needs only the type's name, so the forward declaration is enough here; calling the
// interface's methods still needs its full definition.
__CRT_UUID_DECL(IQualProp, 0x1bd0ecb0, 0xf8e2, 0x11ce, 0xaa, 0xc6, 0x00, 0x20, 0xaf, 0x0b, 0x99, 0xa3)
#endif

namespace ostrel_sdk {

// {720D4AC0-7533-11D0-A5D6-28DB04C10000}
constexpr GUID IID_IKsTopologyInfo = {0x720D4AC0, 0x7533, 0x11D0, {0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00}};
// {941C7AC0-C559-11D0-8A2B-00A0C9255AC1}
constexpr GUID KSNODETYPE_DEV_SPECIFIC = {0x941C7AC0, 0xC559, 0x11D0, {0x8A, 0x2B, 0x00, 0xA0, 0xC9, 0x25, 0x5A, 0xC1}};

// Four-character-code video subtypes: {XXXXXXXX-0000-0010-8000-00AA00389B71}.
constexpr GUID FourccSubtype(DWORD fourcc) {
    // The code fills the first GUID field and the rest is fixed. 'Y16 ' packs to 0x20363159,
    // giving {20363159-0000-0010-8000-00AA00389B71}.
    return GUID{fourcc, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}
// Packs with the first character in the lowest byte, so on a little-endian machine the code's
// bytes lie in memory in reading order.
constexpr DWORD MakeFourcc(char a, char b, char c, char d) {
    // Each char passes through unsigned char first: where char is signed, a value of 0x80 or more
    // would otherwise sign-extend and set all the bits above its own byte.
    return static_cast<DWORD>(static_cast<unsigned char>(a)) | (static_cast<DWORD>(static_cast<unsigned char>(b)) << 8) |
           (static_cast<DWORD>(static_cast<unsigned char>(c)) << 16) | (static_cast<DWORD>(static_cast<unsigned char>(d)) << 24);
}
// Short names are padded with spaces, not zeros. 'Y8  ' packs to 0x20203859, and zero padding
// would make a different GUID that no longer compares equal.
constexpr GUID MEDIASUBTYPE_Y8 = FourccSubtype(MakeFourcc('Y', '8', ' ', ' '));
constexpr GUID MEDIASUBTYPE_BY8 = FourccSubtype(MakeFourcc('B', 'Y', '8', ' '));
constexpr GUID MEDIASUBTYPE_Y16 = FourccSubtype(MakeFourcc('Y', '1', '6', ' '));
constexpr GUID MEDIASUBTYPE_Y12 = FourccSubtype(MakeFourcc('Y', '1', '2', ' '));

// Renderer CLSIDs that mingw's uuid library does not define.
// {FA10746C-9B63-4B6C-BC49-FC300EA5F256}
constexpr GUID CLSID_EnhancedVideoRenderer = {0xFA10746C, 0x9B63, 0x4B6C, {0xBC, 0x49, 0xFC, 0x30, 0x0E, 0xA5, 0xF2, 0x56}};
// {C1F400A4-3F08-11D3-9F0B-006008039E37}
constexpr GUID CLSID_NullRenderer = {0xC1F400A4, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};
// {C1F400A0-3F08-11D3-9F0B-006008039E37}: the system's sample grabber.
constexpr GUID CLSID_SampleGrabber = {0xC1F400A0, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};

}  // namespace ostrel_sdk

#ifndef ERROR_COMPRESSION_DISABLED
// Defined only if the headers included so far have not done so, so a value they give wins.
#define ERROR_COMPRESSION_DISABLED 769L
#endif
