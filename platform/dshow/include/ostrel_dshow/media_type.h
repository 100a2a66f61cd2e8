// MediaType: an AM_MEDIA_TYPE that owns its format block and its pUnk reference, so no copy of
// a type can leak or be freed twice. Plus the task-memory helpers COM callers expect.
#pragma once

#include <windows.h>
#include <strmif.h>
#include <amvideo.h>
#include <uuids.h>

namespace ostrel::dshow {

// Frees the format block and the pUnk reference of a type (the structure itself stays).
void FreeMediaTypeContents(AM_MEDIA_TYPE& mt);
// Deep copy: dst must not own anything yet. E_OUTOFMEMORY leaves dst empty.
HRESULT CopyMediaTypeContents(AM_MEDIA_TYPE* dst, const AM_MEDIA_TYPE& src);
// A task-memory copy for callers that free it with DeleteMediaType semantics (IEnumMediaTypes,
// IMediaSample::GetMediaType). Null on failure.
AM_MEDIA_TYPE* CreateTaskMemMediaType(const AM_MEDIA_TYPE& src);
void DeleteTaskMemMediaType(AM_MEDIA_TYPE* mt);

class MediaType : public AM_MEDIA_TYPE {
public:
    MediaType();
    explicit MediaType(const AM_MEDIA_TYPE& src);
    MediaType(const MediaType& src);
    MediaType(MediaType&& src) noexcept;
    MediaType& operator=(const MediaType& src);
    MediaType& operator=(const AM_MEDIA_TYPE& src);
    MediaType& operator=(MediaType&& src) noexcept;
    ~MediaType();

    // Replaces the contents with a copy of src.
    HRESULT Set(const AM_MEDIA_TYPE& src);
    void Clear();
    // Replaces the format block with cb zeroed bytes; null on failure.
    BYTE* AllocFormat(ULONG cb);
    HRESULT SetFormat(const void* data, ULONG cb);
    bool IsValid() const { return majortype != GUID_NULL; }
    bool IsPartiallySpecified() const;
    // True when every specified field of partial matches this type.
    bool MatchesPartial(const AM_MEDIA_TYPE& partial) const;
    bool operator==(const AM_MEDIA_TYPE& o) const;

    // The VIDEOINFOHEADER when the format type is FORMAT_VideoInfo and the block is large enough.
    VIDEOINFOHEADER* VideoInfo();
    const VIDEOINFOHEADER* VideoInfo() const;
};

// The VIDEOINFOHEADER of any type, or null (wrong format type, short or missing block).
const VIDEOINFOHEADER* VideoInfoOf(const AM_MEDIA_TYPE* mt);

}  // namespace ostrel::dshow
