// The formats part: the current capture format and what it decides.
#include "capture_formats.h"

#include <cwchar>

#include "capture_core/formats.h"
#include "engine_internal.h"

using namespace capture;

// Holds the current capture format as plain values: size, subtype with its Media Foundation twin,
// frame rate, format kind and recording technique. Size and subtype are set together, while kind
// and technique follow from a subtype through lookups that may not know it.
void CaptureFormats::SetResolution(int width, int height, const GUID& subtype) {
    m_guidSubtype = subtype;
    SetMFSubtype(subtype);
    m_nWidth = width;
    m_nHeight = height;
}

void CaptureFormats::SetMFSubtype(const GUID& subtype) {
    m_guidMFSubtype = ToWindows(MediaFoundationSubtype(ToPortable(subtype)));
}

void CaptureFormats::TakeFrameRateOf(const VIDEOINFOHEADER& header) {
    m_nFrameRate = FrameRateOfInterval(header.AvgTimePerFrame);
    LOG(L"GetSelectedResFrameRate..Exact fps rate %d\r\n", m_nFrameRate);
}

void CaptureFormats::ResetCurrent() {
    m_nFrameRate = 0;
    m_nWidth = 0;
    m_nHeight = 0;
    m_guidSubtype = GUID_NULL;
    m_guidMFSubtype = GUID_NULL;
}

void CaptureFormats::UpdateFromCurrentSubtype(const GUID& subtype) {
    VideoFormatEnum format;
    if (VideoFormatOfSubtype(ToPortable(subtype), &format)) {
        m_eVideoFormat = format;
        LOG(L"UpdateVideoFormat %s\r\n", VideoFormatName(format));
    }
    // Runs for an unknown subtype too; the technique then follows from the kind kept from before.
    m_eMFTechnique = TechniqueForFormat(m_eVideoFormat, false);
}

void CaptureFormats::SetKindOfSubtype(const GUID& subtype) {
    VideoFormatEnum format;
    // Unlike UpdateFromCurrentSubtype, this changes only the kind and leaves the technique alone.
    if (!VideoFormatOfSubtype(ToPortable(subtype), &format)) return;
    m_eVideoFormat = format;
    LOG(L"MEDIASUBTYPE_%s \r\n", VideoFormatName(format));
}

void CaptureFormats::SubtypeText(wchar_t out[10]) const {
    const wchar_t* name = nullptr;
    if (m_bVideoRecordingEnabled) {
        VideoFormatEnum format;
        if (VideoFormatOfSubtype(ToPortable(m_guidSubtype), &format)) name = VideoFormatName(format);
    } else {
        name = VideoFormatName(m_eVideoFormat);
    }
    // Without a name `out` is not written, so the caller must pass an initialized buffer.
    if (!name) return;
    wcsncpy(out, name, 9);
    out[9] = L'\0';
}

void CaptureFormats::ForgetGraph() {
    m_eVideoFormat = VideoFormat_MJPG;
    m_bFormatChangedByPage = 0;
}
