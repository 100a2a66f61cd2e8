/*
 * Manages the memory behind AM_MEDIA_TYPE: the format block from the COM task allocator and the
 * reference in pUnk. The free functions copy and release these contents for plain structures that
 * cross COM calls, and MediaType applies the same rules as a class that owns one structure. Its
 * copies go through Set and CopyMediaTypeContents, and its destructor through
 * FreeMediaTypeContents. VideoInfoOf checks a type before its format block is read as a video
 * header.
 */
#include "ostrel_dshow/media_type.h"

#include <cstring>
#include <utility>

namespace ostrel::dshow {

// Frees what the structure points to, not the structure itself. The fields are cleared, so a
// second call does nothing.
void FreeMediaTypeContents(AM_MEDIA_TYPE& mt) {
    if (mt.pbFormat) {
        CoTaskMemFree(mt.pbFormat);
        mt.pbFormat = nullptr;
    }
    mt.cbFormat = 0;
    if (mt.pUnk) {
        mt.pUnk->Release();
        mt.pUnk = nullptr;
    }
}

// Whatever dst held is overwritten without being freed, so it must own nothing on entry; it may be
// uninitialized.
HRESULT CopyMediaTypeContents(AM_MEDIA_TYPE* dst, const AM_MEDIA_TYPE& src) {
    *dst = src;
    dst->pbFormat = nullptr;
    dst->cbFormat = 0;
    if (src.cbFormat && src.pbFormat) {
        dst->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(src.cbFormat));
        if (!dst->pbFormat) {
            // No reference has been added yet, so the pointer is dropped to keep a later free from
            // releasing the source's.
            dst->pUnk = nullptr;
            return E_OUTOFMEMORY;
        }
        std::memcpy(dst->pbFormat, src.pbFormat, src.cbFormat);
        dst->cbFormat = src.cbFormat;
    }
    if (dst->pUnk) dst->pUnk->AddRef();
    return S_OK;
}

AM_MEDIA_TYPE* CreateTaskMemMediaType(const AM_MEDIA_TYPE& src) {
    auto* mt = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
    if (!mt) return nullptr;
    if (FAILED(CopyMediaTypeContents(mt, src))) {
        CoTaskMemFree(mt);
        return nullptr;
    }
    return mt;
}

void DeleteTaskMemMediaType(AM_MEDIA_TYPE* mt) {
    if (!mt) return;
    FreeMediaTypeContents(*mt);
    CoTaskMemFree(mt);
}

MediaType::MediaType() : AM_MEDIA_TYPE{} {
    bFixedSizeSamples = TRUE;
    lSampleSize = 1;
}

// Set frees the old contents, so the base must start out zeroed. If the copy fails, the type stays
// zeroed.
MediaType::MediaType(const AM_MEDIA_TYPE& src) : AM_MEDIA_TYPE{} { Set(src); }
MediaType::MediaType(const MediaType& src) : AM_MEDIA_TYPE{} { Set(src); }

MediaType::MediaType(MediaType&& src) noexcept : AM_MEDIA_TYPE(static_cast<AM_MEDIA_TYPE&>(src)) {
    // The source gives up its block and its reference, or both destructors would free them.
    src.pbFormat = nullptr;
    src.cbFormat = 0;
    src.pUnk = nullptr;
}

MediaType& MediaType::operator=(const MediaType& src) {
    if (this != &src) Set(src);
    return *this;
}

MediaType& MediaType::operator=(const AM_MEDIA_TYPE& src) {
    if (this != &src) Set(src);
    return *this;
}

MediaType& MediaType::operator=(MediaType&& src) noexcept {
    if (this != &src) {
        FreeMediaTypeContents(*this);
        static_cast<AM_MEDIA_TYPE&>(*this) = src;
        src.pbFormat = nullptr;
        src.cbFormat = 0;
        src.pUnk = nullptr;
    }
    return *this;
}

MediaType::~MediaType() { FreeMediaTypeContents(*this); }

HRESULT MediaType::Set(const AM_MEDIA_TYPE& src) {
    if (&src == this) return S_OK;
    // The copy goes into a local first, so a failed allocation leaves the old value intact.
    AM_MEDIA_TYPE copy;
    HRESULT hr = CopyMediaTypeContents(&copy, src);
    if (FAILED(hr)) return hr;
    FreeMediaTypeContents(*this);
    static_cast<AM_MEDIA_TYPE&>(*this) = copy;
    return S_OK;
}

void MediaType::Clear() {
    FreeMediaTypeContents(*this);
    static_cast<AM_MEDIA_TYPE&>(*this) = AM_MEDIA_TYPE{};
    bFixedSizeSamples = TRUE;
    lSampleSize = 1;
}

// Null comes back for cb = 0, which drops the format, and for a failed allocation, which keeps the
// old block; callers tell the two apart by cb.
BYTE* MediaType::AllocFormat(ULONG cb) {
    BYTE* block = cb ? static_cast<BYTE*>(CoTaskMemAlloc(cb)) : nullptr;
    if (cb && !block) return nullptr;
    if (block) std::memset(block, 0, cb);
    if (pbFormat) CoTaskMemFree(pbFormat);
    pbFormat = block;
    cbFormat = cb;
    return block;
}

// The data must not lie in the current format block, which AllocFormat frees before the copy.
HRESULT MediaType::SetFormat(const void* data, ULONG cb) {
    BYTE* block = AllocFormat(cb);
    if (cb && !block) return E_OUTOFMEMORY;
    if (cb) std::memcpy(block, data, cb);
    return S_OK;
}

bool MediaType::IsPartiallySpecified() const {
    return majortype == GUID_NULL || subtype == GUID_NULL || formattype == GUID_NULL;
}

// GUID_NULL in partial matches anything. If partial names only a major type, subtype and format
// are ignored; the format blocks are compared only when it names a format type.
bool MediaType::MatchesPartial(const AM_MEDIA_TYPE& partial) const {
    if (partial.majortype != GUID_NULL && partial.majortype != majortype) return false;
    if (partial.subtype != GUID_NULL && partial.subtype != subtype) return false;
    if (partial.formattype != GUID_NULL) {
        if (partial.formattype != formattype) return false;
        if (partial.cbFormat != cbFormat) return false;
        if (cbFormat && std::memcmp(partial.pbFormat, pbFormat, cbFormat) != 0) return false;
    }
    return true;
}

// Sample size, flags and pUnk play no part in equality.
bool MediaType::operator==(const AM_MEDIA_TYPE& o) const {
    if (majortype != o.majortype || subtype != o.subtype || formattype != o.formattype) return false;
    if (cbFormat != o.cbFormat) return false;
    return cbFormat == 0 || std::memcmp(pbFormat, o.pbFormat, cbFormat) == 0;
}

const VIDEOINFOHEADER* VideoInfoOf(const AM_MEDIA_TYPE* mt) {
    if (!mt || mt->formattype != FORMAT_VideoInfo || !mt->pbFormat || mt->cbFormat < sizeof(VIDEOINFOHEADER)) {
        return nullptr;
    }
    return reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat);
}

VIDEOINFOHEADER* MediaType::VideoInfo() { return const_cast<VIDEOINFOHEADER*>(VideoInfoOf(this)); }
const VIDEOINFOHEADER* MediaType::VideoInfo() const { return VideoInfoOf(this); }

}  // namespace ostrel::dshow
