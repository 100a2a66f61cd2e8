// The engine's formats part: the capture pin's current format (size, subtype and its Media
// Foundation twin, frame rate), the format kind and the recording technique it calls for, and
// the flags that say how the format was reached (property page, H.264 capture, recording).
// Read by the grabber callbacks and the frame-request thread (single 32-bit values, no lock).
#pragma once

#include <windows.h>
#include <dshow.h>

#include <cstdint>

#include "ostrel/shared_types.h"

class CaptureFormats {
public:
    // The capture size and subtype (with its Media Foundation twin).
    void SetResolution(int width, int height, const GUID& subtype);
    int32_t Width() const { return m_nWidth; }
    int32_t Height() const { return m_nHeight; }
    const GUID& Subtype() const { return m_guidSubtype; }
    const GUID& MFSubtype() const { return m_guidMFSubtype; }
    void SetMFSubtype(const GUID& subtype);
    // The requested (or, after a format is applied, the format's) frames per second.
    uint32_t FrameRate() const { return m_nFrameRate; }
    void SetFrameRate(uint32_t framesPerSecond) { m_nFrameRate = framesPerSecond; }
    // The frame rate the format's frame interval gives.
    void TakeFrameRateOf(const VIDEOINFOHEADER& header);
    // Frame rate, size and both subtypes cleared (a new camera starts at its default format).
    void ResetCurrent();

    VideoFormatEnum VideoFormat() const { return m_eVideoFormat; }
    void SetVideoFormat(VideoFormatEnum format) { m_eVideoFormat = format; }
    // The format kind of the capture pin's current subtype, and the technique it calls for.
    void UpdateFromCurrentSubtype(const GUID& subtype);
    // The format kind of a subtype; a subtype outside the kinds leaves it.
    void SetKindOfSubtype(const GUID& subtype);
    int Technique() const { return m_eMFTechnique; }
    void SetTechnique(int technique) { m_eMFTechnique = technique; }
    // The short name the status bar and the dialogs show: of the recorded subtype while a
    // recording is enabled, else of the format kind (at most nine characters).
    void SubtypeText(wchar_t out[10]) const;

    int RecordingEnabled() const { return m_bVideoRecordingEnabled; }
    void SetRecordingEnabled(int enabled) { m_bVideoRecordingEnabled = enabled; }
    int H264Subtype() const { return m_bH264Subtype; }
    void SetH264Subtype(int on) { m_bH264Subtype = on; }
    void SetChangedByPage(int changed) { m_bFormatChangedByPage = changed; }
    void SetCapturePinPageUsed(int used) { m_bCapturePinPageUsed = used; }
    // What a released graph leaves: the default kind, no page change.
    void ForgetGraph();

private:
    uint32_t m_nFrameRate = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    GUID m_guidSubtype = GUID_NULL;
    GUID m_guidMFSubtype = GUID_NULL;
    VideoFormatEnum m_eVideoFormat = VideoFormat_MJPG;
    int m_eMFTechnique = 0;
    int m_bVideoRecordingEnabled = 0;
    int m_bH264Subtype = 0;
    int m_bFormatChangedByPage = 0;
    int m_bCapturePinPageUsed = 0;
};
