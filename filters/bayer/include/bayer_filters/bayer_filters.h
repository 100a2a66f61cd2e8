// What the Bayer libraries offer their callers: class IDs, the settings interface of a running
// DirectShow Bayer filter, and the types of the ordinal exports (all stdcall).
#pragma once

#include <windows.h>
#include <unknwn.h>

#include "ostrel/shared_types.h"

namespace ostrel::bayer {

// {05BF98E5-D3B8-47BE-A2C7-03F4D59165EE} mosaic8ds' filter
constexpr CLSID CLSID_BayerFilter = {0x05BF98E5, 0xD3B8, 0x47BE, {0xA2, 0xC7, 0x03, 0xF4, 0xD5, 0x91, 0x65, 0xEE}};
// {AAB2830B-56DF-48A9-A933-5F99EE7FC491} mosaic10ds' filter
constexpr CLSID CLSID_10BitBayerFilter = {0xAAB2830B, 0x56DF, 0x48A9, {0xA9, 0x33, 0x5F, 0x99, 0xEE, 0x7F, 0xC4, 0x91}};
// {2A8E17D9-5F21-4528-BE3F-64E82ED2FF2C} mosaic8ds' property page
constexpr CLSID CLSID_BayerPropertyPage = {0x2A8E17D9, 0x5F21, 0x4528, {0xBE, 0x3F, 0x64, 0xE8, 0x2E, 0xD2, 0xFF, 0x2C}};
// {E7E6651C-A7F7-455B-B4EF-3B2BF889FC13} mosaic10ds' property page
constexpr CLSID CLSID_10BitBayerPropertyPage = {0xE7E6651C, 0xA7F7, 0x455B, {0xB4, 0xEF, 0x3B, 0x2B, 0xF8, 0x89, 0xFC, 0x13}};
// {0BA08ACC-2321-4942-941B-038A98E270DD} mosaic8mf's transform
constexpr CLSID CLSID_mosaic8mf = {0x0BA08ACC, 0x2321, 0x4942, {0x94, 0x1B, 0x03, 0x8A, 0x98, 0xE2, 0x70, 0xDD}};
// {2098073E-59BF-4A37-801F-4359FBE16FF4} mosaic10mf's transform
constexpr CLSID CLSID_mosaic10mf = {0x2098073E, 0x59BF, 0x4A37, {0x80, 0x1F, 0x43, 0x59, 0xFB, 0xE1, 0x6F, 0xF4}};
// {B83B2BFB-49DA-4D53-AA72-1F286DCB36DD}
constexpr IID IID_IBayerProcess = {0xB83B2BFB, 0x49DA, 0x4D53, {0xAA, 0x72, 0x1F, 0x28, 0x6D, 0xCB, 0x36, 0xDD}};

// An object a library hands out outside COM (a property page, a transform): its first virtual
// function is its destructor, so the caller ends it with `delete`, which runs the library's own
// deleting destructor and frees the memory in the library that allocated it.
class BayerLibraryObject {
public:
    virtual ~BayerLibraryObject() = default;
};

// Ordinal 1 of mosaic8ds, mosaic10ds and mosaic8mf.
typedef BayerLibraryObject*(WINAPI* GetClassObjectFn)(HRESULT* result);
// Ordinal 2 of mosaic8ds and mosaic10ds.
typedef BayerPropertyPageCB(WINAPI* RegisterBayerPropertyPageCBFn)(BayerPropertyPageCB callback);
typedef Bayer10BitPropertyPageCB(WINAPI* Register10BitBayerPropertyPageCBFn)(Bayer10BitPropertyPageCB callback);
// Ordinal 3 of the DirectShow libraries, 2 of mosaic8mf, 1 of mosaic10mf.
typedef void(WINAPI* SetBayerDefaultsFn)(BayerPropPageValue value);

}  // namespace ostrel::bayer

// The settings interface of a running DirectShow Bayer filter. Property codes, values and flags
// are those of bayer_core/bayer_codes.h.
struct IBayerProcess : public IUnknown {
    // Stores the record as the library's defaults for filters created later.
    virtual HRESULT STDMETHODCALLTYPE SetPropPageValue(BayerPropPageValue value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Get(long code, long* value, long* flag) = 0;
    virtual HRESULT STDMETHODCALLTYPE Put(long code, long value, long flag) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRange(long code, long* min, long* max, long* step, long* defaultValue,
                                               long* flags) = 0;
    // The address of the filter's own nine-float matrix; write it, then put_ColorCorrectionMatrix.
    virtual HRESULT STDMETHODCALLTYPE get_ColorCorrectionMatrix(float** matrix) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ColorCorrectionMatrix(float* matrix) = 0;
};

#ifdef __CRT_UUID_DECL
__CRT_UUID_DECL(IBayerProcess, 0xb83b2bfb, 0x49da, 0x4d53, 0xaa, 0x72, 0x1f, 0x28, 0x6d, 0xcb, 0x36, 0xdd)
#endif
